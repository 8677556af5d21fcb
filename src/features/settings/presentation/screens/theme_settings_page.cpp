/*
 * Builds the theme page as a fixed app bar above a scrolled column of cards, and rebuilds that
 * whole column on each render. Changes from the settings controller or from the active theme
 * schedule a render, which first syncs the theme controller, then recolours the bar and swaps in
 * new content. Taps on rows, tiles and the switch go to the settings controller and never alter
 * the widgets' state directly. Because the widgets are short-lived, lasting state belongs in the
 * controller, and object names serve to find the bar's parts and to carry focus over a rebuild.
 */
#include "features/settings/presentation/screens/theme_settings_page.h"

#include "common_widgets/decorated_box.h"
#include "common_widgets/flow_layout.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/theme_settings_texts.h"
#include "common_widgets/dialog_answer.h"
#include "features/settings/presentation/widgets/theme_option_tile.h"
#include "features/settings/presentation/widgets/theme_reset_dialog.h"
#include "platform/async/detach.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace brix {

namespace texts = theme_settings_texts;

namespace {

// Turns the theme's fractional measures into the whole pixels Qt layouts take, rounding to nearest
// with halves away from zero: 12.4 gives 12 and 12.5 gives 13.
int px(double value)
{
    return static_cast<int>(std::lround(value));
}

// Each channel is padded to two hex digits, without which small values would shorten the code:
// (10, 160, 255) becomes #0AA0FF. Alpha is left out.
QString hexOf(const QColor& color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Wrapping is on by default so long translations grow downwards; chips, swatches and the spacing
// row turn it off to keep their texts on one line.
QLabel* label(const QString& text, const TextStyle& style, const QString& name, QWidget* parent, bool wrap = true)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(wrap);
    applyTextStyle(l, style);
    return l;
}

// A list row: leading icon, title, subtitle, trailing widget; the whole row is the target.
class ListRow : public QWidget {
public:
    ListRow(const QString& name, const AppThemeData& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(name);
        // Hover tracking makes Qt repaint the row when the pointer enters or leaves, which the
        // highlight in paintEvent() needs.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(56);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(0, 8, 0, 8);
        m_layout->setSpacing(16);
    }

    // Call it once per row, after the constructor: it appends to the layout, so a second call
    // would add a second set of widgets. Child names extend the row's own, so resetThemeTile gets
    // resetThemeTileIcon, resetThemeTileTitle and resetThemeTileSubtitle. Without a leading glyph
    // or a trailing widget that place is left out, and the texts take the spare width.
    void build(std::optional<Glyph> leading, const QString& title, const QString& subtitle, QWidget* trailing)
    {
        const AppColors c = m_theme.colors();
        if (leading) {
            auto* icon = new QLabel(this);
            icon->setObjectName(objectName() + QStringLiteral("Icon"));
            icon->setPixmap(GlyphIcon::pixmap(*leading, c.textSecondary, 24));
            icon->setFixedSize(24, 24);
            m_layout->addWidget(icon);
        }
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(label(title, m_theme.typo().bodyLarge.withColor(c.textPrimary),
                               objectName() + QStringLiteral("Title"), this));
        texts->addWidget(label(subtitle, m_theme.typo().bodyMedium.withColor(c.textSecondary),
                               objectName() + QStringLiteral("Subtitle"), this));
        m_layout->addLayout(texts, 1);
        if (trailing)
            m_layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }

