/*
 * Shows a three-step overlay that turns picked menu photos into products: upload, review of the
 * recognised rows, result. The controller holds the state and the screen holds widgets; clicks
 * call the controller, its changed signal runs render(), and render() rewrites texts, visibility
 * and enabled flags from that state. Thumbnails and review cards are costlier, so they are rebuilt
 * when the images or the row revision differ from what was last shown. The pages must be added to
 * the stack in the order render() selects by index, and the unit load starts with the first show
 * event. The coroutine at the end opens the screen, waits for it to close and hands back the
 * answer.
 */
#include "features/products/presentation/screens/product_menu_image_import_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/flow_layout.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/screens/menu_image_import_look.h"
#include "features/products/presentation/screens/menu_image_preview_page.h"
#include "features/products/presentation/screens/menu_image_review_card.h"
#include "features/products/presentation/screens/menu_image_thumb.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace brix {

namespace {

// `colour`, darkened or lightened as far as it takes to read on the page (3:1); the page
// ink when no shade of it does.
QColor menuImportLegible(const QColor& colour, const ProductFormLook& look)
{
    // The page's lightness picks the direction: shades get lighter on a dark page and darker on a
    // light one, so each step moves away from the page colour.
    const bool darkPage = look.page.lightnessF() < 0.5;
    QColor shade = colour;
    for (int step = 0; step < 6; ++step) {
        // Six shades are tested, the colour itself and five adjusted ones. On a light page an HSV
        // value of 0.8 goes 0.64, 0.51, 0.41, 0.33, 0.26. Black stays black under lighter(), so on
        // a dark page it ends at the ink below.
        if (contrastRatio(shade, look.page) >= 3.0)
            return shade;
        shade = darkPage ? shade.lighter(125) : shade.darker(125);
    }
    return look.ink;
}

// A one pixel high divider. The height is fixed, so a column layout can stretch it sideways but
// not make it thicker.
QFrame* menuImportRule(QWidget* parent, const QColor& colour)
{
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colour)));
    return rule;
}

// A label in pill form.
QLabel* menuImportPill(const QString& name, QWidget* parent)
{
    auto* pill = new QLabel(parent);
    pill->setObjectName(name);
    pill->setFont(menuImportFont(AppThemeData::current().typo().labelLarge, true));
    return pill;
}

// Replaces the pill's whole style sheet, so it can be called again on the same label; render()
// does so to move the highlight from one step to another.
void styleMenuImportPill(QLabel* pill, const QColor& background, const QColor& ink)
{
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 4px 12px; }")
                            .arg(QtThemeStyle::css(background), QtThemeStyle::css(ink)));
}

}  // namespace

