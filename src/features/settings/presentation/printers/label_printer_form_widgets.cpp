/*
 * Builds the visible parts of the label printer form: the header bar, the applied products row and
 * the body with fields, sizes and buttons. The body passes input to the controller and keeps no
 * copy of the state. Each changed() from the controller runs render(), which sets the product
 * count, the chosen size and the test button from it. The header only offers its buttons, and
 * whoever creates it connects their clicks.
 */
#include "features/settings/presentation/printers/label_printer_form_widgets.h"

#include "common_widgets/progress_ring.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace brix {

namespace rp_texts = receipt_printer_texts;
namespace lp_texts = label_printer_texts;

// The prefix keeps object names apart between forms: "labelPrinterSheet" gives
// "labelPrinterSheetSave". The title takes all spare width, so the two buttons stay at the ends.
LabelPrinterFormHeader::LabelPrinterFormHeader(const QString& prefix, Glyph leading, const QString& leadingTooltip,
                                               const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(prefix + QStringLiteral("Header"));
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 16, 6);
    row->setSpacing(8);
    m_leading = new QToolButton(this);
    m_leading->setObjectName(prefix + QStringLiteral("Leading"));
    m_leading->setAutoRaise(true);
    m_leading->setIcon(GlyphIcon::icon(leading, colors.text, 22));
    m_leading->setIconSize(QSize(22, 22));
    m_leading->setFixedSize(40, 40);
    m_leading->setCursor(Qt::PointingHandCursor);
    m_leading->setToolTip(leadingTooltip);
    m_title = new QLabel(title, this);
    m_title->setObjectName(prefix + QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = QtThemeStyle::font(typo.titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    m_save = new QPushButton(AppLocalizations::of()(rp_texts::save), this);
    m_save->setObjectName(prefix + QStringLiteral("Save"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; "
                                         "padding: 6px 16px; background: transparent; }"
                                         "QPushButton:focus { border-width: 2px; }")
                              .arg(QtThemeStyle::css(colors.primary)));
    row->addWidget(m_leading);
    row->addWidget(m_title, 1);
    row->addWidget(m_save);
}

void LabelPrinterFormHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect().adjusted(0, height() - 1, 0, 0), SettingsColors::current().divider);
}

LabelAppliedProductsRow::LabelAppliedProductsRow(const QString& name, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LabelAppliedProductsRow::setCountText(const QString& text)
{
    m_count = text;
    // The size hint includes the width of the count, so the layout has to ask for it again when
    // "9" becomes "10".
    updateGeometry();
    update();
}

QSize LabelAppliedProductsRow::sizeHint() const
{
    const AppTypography typo = AppThemeData::current().typo();
    const QFontMetrics title(QtThemeStyle::font(typo.bodyLarge, font()));
    // The 80 px cover the fixed parts drawn in paintEvent(), 14 + 8 + 6 + 20 + 16 = 64, with 16 to
    // spare. A title 20 px high gives 46 and is raised to 48; one of 24 px gives 50.
    return {title.horizontalAdvance(text()) + QFontMetrics(font()).horizontalAdvance(m_count) + 80,
            std::max(48, title.height() + 26)};
}

// Lays the row out from the right: chevron, then count, then the title in what is left. With a
// width of 360 and a count 60 px wide, the chevron starts at 324, the count at 258, and the title
// gets 258 - 14 - 8 = 236 px.
void LabelAppliedProductsRow::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPrinterRowState(p, *this);
    const QRectF chevron(width() - 16 - 20, height() / 2.0 - 10, 20, 20);
    GlyphIcon::paint(p, Glyph::chevronRight, colors.textSecondary, chevron);
    const QFont countFont = QtThemeStyle::font(typo.bodyMedium, font());
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(m_count);
    const QRect countBox(int(chevron.left()) - 6 - countWidth, 0, countWidth, height());
    p.setFont(countFont);
    p.setPen(colors.textSecondary);
    p.drawText(countBox, Qt::AlignRight | Qt::AlignVCenter, m_count);
    p.setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    p.setPen(colors.text);
    // The lower bound of 20 keeps the width positive in a very narrow row. The box and the elision
    // must use the same width (14 + 8 = 22), or the text would be cut without its ellipsis.
    p.drawText(QRect(14, 0, std::max(20, countBox.left() - 14 - 8), height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, std::max(20, countBox.left() - 22)));
}