    // A plain callback, as the class has no Q_OBJECT macro and so can't declare signals. While it
    // is empty, mouse and keys trigger nothing.
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A row at rest paints nothing and shows the card behind it; hover or keyboard focus adds
        // a faint tint of the text colour.
        if (!(underMouse() || hasFocus()))
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(m_theme.colors().textPrimary, 0.06));
        p.drawRoundedRect(QRectF(rect()), m_theme.radius().sm, m_theme.radius().sm);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tap happens on release and only inside the row, so dragging off before letting go
        // cancels it. Releases over the texts arrive here too, because a plain QLabel leaves mouse
        // events to its parent.
        if (onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Handled keys stop here; the others go to QWidget, which leaves them for the parent, so
        // scrolling and similar keys keep working.
        if (onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    AppThemeData m_theme;
    QHBoxLayout* m_layout;
};

// A section: a card with the title first.
DecoratedBox* sectionCard(const QString& name, const QString& title, const AppThemeData& theme, QWidget* parent,
                          QVBoxLayout*& layout)
{
    auto* card = new DecoratedBox(parent);
    card->setObjectName(name);
    card->setDecoration(theme.cardDecoration());
    card->setPadding(theme.mediumPadding());
    // Returned through the reference parameter so that the caller can append below the title. Its
    // spacing is zero, which means every gap in a section is an explicit addSpacing().
    layout = new QVBoxLayout(card);
    layout->setSpacing(0);
    layout->addWidget(label(title, theme.titleStyle(), name + QStringLiteral("Title"), card));
    return card;
}

}  // namespace

// The app bar and the scroll area are made once here; everything inside the scroll area comes from
// render().
ThemeSettingsPage::ThemeSettingsPage(ProviderContainer& container, QWidget* parent,
                                     std::function<bool()> platformIsDark, TimerFactory& timers)
    : QWidget(parent), m_timers(timers), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("themeSettingsPage"));
    // A QWidget subclass paints a style sheet background only with this attribute; render() sets
    // the page colour that way.
    setAttribute(Qt::WA_StyledBackground);
    // An empty function means that the caller has no source of its own, so the active theme's
    // platform check is used.
    if (!platformIsDark)
        platformIsDark = &ActiveTheme::platformIsDark;
    // The controller gets the page as its view by reference, so it must not outlive the page; the
    // page owns it through the unique pointer.
    ThemeSettingsView& view = *this;
    m_controller = std::make_unique<ThemeSettingsController>(m_consumer.read(appThemeControllerProvider), view,
                                                             std::move(platformIsDark));
    // Two independent sources can make the content stale: the settings state and the theme in
    // force. Both go through the consumer, so there is a single way into render().
    connect(m_controller.get(), &ThemeSettingsController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new QFrame(this);
    m_appBar->setObjectName(QStringLiteral("themeSettingsAppBar"));
    m_appBar->setFixedHeight(56);
    layout->addWidget(m_appBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("themeSettingsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);

    auto* bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(4, 0, 16, 0);
    bar->setSpacing(8);
    auto* back = new QToolButton(m_appBar);
    back->setObjectName(QStringLiteral("themeSettingsBackButton"));
    back->setFixedSize(48, 48);
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, &ThemeSettingsPage::closeRequested);
    bar->addWidget(back);
    auto* title = new QLabel(m_appBar);
    title->setObjectName(QStringLiteral("themeSettingsTitle"));
    bar->addWidget(title, 1);

    // Must stay last: render() looks up the back button and the title by name and uses the results
    // unchecked.
    m_consumer.renderNow();
}

ThemeSettingsPage::~ThemeSettingsPage() = default;

// Runs for the first display and for each later change, so it has to work from any earlier
// content, including none.
void ThemeSettingsPage::render()
{
    // Watching, where the constructor only read, ties the page to the provider. If it now yields
    // another theme controller, that one is handed over before the content is built, because the
    // sections read it through m_controller.
    auto themes = m_consumer.watch(appThemeControllerProvider);
    if (themes != m_controller->themes())
        m_controller->setThemeController(themes);

    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    // The selectors name single objects so that these backgrounds don't spread to child widgets.
    // The scroll area and content are transparent to let the page colour through.
    setStyleSheet(QStringLiteral("QWidget#themeSettingsPage { background-color: %1; } "
                                 "QScrollArea#themeSettingsScroll, QWidget#themeSettingsContent { background: transparent; }"
                                 "QFrame#themeSettingsAppBar { background-color: %2; }")
                      .arg(QtThemeStyle::css(c.background), QtThemeStyle::css(c.surface)));
    auto* back = m_appBar->findChild<QToolButton*>(QStringLiteral("themeSettingsBackButton"));
    back->setIcon(GlyphIcon::icon(Glyph::arrowBack, c.textPrimary, 24));
    auto* title = m_appBar->findChild<QLabel*>(QStringLiteral("themeSettingsTitle"));
    title->setText(AppLocalizations::of()(texts::title));
    applyTextStyle(title, theme.titleStyle());

    // The content is made anew from the controller's state; scroll position and focus stay.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // The name is kept and not the pointer, since the focused widget may be about to be replaced.
    // If followSystemTile had the focus, the new row of that name gets it. The back button isn't
    // part of the content, so the search below finds nothing and its focus is left alone.
    QWidget* focused = focusWidget();
    const QString focusName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // Taking the widget out first matters: setWidget() would delete the old content at once. With
    // deleteLater() a handler still running in one of its children can finish.
    QWidget* old = m_scroll->takeWidget();
    if (old)
        old->deleteLater();
    QWidget* content = buildContent(theme);
    m_scroll->setWidget(content);
    // A scroll bar clamps values to its range, so the content needs its size before the position
    // is put back. If the new content is shorter, the position ends at the new maximum.
    content->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    if (!focusName.isEmpty()) {
        if (auto* again = content->findChild<QWidget*>(focusName))
            again->setFocus();
    }
}

// The returned widget has no parent; the scroll area takes ownership of it in render().
QWidget* ThemeSettingsPage::buildContent(const AppThemeData& theme)
{
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("themeSettingsContent"));
    auto* column = new QVBoxLayout(content);
    const EdgeInsets padding = theme.mediumPadding();
    column->setContentsMargins(px(padding.left), px(padding.top), px(padding.right), px(padding.bottom));
    column->setSpacing(px(theme.largeGap().height()));
    // Each section creates its card with the page as parent, and adding it to this column moves it
    // under content. That is why the cards vanish with the old content at the next render.
    column->addWidget(systemThemeSection(theme));
    column->addWidget(themeSelectionSection(theme));
    column->addWidget(previewSection(theme));
    column->addWidget(demoSection(theme));
    column->addWidget(actionsSection(theme));
    // Takes up leftover height, so that the cards stay at the top of a tall window and don't
    // spread out.
    column->addStretch(1);
    return content;
}