// Builds the frame from top to bottom: title bar, step pills, page stack, footer. The controller
// gets this object as its way to show messages and is also its child, so it goes when the screen
// goes. render() comes after the building because it touches widgets from every part, and show()
// comes last so that the first frame already has the right page and buttons.
ProductMenuImageImportScreen::ProductMenuImageImportScreen(QWidget* window, ProviderContainer& container,
                                                           QList<PickedMenuImage> images,
                                                           std::shared_ptr<ImagePicker> picker)
    : ProductFormOverlay(window, Fit::dialog),
      m_controller(new MenuImageImportController(container, *this, std::move(images), std::move(picker), this)),
      m_look(ProductFormLook::current())
{
    setObjectName(QStringLiteral("menuImportScreen"));
    const AppThemeData theme = AppThemeData::current();
    QFrame* frame = panel();
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QWidget(frame);
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(8, 8, 16, 4);
    m_close = new QToolButton(titleBar);
    m_close->setObjectName(QStringLiteral("menuImportClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(menuImportText(import_texts::close));
    m_close->setAccessibleName(menuImportText(import_texts::close));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(36, 36);
    m_close->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 18px; }"
                                          "QToolButton:disabled { color: %2; }")
                               .arg(QtThemeStyle::css(m_look.ink), QtThemeStyle::css(m_look.border)));
    // Closing from the title bar gives an empty answer, which the caller can tell apart from the
    // true or false of the last step's button.
    connect(m_close, &QToolButton::clicked, this, [this] { answer(std::nullopt); });
    auto* title = new QLabel(menuImportText(import_texts::title), titleBar);
    title->setObjectName(QStringLiteral("menuImportTitle"));
    title->setFont(menuImportFont(theme.typo().titleMedium, true));
    title->setStyleSheet(menuImportLabelCss(m_look.ink));
    titleRow->addWidget(m_close);
    titleRow->addWidget(title, 1);
    column->addWidget(titleBar);

    auto* stepBox = new QWidget(frame);
    auto* stepFlow = new FlowLayout(8, 8, stepBox);
    stepFlow->setContentsMargins(16, 4, 16, 10);
    // The pills are appended in step order, because render() compares a pill's position in m_steps
    // with the numeric value of the current step.
    for (int i = 0; i < 3; ++i) {
        const TextPair& text = i == 0 ? import_texts::stepUpload : i == 1 ? import_texts::stepReview : import_texts::stepResult;
        QLabel* pill = menuImportPill(QStringLiteral("menuImportStep_%1").arg(i), stepBox);
        pill->setText(menuImportText(text));
        stepFlow->addWidget(pill);
        m_steps.append(pill);
    }
    column->addWidget(stepBox);
    column->addWidget(menuImportRule(frame, m_look.border));

    m_body = new QStackedWidget(frame);
    m_body->setObjectName(QStringLiteral("menuImportBody"));
    column->addWidget(m_body, 1);
    // The order of these additions fixes the stack indices that render() uses: 0 upload, 1 the
    // ring shown while units load, 2 review, 3 result. Inserting a page in between means changing
    // the indices there too.
    buildUploadPage();
    auto* unitsLoading = new QWidget;
    auto* unitsColumn = new QVBoxLayout(unitsLoading);
    auto* ring = new ProgressRing(36, 3, unitsLoading);
    ring->setObjectName(QStringLiteral("menuImportUnitsLoading"));
    unitsColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(unitsLoading);
    buildReviewPage();
    buildResultPage();

    column->addWidget(menuImportRule(frame, m_look.border));
    auto* footer = new QWidget(frame);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(12);
    // The variant is a dynamic property that style sheet selectors such as
    // QPushButton[variant="outline"] match on. It is set while the button is being built, before
    // it is first styled.
    auto makeButton = [footer](const QString& name, const TextPair& text, const char* variant) {
        auto* button = new QPushButton(menuImportText(text), footer);
        button->setObjectName(name);
        button->setProperty("variant", QString::fromLatin1(variant));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(44);
        return button;
    };
    m_cancel = makeButton(QStringLiteral("menuImportCancel"), import_texts::cancel, "outline");
    m_analyze = makeButton(QStringLiteral("menuImportAnalyze"), import_texts::analyze, "primary");
    // The ring is a child of the button but sits in no layout, so render() and resizeEvent()
    // centre it by hand. It starts hidden and appears while the analysis runs.
    m_analyzeRing = new ProgressRing(20, 2.5, m_analyze);
    m_analyzeRing->setColor(theme.colors().onPrimary);
    m_analyzeRing->hide();
    m_back = makeButton(QStringLiteral("menuImportBack"), import_texts::back, "outline");
    m_confirm = makeButton(QStringLiteral("menuImportConfirm"), import_texts::confirmImport, "primary");
    m_done = makeButton(QStringLiteral("menuImportDone"), import_texts::close, "primary");
    // The five buttons share one row, and render() shows those of the current step. In review,
    // Back has stretch 1 and Confirm 2, so Confirm gets about two thirds of the width.
    footerRow->addWidget(m_cancel, 1);
    footerRow->addWidget(m_analyze, 1);
    footerRow->addWidget(m_back, 1);
    footerRow->addWidget(m_confirm, 2);
    footerRow->addWidget(m_done, 1);
    column->addWidget(footer);
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(std::nullopt); });
    // The analysis is a coroutine that a click handler cannot await, so it is detached under a
    // label. Its progress comes back through the controller's changed signal.
    connect(m_analyze, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->analyze(), QStringLiteral("menu import: analysis")); });
    connect(m_back, &QPushButton::clicked, m_controller, &MenuImageImportController::goBack);
    connect(m_confirm, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->confirmImport(), QStringLiteral("menu import: import")); });
    // The last step answers with whether anything was imported, so a run in which no row got
    // through reports false rather than an empty answer.
    connect(m_done, &QPushButton::clicked, this, [this] { answer(m_controller->importedAny()); });
    // Esc is the title bar's close button.
    connect(this, &ProductFormOverlay::escapePressed, this, [this] {
        // render() disables the close button while an import runs, so Esc has no effect during
        // that time either.
        if (m_close->isEnabled())
            answer(std::nullopt);
    });

    connect(m_controller, &MenuImageImportController::changed, this, &ProductMenuImageImportScreen::render);
    render();
    show();
    raise();
    // Focus is set after show(), so the keyboard starts at the photo button instead of the close
    // button, which comes first in the frame.
    if (m_choosePhotos)
        m_choosePhotos->setFocus();
}

ProductMenuImageImportScreen::~ProductMenuImageImportScreen() = default;