// Return and Enter go through click(), so they emit clicked() just as the mouse does. Other keys,
// Space among them, are left to the base class.
void LabelAppliedProductsRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The controller is held by reference and must outlive this widget. The order of building matters:
// fields are filled before their signals are connected, and the tab order and the first render()
// come last because they need every widget.
LabelPrinterFormBody::LabelPrinterFormBody(const QString& prefix, LabelPrinterFormController& controller,
                                           TextPair sizeHeader, bool disableImpossibleTest, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_disableImpossibleTest(disableImpossibleTest)
{
    setObjectName(prefix + QStringLiteral("Body"));
    setAutoFillBackground(false);
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    const AppTypography typo = theme.typo();
    const SettingsColors colors = SettingsColors::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(0);

    auto* fields = new PrinterCard(prefix + QStringLiteral("Fields"), this);
    const QString fieldCss = QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; "
                                            "padding: 12px 14px; }")
                                 .arg(QtThemeStyle::css(colors.text));
    m_name = new QLineEdit(fields);
    m_name->setObjectName(prefix + QStringLiteral("Name"));
    m_name->setPlaceholderText(t(rp_texts::printerName));
    m_name->setText(controller.name());
    m_name->setStyleSheet(fieldCss);
    m_name->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    m_ip = new QLineEdit(fields);
    m_ip->setObjectName(prefix + QStringLiteral("Ip"));
    m_ip->setPlaceholderText(t(rp_texts::ipAddress));
    // A system printer shows its URL, which the digits-and-dots validator would not accept, so
    // that field is read-only and gets no validator.
    if (controller.options().addressFixed) {
        m_ip->setReadOnly(true);
    } else {
        // Only limits which characters can be typed. Partial input such as "192.168." passes here,
        // and the full address check is made when saving or testing.
        m_ip->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_ip));
        m_ip->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    m_ip->setText(controller.options().addressFixed ? controller.options().entry.ip : controller.ip());
    m_ip->setStyleSheet(fieldCss);
    m_ip->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    // Connected after the texts are set, so filling the fields does not call back into the
    // controller.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller.setName(text); });
    connect(m_ip, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_controller.options().addressFixed)
            m_controller.setIp(text);
    });
    // Return leads from the name to the address and from there saves. QLineEdit emits
    // returnPressed only for input its validator accepts; the pattern also accepts partial and
    // empty text, so save() still runs and can report the problem.
    connect(m_name, &QLineEdit::returnPressed, m_ip, [this] { m_ip->setFocus(); });
    connect(m_ip, &QLineEdit::returnPressed, this, [this] { m_controller.save(); });
    m_products = new LabelAppliedProductsRow(prefix + QStringLiteral("Products"), fields);
    m_products->setText(t(lp_texts::appliedProducts));
    connect(m_products, &LabelAppliedProductsRow::clicked, this, [this] {
        // A click handler cannot await, so the coroutine runs detached. New ids come back through
        // changed().
        async::detach(m_controller.pickProducts(), QStringLiteral("label printer form: pick products"));
    });
    fields->addRow(m_name);
    fields->addRow(m_ip);
    fields->addRow(m_products);
    column->addWidget(fields);

    auto* sizeLabel = new PrinterSectionLabel(prefix + QStringLiteral("SizeHeader"), this);
    sizeLabel->setSectionText(t(sizeHeader));
    column->addSpacing(16);
    column->addWidget(sizeLabel);
    column->addSpacing(4);
    auto* sizes = new PrinterCard(prefix + QStringLiteral("Sizes"), this);
    // The rows are added in the order of labelPrinterSizeIds(), because render() matches them by
    // index. A click only sets the id; the mark moves when changed() arrives.
    for (const QString& id : labelPrinterSizeIds()) {
        auto* row = new PrinterChoiceRow(prefix + QStringLiteral("Size_") + id, false, false, sizes);
        row->setTexts(id, QString());
        connect(row, &PrinterChoiceRow::clicked, this, [this, id] { m_controller.setLabelSizeId(id); });
        sizes->addRow(row);
        m_sizes.append(row);
    }
    column->addWidget(sizes);

    m_test = new QPushButton(t(rp_texts::testPrint), this);
    m_test->setObjectName(prefix + QStringLiteral("Test"));
    m_test->setCursor(Qt::PointingHandCursor);
    // The minimum size holds the button at 120 x 40 or more while a test runs, when its text is
    // empty and only the 18 px ring is shown.
    m_test->setMinimumHeight(40);
    m_test->setMinimumWidth(120);
    m_test->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                                         "padding: 8px 16px; }"
                                         "QPushButton:focus { text-decoration: underline; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.textDisabled)));
    auto* testLayout = new QHBoxLayout(m_test);
    testLayout->setContentsMargins(0, 0, 0, 0);
    m_testRing = new ProgressRing(18, 2.5, m_test);
    m_testRing->setObjectName(prefix + QStringLiteral("TestProgress"));
    m_testRing->setColor(colors.primary);
    m_testRing->hide();
    testLayout->addWidget(m_testRing, 0, Qt::AlignCenter);
    connect(m_test, &QPushButton::clicked, this, [this] {
        async::detach(m_controller.testPrint(), QStringLiteral("label printer form: test print"));
    });
    column->addSpacing(20);
    column->addWidget(m_test, 0, Qt::AlignHCenter);

    // Without a delete callback m_delete stays null, which focusChain() has to check.
    if (controller.canDelete()) {
        column->addSpacing(16);
        column->addWidget(new SettingsDivider(this));
        column->addSpacing(12);
        m_delete = new QPushButton(t(rp_texts::deletePrinter), this);
        m_delete->setObjectName(prefix + QStringLiteral("Delete"));
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setMinimumHeight(40);
        m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                                               "padding: 8px 16px; }"
                                               "QPushButton:focus { text-decoration: underline; }")
                                    .arg(QtThemeStyle::css(theme.colors().error)));
        connect(m_delete, &QPushButton::clicked, this, [this] { m_controller.remove(); });
        column->addWidget(m_delete, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    QWidget* previous = nullptr;
    // Links each widget to the one before it. With the delete button the chain has 3 + 4 + 1 + 1 =
    // 9 widgets, which makes 8 links.
    for (QWidget* next : focusChain()) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    connect(&m_controller, &LabelPrinterFormController::changed, this, [this] { render(); });
    render();
}