// The row and its switch are two ways to the same setting, and both end in setFollowSystem().
QWidget* ThemeSettingsPage::systemThemeSection(const AppThemeData& theme)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QVBoxLayout* layout = nullptr;
    auto* card = sectionCard(QStringLiteral("systemThemeSection"), l10n(texts::systemTheme), theme, this, layout);
    layout->addSpacing(px(theme.smallGap().height()));
    layout->addWidget(label(l10n(texts::systemThemeCaption), theme.captionStyle(),
                            QStringLiteral("systemThemeCaption"), card));
    layout->addSpacing(px(theme.smallGap().height()));

    auto* toggle = new ToggleSwitch(card);
    toggle->setObjectName(QStringLiteral("followSystemSwitch"));
    toggle->setActiveColor(theme.colors().primary);
    // Set before the signal is connected, so that building the section can't report a change.
    toggle->setChecked(m_controller->followSystem());
    auto* row = new ListRow(QStringLiteral("followSystemTile"), theme, card);
    row->build(std::nullopt, l10n(texts::followSystem), l10n(texts::followSystemSubtitle), toggle);
    toggle->setFocusPolicy(Qt::NoFocus);  // the row takes the focus and the taps
    // The controller is a member and is destroyed before the page's child widgets, which could
    // still hold these callbacks; the QPointer turns a late call into nothing.
    QPointer<ThemeSettingsController> controller(m_controller.get());
    // A tap on the row inverts the value as it is at that moment, while the switch below passes on
    // its own new value.
    row->onTap = [controller] {
        if (controller)
            controller->setFollowSystem(!controller->followSystem());
    };
    connect(toggle, &ToggleSwitch::clicked, this, [controller](bool on) {
        if (controller)
            controller->setFollowSystem(on);
    });
    layout->addWidget(row);
    return card;
}