// Builds the fixed parts of page 0. Provider choice, thumbnails and error text are left blank here
// and filled by renderUpload(). The scroll area is made without a parent; adding it to the stack
// gives it an owner.
void ProductMenuImageImportScreen::buildUploadPage()
{
    const AppThemeData theme = AppThemeData::current();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuImportUploadScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuImportUploadContent"));
    // The radios draw their circle as an icon, in the page's colours.
    content->setStyleSheet(QStringLiteral("QWidget#menuImportUploadContent { background: %1; }"
                                          "QRadioButton { color: %2; background: transparent; spacing: 0; padding: 4px 0; }"
                                          "QRadioButton::indicator { width: 0; height: 0; }")
                               .arg(QtThemeStyle::css(m_look.page), QtThemeStyle::css(m_look.ink)));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(m_look.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* intro = new QLabel(menuImportText(import_texts::uploadIntro), content);
    intro->setObjectName(QStringLiteral("menuImportIntro"));
    intro->setWordWrap(true);
    intro->setFont(menuImportFont(theme.typo().bodyMedium));
    intro->setStyleSheet(menuImportLabelCss(m_look.muted));
    column->addWidget(intro);

    auto* heading = new QLabel(menuImportText(import_texts::providerHeading), content);
    heading->setFont(menuImportFont(theme.typo().titleSmall, true));
    heading->setStyleSheet(menuImportLabelCss(m_look.ink));
    column->addWidget(heading);
    // A radio's group id is its index in providerChoices(). renderUpload() goes through
    // m_providerButtons by the same index, so both loops must keep the order of that list.
    m_providerGroup = new QButtonGroup(content);
    const auto& choices = MenuImageImportController::providerChoices();
    for (int i = 0; i < int(choices.size()); ++i) {
        auto* radio = new QRadioButton(menuImportText(choices[i].label), content);
        radio->setObjectName(QStringLiteral("menuImportProvider_%1").arg(i));
        m_providerGroup->addButton(radio, i);
        column->addWidget(radio);
        m_providerButtons.append(radio);
    }
    // idClicked is sent for user clicks and not for setChecked(), so when renderUpload() updates
    // the radios it does not call the controller back.
    connect(m_providerGroup, &QButtonGroup::idClicked, this, [this](int id) {
        const auto& all = MenuImageImportController::providerChoices();
        if (id >= 0 && id < int(all.size()))
            m_controller->setProvider(QString::fromLatin1(all[id].value));
    });

    m_choosePhotos = new QPushButton(menuImportText(import_texts::choosePhotos), content);
    m_choosePhotos->setObjectName(QStringLiteral("menuImportChoosePhotos"));
    m_choosePhotos->setProperty("variant", QStringLiteral("outline"));
    m_choosePhotos->setIcon(catalogueGlyphIcon(CatalogueGlyph::photo, m_look.accent, 20));
    m_choosePhotos->setMinimumHeight(44);
    m_choosePhotos->setCursor(Qt::PointingHandCursor);
    connect(m_choosePhotos, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->addMoreImages(), QStringLiteral("menu import: photos")); });
    column->addWidget(m_choosePhotos);

    // The tiles are put in by rebuildThumbs(), and the box stays hidden as long as there are no
    // images, so an empty list leaves no gap in the column.
    m_thumbBox = new QWidget(content);
    m_thumbFlow = new FlowLayout(12, 12, m_thumbBox);
    m_thumbFlow->setContentsMargins(0, 4, 0, 4);
    column->addWidget(m_thumbBox);

    m_uploadError = new QLabel(content);
    m_uploadError->setObjectName(QStringLiteral("menuImportError"));
    m_uploadError->setWordWrap(true);
    m_uploadError->setStyleSheet(menuImportLabelCss(m_look.error));
    column->addWidget(m_uploadError);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

