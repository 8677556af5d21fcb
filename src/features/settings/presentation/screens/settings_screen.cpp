/*
 * Builds the phone settings hub and keeps it current. The constructor creates every section band,
 * row and divider once from settingsMenuGroups and records them in m_headers and m_rows; render()
 * then changes only texts, fonts, colours and visibility. A render follows a change in what
 * m_consumer watches, a theme change, or the arrival of the footer text. A click on a row starts
 * pushAccountPage as a detached task with the route of that row.
 */
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/diagnostics/app_version.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/store/table_management_enabled_provider.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/settings_logout_button.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {


namespace {

// A full-width band in the band colour (section headers, the footer), with an optional
// divider line on top.
class SettingsHubBand final : public QLabel {
public:
    SettingsHubBand(bool lineOnTop, QWidget* parent) : QLabel(parent), m_lineOnTop(lineOnTop) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const SettingsColors colors = SettingsColors::current();
        {
            // The inner scope ends this painter before QLabel::paintEvent opens its own; Qt allows
            // one active painter per widget at a time.
            QPainter p(this);
            p.fillRect(rect(), colors.band);
            if (m_lineOnTop)
                p.fillRect(QRect(0, 0, width(), 1), colors.divider);
        }
        // Comes after the fills so that the label text lands on top of them.
        QLabel::paintEvent(event);
    }

private:
    bool m_lineOnTop;
};

// The sign-out row on the card colour.
class SettingsHubCardStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The temporary painter lives until the end of the statement, so it is finished before the
    // handler returns.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), SettingsColors::current().card); }
};

}  // namespace

QString settingsFooterText(const AppLocalizations& t)
{
    // The version is read at call time, so a caller that wants the real number must have loaded
    // AppVersion first, as composeFooter() does; otherwise the text starts with "Version —".
    const QString version = AppVersion::hasInfo() ? AppVersion::displayWithSha() : QStringLiteral("—");
    return QStringLiteral("Version ") + version + t(settings_texts::officialSuffix);
}

SettingsHubEntry::SettingsHubEntry(DesktopSettingsSection section, QWidget* parent)
    : QAbstractButton(parent), m_section(section)
{
    // The section name makes the object name distinct per section, so a single row can be looked
    // up.
    setObjectName(QStringLiteral("settingsHubEntry_") + desktopSettingsSectionName(section));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize SettingsHubEntry::sizeHint() const
{
    const QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyLarge, this->font());
    // Text height plus 28 pixels, but at least 48: a 17-pixel font gives 45 and is raised to 48, a
    // 24-pixel font gives 52. The font must stay the same as in paintEvent(), or the row is
    // measured for other text than it draws.
    return {240, std::max(48, QFontMetrics(font).height() + 28)};
}

void SettingsHubEntry::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.fillRect(rect(), isDown() ? QtThemeStyle::over(colors.card, colors.selectedFill) : colors.card);
    // The base class paints nothing here, so keyboard focus has to be drawn by hand: a 3-pixel bar
    // at the left edge.
    if (hasFocus())
        p.fillRect(QRect(0, 0, 3, height()), colors.primary);
    const QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyLarge, this->font());
    p.setFont(font);
    p.setPen(colors.text);
    p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
}

void SettingsHubEntry::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are turned into a click here; other keys, Space among them, go to the base
    // class, which has its own press and release handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