QWidget* ThemeSettingsPage::themeSelectionSection(const AppThemeData& theme)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const auto& themes = m_controller->themes();
    // Assembled by hand and not with sectionCard(), because the title here shares its line with
    // the loading ring.
    auto* card = new DecoratedBox(this);
    card->setObjectName(QStringLiteral("themeSelectionSection"));
    card->setDecoration(theme.cardDecoration());
    card->setPadding(theme.mediumPadding());
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout();
    heading->addWidget(label(l10n(texts::availableThemes), theme.titleStyle(),
                             QStringLiteral("themeSelectionSectionTitle"), card), 1);
    // Loading only adds the ring; the themes known so far are still listed below.
    if (themes->isLoading()) {
        auto* ring = new ProgressRing(20, 2, card);
        ring->setObjectName(QStringLiteral("themesLoadingIndicator"));
        ring->setColor(theme.colors().primary);
        heading->addWidget(ring);
    }
    layout->addLayout(heading);
    layout->addSpacing(px(theme.smallGap().height()));
    layout->addWidget(label(l10n(texts::availableThemesCaption), theme.captionStyle(),
                            QStringLiteral("themeSelectionCaption"), card));
    layout->addSpacing(px(theme.mediumGap().height()));

    QPointer<ThemeSettingsController> controller(m_controller.get());
    // The helper captures by reference, which is fine because it is called only within this
    // method. The tile handlers live longer and therefore capture the controller pointer and the
    // id by value.
    auto addGroup = [&](const QList<AppThemeConfig>& group, const TextPair& title, const QString& name) {
        layout->addWidget(label(l10n(title), theme.labelStyle().withColor(theme.colors().textSecondary), name, card));
        layout->addSpacing(px(theme.smallGap().height()));
        for (const auto& config : group) {
            auto* tile = new ThemeOptionTile(config, config.id() == themes->currentThemeId(), theme, card);
            // While the system decides the theme, a manual choice is switched off; the tiles stay
            // visible and still mark the current theme.
            tile->setTappable(!m_controller->followSystem());
            const QString id = config.id();
            connect(tile, &ThemeOptionTile::tapped, this, [controller, id] {
                if (controller)
                    controller->selectTheme(id);
            });
            layout->addWidget(tile);
            layout->addSpacing(px(theme.spacing().sm));
        }
    };
    // A group without themes loses its heading as well, so no label stands above an empty list.
    const QList<AppThemeConfig> light = themes->getLightThemes();
    const QList<AppThemeConfig> dark = themes->getDarkThemes();
    if (!light.isEmpty()) {
        addGroup(light, texts::lightThemes, QStringLiteral("lightThemesLabel"));
        layout->addSpacing(px(theme.mediumGap().height()));
    }
    if (!dark.isEmpty())
        addGroup(dark, texts::darkThemes, QStringLiteral("darkThemesLabel"));
    return card;
}

// Shows the theme in force on sample texts and two chips; nothing in this section reacts to input.
QWidget* ThemeSettingsPage::previewSection(const AppThemeData& theme)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const AppColors c = theme.colors();
    const AppSpacing s = theme.spacing();
    QVBoxLayout* layout = nullptr;
    auto* card = sectionCard(QStringLiteral("themePreviewSection"), l10n(texts::preview), theme, this, layout);
    layout->addSpacing(px(theme.smallGap().height()));
    layout->addWidget(label(l10n(texts::previewCaption), theme.captionStyle(), QStringLiteral("themePreviewCaption"), card));
    layout->addSpacing(px(theme.mediumGap().height()));

    auto* box = new DecoratedBox(card);
    box->setObjectName(QStringLiteral("themePreviewBox"));
    // The box is filled with the surface colour and outlined, so that the sample shows how content
    // sits on a surface.
    box->setFill(c.surface);
    box->setRadius(theme.radius().md);
    box->setBorder(c.border, 1);
    box->setPadding(theme.mediumPadding());
    auto* inner = new QVBoxLayout(box);
    inner->setSpacing(0);
    inner->addWidget(label(l10n(texts::sampleContent), theme.titleStyle(), QStringLiteral("previewSampleTitle"), box));
    inner->addSpacing(px(theme.smallGap().height()));
    inner->addWidget(label(l10n(texts::sampleText), theme.bodyStyle(), QStringLiteral("previewSampleText"), box));
    inner->addSpacing(px(theme.mediumGap().height()));

    // A filled chip pairs the primary colour with onPrimary text; an unfilled one has only a
    // border and normal text. Fill and text colour must switch together to stay readable.
    auto chip = [&](const QString& text, const QString& name, bool filled) {
        auto* chipBox = new DecoratedBox(box);
        chipBox->setObjectName(name);
        chipBox->setRadius(theme.radius().md);
        chipBox->setPadding({s.md, s.sm, s.md, s.sm});
        if (filled)
            chipBox->setFill(c.primary);
        else
            chipBox->setBorder(c.border, 1);
        auto* chipLayout = new QHBoxLayout(chipBox);
        chipLayout->addWidget(label(text, theme.labelStyle().withColor(filled ? c.onPrimary : c.textPrimary),
                                    name + QStringLiteral("Text"), chipBox, false));
        return chipBox;
    };
    auto* chips = new QHBoxLayout();
    chips->setSpacing(px(theme.mediumGap().width()));
    chips->addWidget(chip(l10n(texts::primary), QStringLiteral("previewPrimaryChip"), true));
    chips->addWidget(chip(l10n(texts::secondary), QStringLiteral("previewSecondaryChip"), false));
    // Keeps the chips at their natural width on the left; without it they would share the full
    // width.
    chips->addStretch(1);
    inner->addLayout(chips);
    layout->addWidget(box);
    return card;
}