// Builds page 2: counts and the add button, the size hint, import progress, the empty notice and
// the column of cards. Numbers and visibility are set by renderReview(), the cards by
// rebuildCards().
void ProductMenuImageImportScreen::buildReviewPage()
{
    const AppThemeData theme = AppThemeData::current();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuImportReviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is kept visible so that the width left for the cards does not jump when
    // rows are added, removed or folded and the content starts or stops fitting.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuImportReviewContent"));
    // arg() fills the lowest numbered places still open, so the order of the calls matters: the
    // first call takes %1 to %3, the integer radius takes %4 and the last pair takes %5 and %6.
    // Moving the radius call to the front would put the number into the page colour's place.
    content->setStyleSheet(
        QStringLiteral("QWidget#menuImportReviewContent { background: %1; }"
                       "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 6px 8px; }"
                       "QLineEdit:focus { border: 2px solid %5; }"
                       "QLineEdit:disabled { color: %6; }"
                       "QPushButton[variant=\"text\"], QPushButton[variant=\"outline\"] { color: %5; }")
            .arg(QtThemeStyle::css(m_look.page), QtThemeStyle::css(m_look.ink), QtThemeStyle::css(m_look.border))
            .arg(int(theme.radius().md))
            .arg(QtThemeStyle::css(m_look.accent), QtThemeStyle::css(m_look.muted)));
    // The sheet above names no colour for placeholder text, so that one is given through the
    // palette, which the fields inside the content inherit.
    QPalette fieldPalette = content->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, m_look.muted);
    fieldPalette.setColor(QPalette::Text, m_look.ink);
    content->setPalette(fieldPalette);
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(m_look.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* counts = new QVBoxLayout;
    counts->setSpacing(6);
    m_rowCount = new QLabel(content);
    m_rowCount->setObjectName(QStringLiteral("menuImportRowCount"));
    m_rowCount->setFont(menuImportFont(theme.typo().titleMedium, true));
    m_rowCount->setStyleSheet(menuImportLabelCss(m_look.ink));
    counts->addWidget(m_rowCount);
    auto* chips = new QWidget(content);
    auto* chipFlow = new FlowLayout(8, 6, chips);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    const AppColors colours = theme.colors();
    m_validChip = menuImportPill(QStringLiteral("menuImportValidChip"), chips);
    QColor validBack = colours.success;
    validBack.setAlphaF(0.16);
    styleMenuImportPill(m_validChip, validBack, menuImportLegible(colours.success, m_look));
    m_missingChip = menuImportPill(QStringLiteral("menuImportMissingChip"), chips);
    QColor missingBack = colours.error;
    missingBack.setAlphaF(0.14);
    styleMenuImportPill(m_missingChip, missingBack, m_look.error);
    chipFlow->addWidget(m_validChip);
    chipFlow->addWidget(m_missingChip);
    counts->addWidget(chips);
    header->addLayout(counts, 1);
    m_addRow = new QPushButton(menuImportText(import_texts::addRow), content);
    m_addRow->setObjectName(QStringLiteral("menuImportAddRow"));
    m_addRow->setProperty("variant", QStringLiteral("outline"));
    m_addRow->setIcon(catalogueGlyphIcon(CatalogueGlyph::add, m_look.accent, 18));
    m_addRow->setCursor(Qt::PointingHandCursor);
    // The fixed size policy keeps the button at its natural size while the counts beside it, added
    // with stretch 1, take the rest of the header.
    m_addRow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_addRow, &QPushButton::clicked, m_controller, &MenuImageImportController::addRow);
    header->addWidget(m_addRow, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* hint = new QFrame(content);
    hint->setObjectName(QStringLiteral("menuImportSizeHint"));
    QColor hintBack = colours.info;
    hintBack.setAlphaF(0.10);
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // also paint the tint and the rounded corners on the labels inside.
    hint->setStyleSheet(QStringLiteral("QFrame#menuImportSizeHint { background: %1; border-radius: 8px; }")
                            .arg(QtThemeStyle::css(hintBack)));
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(12, 10, 12, 10);
    auto* bulb = new QLabel(hint);
    bulb->setPixmap(GlyphIcon::pixmap(Glyph::lightbulb, menuImportLegible(colours.warning, m_look), 18));
    auto* hintText = new QLabel(menuImportText(import_texts::sizeHint), hint);
    hintText->setWordWrap(true);
    hintText->setStyleSheet(menuImportLabelCss(m_look.ink));
    hintRow->addWidget(bulb, 0, Qt::AlignTop);
    hintRow->addWidget(hintText, 1);
    column->addWidget(hint);

    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("menuImportProgress"));
    // importProgress() goes unscaled into both the bar and the percent text, so the range has to
    // be 0 to 100.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(QtThemeStyle::css(m_look.border), QtThemeStyle::css(colours.primary)));
    m_progressLabel = new QLabel(content);
    m_progressLabel->setObjectName(QStringLiteral("menuImportProgressLabel"));
    m_progressLabel->setStyleSheet(menuImportLabelCss(m_look.muted));
    column->addWidget(m_progress);
    column->addWidget(m_progressLabel);

    // Shown in place of cards while there are no rows. As with the hint above, the object name in
    // the selector keeps the dashed border off the labels inside.
    m_empty = new QFrame(content);
    m_empty->setObjectName(QStringLiteral("menuImportEmpty"));
    m_empty->setStyleSheet(QStringLiteral("QFrame#menuImportEmpty { border: 1px dashed %1; border-radius: 12px; }")
                               .arg(QtThemeStyle::css(m_look.border)));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 28, 24, 28);
    auto* emptyIcon = new QLabel(m_empty);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setPixmap(catalogueGlyphPixmap(CatalogueGlyph::product, m_look.muted, 40));
    auto* emptyText = new QLabel(menuImportText(import_texts::emptyRows), m_empty);
    emptyText->setObjectName(QStringLiteral("menuImportEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setStyleSheet(menuImportLabelCss(m_look.muted));
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addWidget(emptyText);
    column->addWidget(m_empty);

    // The cards live in a box of their own, so rebuildCards() can replace them without touching
    // the rest of the column, and can tell whether the focus was inside a card.
    m_cardBox = new QWidget(content);
    m_cardLayout = new QVBoxLayout(m_cardBox);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(10);
    column->addWidget(m_cardBox);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

// Builds page 3, the last in the stack. The labels stay empty, apart from the heading of the error
// list, until renderResult() has a result to show.
void ProductMenuImageImportScreen::buildResultPage()
{
    const AppThemeData theme = AppThemeData::current();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuImportResultScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuImportResultContent"));
    content->setStyleSheet(QStringLiteral("QWidget#menuImportResultContent { background: %1; }").arg(QtThemeStyle::css(m_look.page)));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(m_look.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(12);
    m_resultIcon = new QLabel(content);
    m_resultIcon->setObjectName(QStringLiteral("menuImportResultIcon"));
    m_resultIcon->setAlignment(Qt::AlignCenter);
    m_resultTitle = new QLabel(content);
    m_resultTitle->setObjectName(QStringLiteral("menuImportResultTitle"));
    m_resultTitle->setAlignment(Qt::AlignCenter);
    m_resultTitle->setWordWrap(true);
    m_resultTitle->setFont(menuImportFont(theme.typo().titleLarge, true));
    m_resultTitle->setStyleSheet(menuImportLabelCss(m_look.ink));
    m_resultSummary = new QLabel(content);
    m_resultSummary->setObjectName(QStringLiteral("menuImportResultSummary"));
    m_resultSummary->setAlignment(Qt::AlignCenter);
    m_resultSummary->setWordWrap(true);
    m_resultSummary->setStyleSheet(menuImportLabelCss(m_look.ink));
    m_errorHeading = new QLabel(menuImportText(import_texts::errorDetails), content);
    m_errorHeading->setObjectName(QStringLiteral("menuImportErrorHeading"));
    m_errorHeading->setFont(menuImportFont(theme.typo().titleSmall, true));
    m_errorHeading->setStyleSheet(menuImportLabelCss(m_look.ink));
    m_errorDetails = new QLabel(content);
    m_errorDetails->setObjectName(QStringLiteral("menuImportErrorDetails"));
    m_errorDetails->setWordWrap(true);
    // Lets the user select error lines with the mouse, for instance to copy them; a QLabel does
    // not allow that by default.
    m_errorDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorDetails->setFont(menuImportFont(theme.typo().bodySmall));
    m_errorDetails->setStyleSheet(menuImportLabelCss(m_look.ink));
    column->addWidget(m_resultIcon);
    column->addWidget(m_resultTitle);
    column->addWidget(m_resultSummary);
    column->addSpacing(8);
    column->addWidget(m_errorHeading);
    column->addWidget(m_errorDetails);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

// Lays the cards out for the current window on each show, but starts the unit load on the first
// one alone. The base class runs first.
void ProductMenuImageImportScreen::showEvent(QShowEvent* event)
{
    ProductFormOverlay::showEvent(event);
    arrangeCards();
    if (m_started)
        return;
    // Set before the load is scheduled, so hiding and showing the screen again does not start a
    // second load.
    m_started = true;
    // After the first frame.
    QPointer<MenuImageImportController> controller(m_controller);
    // A zero timeout runs once control is back in the event loop, so opening is not held up by the
    // load. The timer is bound to this screen and dropped with it; the QPointer covers the
    // controller having gone first.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->loadUnits(), QStringLiteral("menu import: units"));
    });
}

// The card arrangement depends on a width, so it is redone here. The ring in the analyse button
// has to be placed again as well, as no layout manages it.
void ProductMenuImageImportScreen::resizeEvent(QResizeEvent* event)
{
    ProductFormOverlay::resizeEvent(event);
    arrangeCards();
    if (m_analyzeRing)
        m_analyzeRing->move((m_analyze->width() - 20) / 2, (m_analyze->height() - 20) / 2);
}

void ProductMenuImageImportScreen::showMessage(const QString& text)
{
    showFormMessage(text);
}

// Offers a retry in a snack bar that belongs to the host window where there is one, with the panel
// as the fallback. The retry callable is moved into the action, so the parameter is empty
// afterwards.
void ProductMenuImageImportScreen::showLoadFailure(const QString& text, std::function<void()> retry)
{
    // A load can fail after the screen was hidden; a message about this screen would then appear
    // over whatever the user is looking at.
    if (isHidden())
        return;
    SnackBar::show(parentWidget() ? parentWidget() : panel(), text)
        ->setAction(AppLocalizations::of()(kLoadFailureRetry), QStringLiteral("menuImportUnitsRetry"), std::move(retry));
}

// The one way out for the close button, Cancel, Esc and the last step's button. Empty means
// dismissed, otherwise the value says whether anything was imported.
void ProductMenuImageImportScreen::answer(std::optional<bool> value)
{
    // Leaving is refused while an import runs, even if a caller gets past the disabled buttons.
    if (m_controller->importing())
        return;
    // The callback has to run before finish(): finishing lets the waiting coroutine go on, and it
    // then reads the value this callback stored. finish() takes a plain bool, so an empty answer
    // becomes false there and the difference survives in the callback alone.
    if (onAnswer)
        onAnswer(value);
    finish(value.value_or(false));
}

// Brings the whole screen in line with the controller. It runs after each change, so it has to be
// repeatable and must not rely on what was shown before, apart from the recorded revision and
// images that spare needless rebuilding.
void ProductMenuImageImportScreen::render()
{
    const MenuImageImportController& c = *m_controller;
    const AppColors colours = AppThemeData::current().colors();
    // Used as an index into m_steps, so the enum's values must run from 0 in the order upload,
    // review, result.
    const int current = int(c.step());
    for (int i = 0; i < m_steps.size(); ++i) {
        if (i == current)
            styleMenuImportPill(m_steps[i], colours.primary, colours.onPrimary);
        else {
            QColor muted = m_look.border;
            muted.setAlphaF(0.25);
            styleMenuImportPill(m_steps[i], muted, m_look.muted);
        }
    }
    m_close->setEnabled(!c.importing());

    const bool upload = c.step() == MenuImageImportStep::upload;
    const bool review = c.step() == MenuImageImportStep::review;
    const bool result = c.step() == MenuImageImportStep::result;
    if (upload)
        m_body->setCurrentIndex(0);
    else if (review)
        m_body->setCurrentIndex(c.loadingUnits() ? 1 : 2);
    else
        m_body->setCurrentIndex(3);

    m_cancel->setVisible(upload);
    m_analyze->setVisible(upload);
    m_back->setVisible(review);
    m_confirm->setVisible(review);
    m_done->setVisible(result);
    m_cancel->setEnabled(!c.analyzing());
    m_analyze->setEnabled(c.canAnalyze());
    // The text is emptied during analysis because the ring is drawn in the middle of the same
    // button and would overlap it.
    m_analyze->setText(c.analyzing() ? QString() : menuImportText(import_texts::analyze));
    m_analyzeRing->setVisible(c.analyzing());
    m_analyzeRing->move((m_analyze->width() - 20) / 2, (m_analyze->height() - 20) / 2);
    m_back->setEnabled(!c.importing());
    m_confirm->setEnabled(c.canImport());
    // The same button serves as progress display: the percentage while importing, otherwise the
    // number of rows that would be imported.
    m_confirm->setText(c.importing() ? menuImportText(import_texts::importing).arg(c.importProgress())
                                     : menuImportText(import_texts::confirmImport).arg(c.validRowCount()));

    if (upload)
        renderUpload();
    // In review this runs on each change, for counts and progress. In the other steps it runs when
    // the rows have a new revision, so the cards are already up to date when the page appears.
    if (review || m_shownRevision != c.rowsRevision())
        renderReview();
    if (result)
        renderResult();
}

void ProductMenuImageImportScreen::renderUpload()
{
    const MenuImageImportController& c = *m_controller;
    const auto& choices = MenuImageImportController::providerChoices();
    for (int i = 0; i < int(choices.size()); ++i) {
        // The cast holds because buildUploadPage() puts nothing but QRadioButtons into this list,
        // one for each choice.
        auto* radio = static_cast<QRadioButton*>(m_providerButtons[i]);
        const bool chosen = c.provider() == QString::fromLatin1(choices[i].value);
        // In an exclusive group Qt ignores unchecking the checked button; it is cleared when
        // another one is checked. Going from choice 0 to choice 2, the call for 0 does nothing and
        // the call for 2 clears it. The icon is set from the provider, so the drawn circles are
        // right in either case.
        if (radio->isChecked() != chosen)
            radio->setChecked(chosen);
        radio->setEnabled(!c.analyzing());
        radio->setIcon(GlyphIcon::icon(chosen ? Glyph::radioChecked : Glyph::radioUnchecked,
                                       chosen ? m_look.accent : m_look.muted, 20));
        radio->setIconSize(QSize(20, 20));
    }
    m_choosePhotos->setEnabled(!c.analyzing());
    // Tiles are rebuilt on the first pass, when the images differ or when the busy state changes,
    // and not for other changes such as a new error text.
    if (!m_thumbsShown || m_shownImages.size() != c.images().size()
        || !std::equal(m_shownImages.begin(), m_shownImages.end(), c.images().begin(),
                       [](const PickedMenuImage& a, const PickedMenuImage& b) {
                           // Image data is compared by buffer address, not by content, which stays
                           // cheap for large photos.
                           return a.path == b.path && a.name == b.name && a.bytes.constData() == b.bytes.constData();
                       })
        || m_thumbsBusy != c.analyzing())
        rebuildThumbs();
    m_uploadError->setVisible(c.error().has_value());
    m_uploadError->setText(c.error().value_or(QString()));
}

void ProductMenuImageImportScreen::rebuildThumbs()
{
    const MenuImageImportController& c = *m_controller;
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
    m_thumbsShown = true;
    // Both values are recorded because renderUpload() compares against them; without this each
    // later change would rebuild the tiles.
    m_thumbsBusy = c.analyzing();
    m_shownImages = c.images();
    // takeAt() hands the layout item to the caller, so it is deleted here. The widget goes through
    // deleteLater(), since this can run inside the click handler of a remove button that belongs
    // to one of these tiles.
    while (QLayoutItem* item = m_thumbFlow->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < c.images().size(); ++i) {
        auto* holder = new QWidget(m_thumbBox);
        // The holder is 8 pixels larger than the thumbnail so that the round remove button can
        // overhang its corner. The thumbnail sits at (0, 8); the button is 22 wide and starts at
        // kSize - 14, so it ends at kSize + 8, the holder's right edge.
        holder->setFixedSize(MenuImageThumb::kSize + 8, MenuImageThumb::kSize + 8);
        auto* thumb = new MenuImageThumb(c.images().at(i), QStringLiteral("menuImportThumb_%1").arg(i), holder);
        thumb->move(0, 8);
        thumb->onOpen = [this, i] { openPreview(i); };
        auto* remove = new QToolButton(holder);
        remove->setObjectName(QStringLiteral("menuImportRemoveImage_%1").arg(i));
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(menuImportText(import_texts::removePhoto));
        remove->setAccessibleName(menuImportText(import_texts::removePhoto));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFixedSize(22, 22);
        const AppColors colours = AppThemeData::current().colors();
        remove->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 11px; font-size: 11px; }")
                                  .arg(QtThemeStyle::css(colours.error), QtThemeStyle::css(colours.onError)));
        remove->move(MenuImageThumb::kSize - 14, 0);
        // The index is captured by value. It stays right because removing an image changes the
        // list, and the tiles are then rebuilt with new indices.
        connect(remove, &QToolButton::clicked, m_controller, [this, i] { m_controller->removeImage(i); });
        m_thumbFlow->addWidget(holder);
    }
    // The add tile follows the thumbnails while there is room for another photo. With no images it
    // is left out, as the button above already offers the first pick.
    if (c.images().size() < MenuImageImportController::kMaxImages && !c.images().isEmpty()) {
        auto* holder = new QWidget(m_thumbBox);
        holder->setFixedSize(MenuImageThumb::kSize + 8, MenuImageThumb::kSize + 8);
        auto* add = new QToolButton(holder);
        add->setObjectName(QStringLiteral("menuImportAddTile"));
        add->setIcon(catalogueGlyphIcon(CatalogueGlyph::add, m_look.accent, 28));
        add->setIconSize(QSize(28, 28));
        add->setToolTip(menuImportText(import_texts::addPhoto));
        add->setAccessibleName(menuImportText(import_texts::addPhoto));
        add->setCursor(Qt::PointingHandCursor);
        add->setFixedSize(MenuImageThumb::kSize, MenuImageThumb::kSize);
        add->move(0, 8);
        add->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: 1.5px solid %1; border-radius: 10px; }"
                                          "QToolButton:focus { border: 2px solid %2; }")
                               .arg(QtThemeStyle::css(m_look.border), QtThemeStyle::css(m_look.accent)));
        // The flag is set when the tile is built and not updated later, which is why
        // renderUpload() also rebuilds when the analysing state changes.
        add->setEnabled(!c.analyzing());
        connect(add, &QToolButton::clicked, this,
                [this] { async::detach(m_controller->addMoreImages(), QStringLiteral("menu import: photos")); });
        m_thumbFlow->addWidget(holder);
    }
    m_thumbBox->setVisible(!c.images().isEmpty());
    if (!focused.isEmpty()) {
        if (auto* again = m_thumbBox->findChild<QWidget*>(focused))
            again->setFocus();
    }
}