SettingsScreen::SettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_router(router), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("settingsScreen"));
    // Created without a parent and handed to SettingsPageFrame at the end of the layout work.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("settingsHubColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("settingsHubScroll"));
    // The list follows the viewport width, which suits the disabled horizontal scroll bar: long
    // labels wrap instead of running out of reach.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("settingsHubList"));
    list->setAutoFillBackground(false);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // Read once per screen. A row that should come and go must be created here and hidden in
    // render(), because no rows are added later.
    const std::vector<SettingsMenuGroup> groups = settingsMenuGroups(true, false);
    for (size_t g = 0; g < groups.size(); ++g) {
        auto* header = new SettingsHubBand(false, list);
        header->setObjectName(QStringLiteral("settingsHubSection_%1").arg(g));
        header->setContentsMargins(16, 18, 16, 8);
        listLayout->addWidget(header);
        // Keeps the untranslated text pair beside the label, so that render() can translate it
        // again.
        m_headers.emplace_back(groups[g].header, header);
        for (const SettingsMenuEntry& entry : groups[g].entries) {
            auto* row = new SettingsHubEntry(entry.section, list);
            // A copy for the click handler: groups is local to the constructor and gone by the
            // time a row is clicked.
            const QString route = entry.route;
            connect(row, &SettingsHubEntry::clicked, this, [this, route] {
                async::detach(pushAccountPage(m_router, route), QStringLiteral("settings hub: open ") + route);
            });
            auto* divider = new SettingsDivider(list);
            listLayout->addWidget(row);
            listLayout->addWidget(divider);
            // The divider is stored with its row so that both are hidden together and no stray
            // line remains.
            m_rows.push_back({entry.label, row, divider});
        }
    }
    listLayout->addSpacing(12);
    // Takes up the spare height, keeping the rows at the top when the list is shorter than the
    // viewport.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    // The footer and the sign-out strip sit in the column below the scroll area, so they stay in
    // place while the list scrolls.
    m_footer = new SettingsHubBand(true, column);
    m_footer->setObjectName(QStringLiteral("settingsHubFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(16, 10, 16, 10);
    m_footer->setMinimumHeight(12);
    layout->addWidget(m_footer);
    auto* logoutStrip = new SettingsHubCardStrip(column);
    auto* logoutLayout = new QVBoxLayout(logoutStrip);
    logoutLayout->setContentsMargins(0, 0, 0, 8);
    logoutLayout->addWidget(new SettingsLogoutButton(container, router, SettingsLogoutButtonStyle::footer, logoutStrip));
    layout->addWidget(logoutStrip);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsPageFrame(column, [](const SettingsColors& c) { return c.page; }, this));

    // Header and footer colours are written into style sheets, so a theme change needs a render; a
    // repaint alone would keep the old colours.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // Must come after the widgets are built, since render() uses m_footer without a null check.
    m_consumer.renderNow();
    QPointer<SettingsScreen> self(this);
    // A zero timer runs once control is back in the event loop, so the constructor does not wait
    // for the version.
    QTimer::singleShot(0, this, [self] {
        if (self)
            async::detach(self->composeFooter(), QStringLiteral("settings hub: footer"));
    });
}

QCoro::Task<> SettingsScreen::composeFooter()
{
    // The screen can be destroyed while the load is awaited; the weak pointer is checked before
    // any member is touched again.
    QPointer<SettingsScreen> self(this);
    if (!AppVersion::hasInfo()) {
        auto loading = AppVersion::load();
        co_await loading;
    }
    if (!self)
        co_return;
    m_footerText = settingsFooterText(AppLocalizations::of());
    m_consumer.renderNow();
}

std::vector<SettingsHubEntry*> SettingsScreen::visibleEntries() const
{
    std::vector<SettingsHubEntry*> shown;
    // isHidden() reports the row's own flag. isVisible() would also be false while the window
    // itself is not shown, and the result would then be empty.
    for (const Row& row : m_rows)
        if (!row.entry->isHidden())
            shown.push_back(row.entry);
    return shown;
}

void SettingsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    // Watching, not just reading, is what makes a change of this value run render() again.
    const bool tables = m_consumer.watch(tableManagementEnabledProvider);
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    QFont headerFont = QtThemeStyle::font(typo.labelSmall, font());
    headerFont.setWeight(QFont::DemiBold);
    for (const auto& [text, header] : m_headers) {
        header->setText(t(text).toUpper());
        header->setFont(headerFont);
        header->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    }
    for (const Row& row : m_rows) {
        // Only the table management row depends on the flag: with tables false, that row and its
        // divider are hidden and the others stay.
        const bool shown = row.entry->section() != DesktopSettingsSection::tableManagement || tables;
        row.entry->setText(t(row.label));
        row.entry->setVisible(shown);
        row.divider->setVisible(shown);
        // Rows fetch their colours while painting, so a theme change with unchanged text still
        // needs this repaint request.
        row.entry->update();
    }
    m_footer->setFont(QtThemeStyle::font(typo.bodySmall, font()));
    m_footer->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    // Empty until composeFooter() has stored the text, so the first render leaves the band blank.
    m_footer->setText(m_footerText);
}

}  // namespace brix