// Lays out the theme's colours, type styles, spacing steps and buttons, all read from the theme
// passed in, so the next render shows a changed theme with no extra work here.
QWidget* ThemeSettingsPage::demoSection(const AppThemeData& theme)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const AppColors c = theme.colors();
    const AppTypography typo = theme.typo();
    const AppSpacing s = theme.spacing();
    QVBoxLayout* layout = nullptr;
    auto* card = sectionCard(QStringLiteral("themeDemoSection"), l10n(texts::demo), theme, this, layout);
    layout->addSpacing(px(theme.smallGap().height()));
    layout->addWidget(label(l10n(texts::demoCaption), theme.captionStyle(), QStringLiteral("themeDemoCaption"), card));
    layout->addSpacing(px(theme.mediumGap().height()));

    const TextStyle headingStyle = typo.titleSmall.withWeight(600).withColor(c.textPrimary);
    layout->addWidget(label(l10n(texts::colors), headingStyle, QStringLiteral("demoColorsHeading"), card));
    layout->addSpacing(px(theme.smallGap().height()));
    auto* swatchesBox = new QWidget(card);
    swatchesBox->setObjectName(QStringLiteral("demoSwatches"));
    // The flow layout wraps the swatches onto more lines when the card is narrow, as the page
    // never scrolls sideways.
    auto* swatches = new FlowLayout(px(s.sm), px(s.sm), swatchesBox);
    const QList<std::pair<TextPair, QColor>> colors = {
        {texts::primary, c.primary}, {texts::secondary, c.secondary}, {texts::surface, c.surface},
        {texts::background, c.background}, {texts::error, c.error}, {texts::success, c.success},
        {texts::warning, c.warning}, {texts::info, c.info}};
    for (const auto& [name, color] : colors) {
        // The English name is the key for object names whatever language is shown, so they stay
        // the same when the visible label is translated.
        const QString key = QString::fromUtf8(name.en);
        auto* swatch = new QWidget(swatchesBox);
        swatch->setObjectName(QStringLiteral("colorSwatch_") + key);
        auto* column = new QVBoxLayout(swatch);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* sample = new DecoratedBox(swatch);
        sample->setObjectName(QStringLiteral("colorSwatchBox_") + key);
        sample->setFixedSize(45, 45);
        sample->setFill(color);
        sample->setRadius(theme.radius().sm);
        // The border keeps swatches visible whose colour is close to the card behind them, such as
        // surface or background.
        sample->setBorder(c.border, 1);
        column->addWidget(sample, 0, Qt::AlignHCenter);
        column->addSpacing(px(s.xs));
        auto* nameLabel = label(l10n(name), typo.bodySmall.withSize(10).withWeight(500).withColor(c.textSecondary),
                                QStringLiteral("colorSwatchName_") + key, swatch, false);
        nameLabel->setAlignment(Qt::AlignHCenter);
        column->addWidget(nameLabel);
        auto* hex = label(hexOf(color),
                          typo.bodySmall.withSize(8).withFamily(QStringLiteral("monospace")).withColor(c.textSecondary),
                          QStringLiteral("colorSwatchHex_") + key, swatch, false);
        hex->setAlignment(Qt::AlignHCenter);
        column->addWidget(hex);
        swatches->addWidget(swatch);
    }
    layout->addWidget(swatchesBox);

    layout->addSpacing(px(theme.mediumGap().height()));
    layout->addWidget(label(l10n(texts::typography), headingStyle, QStringLiteral("demoTypographyHeading"), card));
    layout->addSpacing(px(theme.smallGap().height()));
    layout->addWidget(label(l10n(texts::displayLarge), typo.displayLarge.withColor(c.textPrimary),
                            QStringLiteral("demoDisplayLarge"), card));
    layout->addWidget(label(l10n(texts::headlineMedium), typo.headlineMedium.withColor(c.textPrimary),
                            QStringLiteral("demoHeadlineMedium"), card));
    layout->addWidget(label(l10n(texts::bodyLarge), typo.bodyLarge.withColor(c.textPrimary),
                            QStringLiteral("demoBodyLarge"), card));
    layout->addWidget(label(l10n(texts::bodyMedium), typo.bodyMedium.withColor(c.textSecondary),
                            QStringLiteral("demoBodyMedium"), card));
    layout->addWidget(label(l10n(texts::bodySmall), typo.bodySmall.withColor(c.textDisabled),
                            QStringLiteral("demoBodySmall"), card));

    layout->addSpacing(px(theme.mediumGap().height()));
    auto* spacingRow = new QHBoxLayout();
    spacingRow->setSpacing(0);
    spacingRow->addWidget(label(l10n(texts::spacing), headingStyle, QStringLiteral("demoSpacingHeading"), card, false));
    // Each bar is as wide as the spacing step it stands for: a step of 8 gives a bar 8 wide and 12
    // high. The labels are size codes and aren't translated.
    const QList<std::tuple<double, QColor, QString>> bars = {
        {s.xs, c.primary, QStringLiteral("XS")}, {s.sm, c.secondary, QStringLiteral("SM")}, {s.md, c.info, QStringLiteral("MD")}};
    for (int i = 0; i < bars.size(); ++i) {
        const auto& [width, color, name] = bars[i];
        // The gap goes between bar and label pairs, so the first pair follows the heading
        // directly.
        if (i > 0)
            spacingRow->addSpacing(px(s.sm));
        auto* bar = new DecoratedBox(card);
        bar->setObjectName(QStringLiteral("spacingBar_") + name);
        // A widget can't have a negative size, so a negative step is drawn as zero width.
        bar->setFixedSize(std::max(0, px(width)), 12);
        bar->setFill(color);
        spacingRow->addWidget(bar, 0, Qt::AlignVCenter);
        spacingRow->addSpacing(px(s.xs));
        spacingRow->addWidget(label(name, typo.bodySmall.withColor(c.textPrimary), QStringLiteral("spacingLabel_") + name,
                                    card, false));
    }
    spacingRow->addStretch(1);
    layout->addLayout(spacingRow);

    layout->addSpacing(px(theme.mediumGap().height()));
    auto* buttonsBox = new QWidget(card);
    buttonsBox->setObjectName(QStringLiteral("demoButtons"));
    auto* buttons = new FlowLayout(px(s.sm), px(s.sm), buttonsBox);
    // The three buttons only display their styles; no clicked handler is connected. The small
    // style sheets below put theme colours on the outlined and text ones, and they are current
    // because the buttons are remade with each render.
    auto* primaryButton = new QPushButton(l10n(texts::primaryButton), buttonsBox);
    primaryButton->setObjectName(QStringLiteral("demoPrimaryButton"));
    primaryButton->setProperty("variant", QStringLiteral("primary"));
    auto* outlinedButton = new QPushButton(l10n(texts::outlinedButton), buttonsBox);
    outlinedButton->setObjectName(QStringLiteral("demoOutlinedButton"));
    outlinedButton->setProperty("variant", QStringLiteral("outline"));
    outlinedButton->setStyleSheet(QStringLiteral("QPushButton { border-color: %1; }").arg(QtThemeStyle::css(c.primary)));
    auto* textButton = new QPushButton(l10n(texts::textButton), buttonsBox);
    textButton->setObjectName(QStringLiteral("demoTextButton"));
    textButton->setProperty("variant", QStringLiteral("text"));
    textButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(QtThemeStyle::css(c.secondary)));
    for (QPushButton* button : {primaryButton, outlinedButton, textButton}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    layout->addWidget(buttonsBox);
    return card;
}