void ProductMenuImageImportScreen::renderReview()
{
    const MenuImageImportController& c = *m_controller;
    const int rows = int(c.rows().size());
    const int valid = c.validRowCount();
    m_rowCount->setText(menuImportText(import_texts::productCount).arg(rows));
    m_validChip->setText(QStringLiteral("✓ ") + menuImportText(import_texts::validCount).arg(valid));
    // Rows that are not valid are counted as missing a name: with 5 rows of which 3 are valid, the
    // chips show 3 and 2. The second chip is hidden when the difference is 0.
    m_missingChip->setText(QStringLiteral("! ") + menuImportText(import_texts::missingNameCount).arg(rows - valid));
    m_missingChip->setVisible(rows > valid);
    m_addRow->setEnabled(!c.importing());
    m_progress->setVisible(c.importing());
    m_progress->setValue(c.importProgress());
    m_progressLabel->setVisible(c.importing());
    m_progressLabel->setText(menuImportText(import_texts::importing).arg(c.importProgress()));
    m_empty->setVisible(rows == 0);
    // Cards are replaced when the revision moves and otherwise just refreshed in place, so the
    // field being typed in survives changes that leave the revision alone, such as import
    // progress.
    if (m_shownRevision != c.rowsRevision())
        rebuildCards();
    for (MenuImageReviewCard* card : std::as_const(m_cards))
        card->refresh();
}

