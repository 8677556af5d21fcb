/*
 * Shows a column of check rows for staff roles and reports clicks, while the selection itself
 * stays with the owner. The constructor adds a row for each offered id, then retranslate() fills
 * in the texts and applyTheme() the fonts and colours. A click leaves as roleToggled;
 * setSelected() adds rows for ids it has not met and then sets each box from the set it is given.
 * The rows are kept in m_boxes, where each box carries its id in the dynamic property "roleId".
 */
#include "features/settings/presentation/staff/staff_role_check_list.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/staff/staff_texts.h"
#include "features/settings/presentation/widgets/settings_page_header.h"

#include <QCheckBox>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brix {

namespace {

// A role row drawn from the theme's tokens: the box at the leading side and the name; the
// whole row toggles the box, not only the box and its text.
class StaffRoleBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    QSize sizeHint() const override
    {
        // Room for the whole name: with a text 100 px wide this is 50 + 100 + 16 = 166.
        return {kTextLeft + fontMetrics().horizontalAdvance(text()) + kPadding, 48};
    }
    // Leaves the name out, so a layout may squeeze the row down to 66 px; paintEvent then elides
    // the text.
    QSize minimumSizeHint() const override { return {kTextLeft + kPadding, 48}; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override
    {
        const SettingsColors colors = SettingsColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus())
            p.fillRect(rect(), colors.selectedCard);
        const QRectF box(kPadding, (height() - kBox) / 2.0, kBox, kBox);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors.primary);
            p.drawRoundedRect(box, 4, 4);
            GlyphIcon::paint(p, Glyph::check, colors.onPrimary, box.adjusted(2, 2, -2, -2));
        } else {
            p.setPen(QPen(hasFocus() ? colors.primary : colors.textSecondary, 2));
            p.setBrush(Qt::NoBrush);
            // The 2 px pen straddles its path, so the path runs 1 px inside to keep the outline
            // within the 20 px box.
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        }
        p.setPen(isEnabled() ? colors.text : colors.textDisabled);
        p.setFont(font());
        // A row narrower than 66 px would give a negative width, hence the floor of 0; at 200 px
        // the text gets 134.
        const QRect textBox(kTextLeft, 0, std::max(0, width() - kTextLeft - kPadding), height());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }

private:
    static constexpr int kPadding = 16;
    static constexpr int kBox = 20;
    static constexpr int kTextLeft = kPadding + kBox + 14;
};

}  // namespace

const QList<qint64>& staffOfferedRoleIds()
{
    // An id added here needs a case in labelFor() too, or its row reads as "Other role".
    static const QList<qint64> ids{3, 8, 1, 4, 5};
    return ids;
}

QString StaffBoRoleCheckboxes::labelFor(qint64 roleId, const AppLocalizations& l10n)
{
    switch (roleId) {
    case 3:
        return l10n(staff_texts::roleWarehouse);
    case 8:
        return l10n(staff_texts::roleCashier);
    case 1:
        return l10n(staff_texts::roleSales);
    case 4:
        return l10n(staff_texts::roleAccountant);
    case 5:
        return l10n(staff_texts::roleManager);
    default:
        // Empty is the signal on which retranslate() falls back to roleOther with the id.
        return {};
    }
}

StaffBoRoleCheckboxes::StaffBoRoleCheckboxes(QWidget* parent) : QWidget(parent), m_header(new QLabel(this))
{
    setObjectName(QStringLiteral("staffRoles"));
    m_header->setObjectName(QStringLiteral("staffRolesHeader"));
    m_header->setTextFormat(Qt::RichText);
    m_header->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* headerRow = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(headerRow);
    headerLayout->setContentsMargins(16, 12, 16, 6);
    headerLayout->addWidget(m_header);
    layout->addWidget(headerRow);
    for (const qint64 id : staffOfferedRoleIds())
        addBox(id);
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
    retranslate(AppLocalizations::of());
}

QCheckBox* StaffBoRoleCheckboxes::box(qint64 roleId) const
{
    for (QCheckBox* box : m_boxes)
        if (box->property("roleId").toLongLong() == roleId)
            return box;
    return nullptr;
}

QCheckBox* StaffBoRoleCheckboxes::addBox(qint64 roleId)
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The divider goes between rows only, so the first row has none above it.
    if (!m_boxes.isEmpty())
        layout->addWidget(new SettingsDivider(this));
    auto* box = new StaffRoleBox(this);
    box->setObjectName(QStringLiteral("staffRole_%1").arg(roleId));
    box->setProperty("roleId", roleId);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(48);
    box->setAttribute(Qt::WA_Hover);
    // clicked, unlike toggled, is not emitted by setChecked, so the calls in setSelected() do not
    // come back as roleToggled.
    connect(box, &QCheckBox::clicked, this, [this, roleId](bool checked) { emit roleToggled(roleId, checked); });
    m_boxes.append(box);
    layout->addWidget(box);
    return box;
}

void StaffBoRoleCheckboxes::setSelected(const std::set<qint64>& selected)
{
    bool added = false;
    for (const qint64 id : selected) {
        // With {2, 3} selected, 2 has no row yet and gets one, while 3 already has its own. An
        // added row stays, unticked, after its id leaves the set.
        if (!box(id)) {
            addBox(id);
            added = true;
        }
    }
    // A new row has neither its text nor the theme's font until retranslate() runs.
    if (added)
        retranslate(AppLocalizations::of());
    for (QCheckBox* box : m_boxes)
        box->setChecked(selected.count(box->property("roleId").toLongLong()) > 0);
}

void StaffBoRoleCheckboxes::retranslate(const AppLocalizations& l10n)
{
    for (QCheckBox* box : m_boxes) {
        const qint64 id = box->property("roleId").toLongLong();
        const QString offered = labelFor(id, l10n);
        box->setText(offered.isEmpty() ? l10n(staff_texts::roleOther).arg(id) : offered);
    }
    m_headerText = l10n(staff_texts::roles);
    applyTheme();
}

void StaffBoRoleCheckboxes::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(m_header, theme.typo().labelLarge.withColor(colors.textSecondary));
    // The star's colour is written into the markup, so a theme change has to build the text again
    // from m_headerText. The heading is escaped because the label reads rich text.
    m_header->setText(QStringLiteral("%1<span style=\"color:%2; font-weight:600;\"> *</span>")
                          .arg(m_headerText.toHtmlEscaped(), theme.colors().error.name()));
    const QFont rowFont = QtThemeStyle::font(theme.typo().bodyLarge, font());
    for (QCheckBox* box : m_boxes) {
        box->setFont(rowFont);
        box->update();
    }
}

}  // namespace brix