// Both rows only pass the request on; what follows comes back through the controller's changed
// signal or the active theme.
QWidget* ThemeSettingsPage::actionsSection(const AppThemeData& theme)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const AppColors c = theme.colors();
    QVBoxLayout* layout = nullptr;
    auto* card = sectionCard(QStringLiteral("themeActionsSection"), l10n(texts::actions), theme, this, layout);
    layout->addSpacing(px(theme.mediumGap().height()));

    // Made with the card as parent; build() then adds the arrow to the row's layout, which makes
    // the row its owner.
    auto chevron = [&](const QString& name) {
        auto* icon = new QLabel(card);
        icon->setObjectName(name);
        icon->setPixmap(GlyphIcon::pixmap(Glyph::chevronRight, c.textSecondary, 16));
        icon->setFixedSize(16, 16);
        return icon;
    };
    QPointer<ThemeSettingsController> controller(m_controller.get());
    auto* reset = new ListRow(QStringLiteral("resetThemeTile"), theme, card);
    reset->build(Glyph::refresh, l10n(texts::resetToDefault), l10n(texts::resetToDefaultSubtitle),
                 chevron(QStringLiteral("resetThemeTileArrow")));
    // The reset is a task, so it is detached and the tap handler returns while it goes on. The
    // recommendation below is a direct call.
    reset->onTap = [controller] {
        if (controller)
            async::detach(controller->resetToDefault(), QStringLiteral("theme reset"));
    };
    layout->addWidget(reset);
    auto* recommend = new ListRow(QStringLiteral("recommendThemeTile"), theme, card);
    recommend->build(Glyph::lightbulb, l10n(texts::getRecommendation), l10n(texts::getRecommendationSubtitle),
                     chevron(QStringLiteral("recommendThemeTileArrow")));
    recommend->onTap = [controller] {
        if (controller)
            controller->applyRecommendation();
    };
    layout->addWidget(recommend);
    return card;
}