// Replaces the cards by new ones for the current rows, carrying over which rows were folded.
void ProductMenuImageImportScreen::rebuildCards()
{
    const MenuImageImportController& c = *m_controller;
    // Focus goes back to the control of the same name (the same row's button, say).
    QWidget* had = focusWidget();
    const QString focused = had && m_cardBox->isAncestorOf(had) ? had->objectName() : QString();
    m_shownRevision = c.rowsRevision();
    // An old card may be the sender of the click that led here, so it is deleted later. Until then
    // it must leave the layout and be hidden, or it would still be drawn among the new cards.
    for (MenuImageReviewCard* card : std::as_const(m_cards)) {
        m_cardLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // Tab order is chained by hand, starting from the add button and running through the cards
    // from top to bottom, because the new cards' fields would otherwise follow in order of
    // creation after the rest of the window.
    QWidget* previous = m_addRow;
    for (int i = 0; i < c.rows().size(); ++i) {
        const QString id = c.rows().at(i).id;
        // Folding is remembered by row id and not by position, so removing row 1 does not pass its
        // state on to the row that moves up. An id with no entry counts as expanded, so new rows
        // start open.
        auto* card = new MenuImageReviewCard(*m_controller, i, !m_collapsed.value(id, false), m_cardBox);
        card->onToggled = [this, id](bool expanded) { m_collapsed[id] = !expanded; };
        m_cardLayout->addWidget(card);
        m_cards.append(card);
        for (QWidget* child : card->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus) {
                setTabOrder(previous, child);
                previous = child;
            }
        }
    }
    // New cards have not seen a resize event yet, so they are given the current width here.
    arrangeCards();
    if (!focused.isEmpty()) {
        if (auto* again = m_cardBox->findChild<QWidget*>(focused); again && again->isVisibleTo(m_cardBox))
            again->setFocus();
        else
            m_addRow->setFocus();
    }
}