// Follows the order on screen. The last entry is the delete button if there is one, else the test
// button, and the sheet continues its own tab order from there.
QList<QWidget*> LabelPrinterFormBody::focusChain() const
{
    QList<QWidget*> chain{m_name, m_ip, m_products};
    for (PrinterChoiceRow* row : m_sizes)
        chain.append(row);
    chain.append(m_test);
    if (m_delete)
        chain.append(m_delete);
    return chain;
}

// Leaves the name and address fields alone, since writing to them while the user types would move
// the cursor. It can be called at any time after construction and gives the same result for the
// same state.
void LabelPrinterFormBody::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_products->setCountText(QString::number(m_controller.appliedProductIds().size()) + t(lp_texts::productsSuffix));
    for (int i = 0; i < m_sizes.size(); ++i)
        m_sizes[i]->setChosen(labelPrinterSizeIds().at(i) == m_controller.labelSizeId());
    const bool testing = m_controller.isTesting();
    // A running test turns the button off in either mode. While idle with an unusable address and
    // no test callback, it is off if m_disableImpossibleTest is set; otherwise it stays on and
    // testPrint() shows the reason.
    m_test->setEnabled(!testing && (!m_disableImpossibleTest || m_controller.canTestPrint()));
    m_test->setText(testing ? QString() : t(rp_texts::testPrint));
    m_testRing->setVisible(testing);
}

}  // namespace brix