// Opens the dialog and suspends until it is answered: true only when it was accepted, false when
// it was rejected or destroyed.
QCoro::Task<bool> ThemeSettingsPage::confirmReset()
{
    auto* dialog = new ThemeResetDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Has no parent on purpose: the coroutine still needs it after the dialog, or even the page,
    // has been destroyed.
    auto* answer = new DialogAnswer();
    connect(dialog, &QDialog::finished, answer, [answer](int result) { answer->give(result == QDialog::Accepted); });
    // Covers a dialog destroyed without finishing, for instance along with the page; otherwise the
    // coroutine would wait forever. After a normal close, finished comes first with the real
    // result and this one follows when the dialog deletes itself.
    connect(dialog, &QObject::destroyed, answer, [answer] { answer->give(false); });
    // Unlike exec(), open() returns at once and runs no nested event loop, so the wait is left to
    // the co_await below.
    dialog->open();
    auto answering = qCoro(answer, &DialogAnswer::answered);
    const bool confirmed = co_await answering;
    // The coroutine may be resumed from inside this object's own signal, so it can't be deleted
    // directly. From the co_await on, no page member is used, as the page may be gone by then.
    answer->deleteLater();
    co_return confirmed;
}

// The timer factory given to the constructor is passed on, so whoever creates the page controls
// the timers the snack bar uses.
void ThemeSettingsPage::showSnackBar(const QString& text, const QColor& background, const QColor& foreground)
{
    SnackBar::show(this, text, background, foreground, m_timers);
}

}  // namespace brix