// Cards choose their layout by the width of the host window, not of the panel they sit in; without
// a parent the screen's own width stands in.
void ProductMenuImageImportScreen::arrangeCards()
{
    const int windowWidth = parentWidget() ? parentWidget()->width() : width();
    for (MenuImageReviewCard* card : std::as_const(m_cards))
        card->arrange(windowWidth);
}

void ProductMenuImageImportScreen::renderResult()
{
    const std::optional<MenuImageImportResult>& result = m_controller->result();
    // The result is optional; without one the labels keep what they showed.
    if (!result)
        return;
    const AppColors colours = AppThemeData::current().colors();
    const AppLocalizations& l10n = AppLocalizations::of();
    const TextPair* title = &import_texts::importPartial;
    QPixmap icon;
    // Zero imported is tested before equality, so 0 of 0 counts as failed and not as completed.
    // Otherwise 4 of 4 is completed, and 3 of 4 keeps the partial title chosen above.
    if (result->importedCount == 0) {
        title = &import_texts::importFailed;
        icon = GlyphIcon::pixmap(Glyph::close, m_look.error, 56);
    } else if (result->importedCount == result->totalCount) {
        title = &import_texts::importCompleted;
        icon = GlyphIcon::pixmap(Glyph::check, menuImportLegible(colours.success, m_look), 56);
    } else {
        icon = catalogueGlyphPixmap(CatalogueGlyph::error, menuImportLegible(colours.warning, m_look), 56);
    }
    m_resultIcon->setPixmap(icon);
    m_resultTitle->setText(l10n.text(*title));
    // The first arg() fills the imported count and the second the total, so translations must
    // number the two places in that order.
    QString summary = l10n.text(import_texts::importedSummary).arg(result->importedCount).arg(result->totalCount);
    if (!result->errors.isEmpty())
        summary += QStringLiteral("\n\n") + l10n.text(import_texts::errorCount).arg(result->errors.size());
    m_resultSummary->setText(summary);
    QStringList lines;
    // Errors are kept as stored lines and put into the current language here, at display time.
    for (const QString& line : result->errors)
        lines.append(QStringLiteral("• ") + MenuImageImportErrorMessages::displayStoredLine(l10n, line));
    m_errorHeading->setVisible(!result->errors.isEmpty());
    m_errorDetails->setVisible(!result->errors.isEmpty());
    m_errorDetails->setText(lines.join(QLatin1Char('\n')));
}

void ProductMenuImageImportScreen::openPreview(int index)
{
    // The index was captured when the tile was built, so it is checked against the list as it is
    // now.
    if (index < 0 || index >= m_controller->images().size())
        return;
    QWidget* window = parentWidget();
    auto* page = new MenuImagePreviewPage(window, m_controller->images().at(index));
    // Remembers where the keyboard was, so closing the preview returns there. The pointer turns
    // null if that widget is deleted in the meantime, for example by a rebuild of the tiles, and
    // the focus is then left alone.
    QPointer<QWidget> back(focusWidget());
    page->onClosed = [back] {
        if (back)
            back->setFocus();
    };
}

// --- Opening -----------------------------------------------------------------------------

QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget* host, ProviderContainer& container,
                                                                  QList<PickedMenuImage> images,
                                                                  std::shared_ptr<ImagePicker> picker)
{
    // Without a host there is no window to cover, so the call ends at once with the same empty
    // answer as a dismissal.
    if (!host)
        co_return std::nullopt;
    auto* screen = new ProductMenuImageImportScreen(host->window(), container, std::move(images), std::move(picker));
    // The answer is shared between the callback and this coroutine, so it does not depend on the
    // screen still existing when it is read. It starts empty, so closing without a call to
    // answer() reads as dismissed.
    auto answered = std::make_shared<std::optional<bool>>();
    screen->onAnswer = [answered](std::optional<bool> value) { *answered = value; };
    // The callback is in place before the wait begins. The awaited result is ignored, because its
    // bool cannot tell a dismissal from an import that added nothing.
    auto closing = productFormAnswer(screen);
    co_await closing;
    co_return *answered;
}

}  // namespace brix
