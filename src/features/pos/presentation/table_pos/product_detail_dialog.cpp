/*
 * Builds the window in which a product's size, toppings, discounts, note and quantity are chosen,
 * and answers with an order line, a removal or nothing. The choices live in a
 * ProductDetailDialogState: widget handlers call it, its changed signal leads to render, and
 * render writes the resulting texts and highlights back to the widgets. The discount section is
 * the one part rebuilt later, each time a reading of the list reports back. Placement is separate:
 * placeCard derives the card's rectangle from the window size, the sheet factor and the keyboard
 * lift. The openers at the end wait for the dialog and turn its stored answer into their result.
 */
#include "features/pos/presentation/table_pos/product_detail_dialog.h"

#include "common_widgets/load_failure.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/custom_price_dialog.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"
#include "features/pos/presentation/table_pos/product_detail_texts.h"
#include "features/pos/presentation/table_pos/product_detail_widgets.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QInputMethod>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

constexpr TextPair kProductDetailDiscountHeading{"Giảm giá", "Discount"};
constexpr TextPair kProductDetailDiscountLoadFailed{"Không tải được danh sách giảm giá.", "Could not load the discount list."};
// Shown both when there is no discount source at all and when a list was read and is empty.
constexpr TextPair kProductDetailNoDiscounts{"Chưa có mã giảm giá đang hoạt động.", "No active discount codes."};

// The release threshold: letting go of the handle with the sheet factor at 0.40 closes the dialog,
// at 0.50 the sheet stays there. The drag itself may go below this, down to the lower limit that
// follows.
constexpr double kProductDetailSheetMin = 0.45;
constexpr double kProductDetailSheetMax = 0.96;
// Dragged this far down the sheet is let go of: closed without a result.
constexpr double kProductDetailSheetDismiss = 0.3;

}  // namespace

// Pointers to the widgets that are touched again after being built. The widgets belong to their Qt
// parents, not to this struct. Each card is paired with its own copy of the unit, topping or
// discount it stands for, so render can refill it without looking the data up.
struct ProductDetailDialog::Ui {
    // Stays null unless the card is a bottom sheet, so placeCard checks it before adding its
    // height.
    QWidget* handle = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* bodyLayout = nullptr;
    QLabel* basePrice = nullptr;
    QList<QPair<ProductDetailCard*, PosProductUnit>> unitCards;
    ProductDetailCard* customCard = nullptr;
    QList<QPair<ProductDetailCard*, PosToppingOption>> toppingCards;
    QWidget* discountBox = nullptr;
    QVBoxLayout* discountLayout = nullptr;
    QList<QPair<ProductDetailCard*, PosDiscount>> discountCards;
    QPlainTextEdit* note = nullptr;
    QWidget* bar = nullptr;
    QLineEdit* quantity = nullptr;
    // Created near the end of buildBody; while it is null the body is not complete and render must
    // not run.
    ProductDetailActionButton* save = nullptr;
};

// The order of steps matters: the state exists first, the discount list's signal is connected
// before buildBody can start a load, and changed is connected only once the widgets render writes
// to exist.
ProductDetailDialog::ProductDetailDialog(PosProduct product, std::optional<PosOrderItem> initialItem, bool allowDelete,
                                         std::shared_ptr<TablePosDiscountSource> discounts, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      m_state(std::make_unique<ProductDetailDialogState>(std::move(product), std::move(initialItem), allowDelete,
                                                         std::move(discounts))),
      m_ui(new Ui)
{
    setObjectName(QStringLiteral("productDetailDialog"));
    setWindowTitle(m_state->product().productName);
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    QWidget* host = parent ? parent->window() : nullptr;
    // Without a parent window there is nothing to cover, so the layout is worked out for a 1366 x
    // 800 area.
    const QSize hostSize = host ? host->size() : QSize(1366, 800);
    m_spec = ProductDetailLayoutSpec::of(PosViewport::fromSize(hostSize), hostSize.width());
    m_sheetFactor = m_spec.sheetInitialFactor;
    // The dialog covers the window: the dimmed rest of it closes the dialog when tapped.
    if (host)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), hostSize));
    else
        resize(hostSize);

    m_card = new QFrame(this);
    m_card->setObjectName(isBottomSheet() ? QStringLiteral("productDetailSheet") : QStringLiteral("productDetailCard"));
    // An answer given at once arrives while the body is still being built; the constructor renders.
    connect(&m_state->discountList(), &ProductDetailDiscountList::read, this, [this](bool failed) {
        buildDiscountSection(failed);
        // Guards against a list answered during buildBody: the section is rebuilt, but render
        // would use widgets that do not exist yet.
        if (!m_ui->save)
            return;
        render();
        placeCard();
    });
    buildBody();
    connect(m_state.get(), &ProductDetailDialogState::changed, this, &ProductDetailDialog::render);
    render();
    placeCard();

    // Moves m_keyboardLift step by step and places the card again at each step, so the card glides
    // clear of the on-screen keyboard. It must exist before the keyboard signals below are
    // connected, since setKeyboardInset uses it unchecked.
    m_liftAnimation = new QVariantAnimation(this);
    m_liftAnimation->setDuration(180);
    m_liftAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_liftAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_keyboardLift = value.toInt();
        placeCard();
    });
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    // Turns the keyboard's state into one inset: its height rounded up, so 300.2 becomes 301, or 0
    // when it is hidden or its rectangle is not valid.
    const auto followKeyboard = [this, inputMethod] {
        const QRectF keyboard = inputMethod->keyboardRectangle();
        setKeyboardInset(inputMethod->isVisible() && keyboard.isValid() ? int(std::ceil(keyboard.height())) : 0);
    };
    // Both signals are followed, because the keyboard can be hidden or shown without its rectangle
    // changing. When both fire for one change, setKeyboardInset ignores the repeated value.
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, followKeyboard);
    connect(inputMethod, &QInputMethod::visibleChanged, this, followKeyboard);

    // Queued, so the recalculation starts from the event loop after the constructor has returned
    // and not while the dialog is still being set up.
    if (m_state->needsInitialDiscountRecalculation()) {
        QPointer<ProductDetailDialog> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard)
                    async::detach(guard->m_state->recalculateLineDiscount(), QStringLiteral("ProductDetailDialog discount"));
            },
            Qt::QueuedConnection);
    }
}

ProductDetailDialog::~ProductDetailDialog()
{
    // Hiding in QDialog's destructor takes the focus from the quantity field, whose
    // handlers must not reach the state destroyed before it.
    if (m_ui->quantity)
        disconnect(m_ui->quantity, nullptr, this, nullptr);
    if (m_ui->note)
        disconnect(m_ui->note, nullptr, this, nullptr);
    // Frees only the struct of pointers. The null is what placeCard, showEvent, keyPressEvent and
    // eventFilter test before they use a widget.
    delete m_ui;
    m_ui = nullptr;
}

// Creates the widgets from top to bottom and connects them to the state, but leaves prices, card
// contents and the save label empty for render. The product is read from the state, because the
// constructor's argument has been moved into it.
void ProductDetailDialog::buildBody()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const ProductDetailLayoutSpec& spec = m_spec;
    auto& ui = *m_ui;
    const PosProduct& product = m_state->product();
    const auto& l10n = AppLocalizations::of();
    const bool desktop = !spec.isCompactLayout();
    const int smallGap = desktop ? 10 : 8;
    const int titleGap = desktop ? 14 : 12;

    // A bottom sheet rounds its upper corners only, since its lower edge lies on the window's
    // edge. The centred card uses the content's bottom padding as the radius of all four corners.
    const int radius = isBottomSheet() ? 16 : spec.contentPaddingBottom;
    m_card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-top-left-radius: %3px; border-top-right-radius: %3px; "
                       "border-bottom-left-radius: %4px; border-bottom-right-radius: %4px; }"
                       "#productDetailBody { background: transparent; }"
                       "#productDetailBar { background: %2; border-top: 1px solid %5; "
                       "border-bottom-left-radius: %4px; border-bottom-right-radius: %4px; }")
            .arg(m_card->objectName(), QtThemeStyle::css(c.surface))
            .arg(radius)
            .arg(isBottomSheet() ? 0 : radius)
            .arg(QtThemeStyle::css(c.borderVariant)));
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    if (isBottomSheet()) {
        // The handle stays above the scrolling body so that the sheet can always be dragged.
        ui.handle = new QWidget(m_card);
        ui.handle->setObjectName(QStringLiteral("productDetailDragHandle"));
        // Top margin, grip and bottom margin: 28 pixels, which must match the layout margins and
        // the grip's size below.
        ui.handle->setFixedHeight(12 + 4 + 12);
        ui.handle->setCursor(Qt::SizeVerCursor);
        // The handle has no class of its own; its mouse events are dealt with in eventFilter.
        ui.handle->installEventFilter(this);
        auto* handleLayout = new QVBoxLayout(ui.handle);
        handleLayout->setContentsMargins(0, 12, 0, 12);
        auto* grip = new QFrame(ui.handle);
        grip->setObjectName(QStringLiteral("productDetailDragGrip"));
        grip->setFixedSize(40, 4);
        // Presses on the grip pass through to the handle, the only widget the event filter
        // watches; otherwise a drag begun on the grip would not arrive there.
        grip->setAttribute(Qt::WA_TransparentForMouseEvents);
        grip->setStyleSheet(QStringLiteral("#productDetailDragGrip { background: %1; border-radius: 2px; }")
                                .arg(QtThemeStyle::css(c.borderVariant)));
        handleLayout->addWidget(grip, 0, Qt::AlignHCenter);
        cardLayout->addWidget(ui.handle);
    }

    ui.scroll = new QScrollArea(m_card);
    ui.scroll->setObjectName(QStringLiteral("productDetailScroll"));
    ui.scroll->setWidgetResizable(true);
    ui.scroll->setFrameShape(QFrame::NoFrame);
    ui.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the transparent body this lets the card's own background show through.
    ui.scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because QScrollArea::setWidget takes ownership of it.
    ui.body = new QWidget();
    ui.body->setObjectName(QStringLiteral("productDetailBody"));
    ui.bodyLayout = new QVBoxLayout(ui.body);
    // No top padding on a sheet, as the drag handle above already brings 12 pixels of space.
    ui.bodyLayout->setContentsMargins(spec.contentPaddingH, isBottomSheet() ? 0 : spec.contentPaddingTop,
                                      spec.contentPaddingH, spec.contentPaddingBottom);
    ui.bodyLayout->setSpacing(0);
    ui.scroll->setWidget(ui.body);
    cardLayout->addWidget(ui.scroll, 1);

    // Header: name and base price, delete, close.
    auto* header = new QHBoxLayout();
    header->setSpacing(4);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(smallGap);
    auto* title = new QLabel(product.productName, ui.body);
    title->setObjectName(QStringLiteral("productDetailTitle"));
    title->setWordWrap(true);
    applyTextStyle(title, theme.typo().headlineSmall.withSize(spec.productTitleSize).withWeight(800).withColor(c.textPrimary));
    ui.basePrice = new QLabel(ui.body);
    ui.basePrice->setObjectName(QStringLiteral("productDetailBasePrice"));
    applyTextStyle(ui.basePrice, theme.typo().bodyMedium.withSize(spec.productPriceSize).withColor(c.textSecondary));
    titles->addWidget(title);
    titles->addWidget(ui.basePrice);
    header->addLayout(titles, 1);
    const int closeIcon = desktop ? 24 : 22;
    // Only offered when the opener allows removal; deleteSelection checks the same flag again.
    if (m_state->allowDelete()) {
        auto* remove = new QToolButton(ui.body);
        remove->setObjectName(QStringLiteral("productDetailDeleteButton"));
        remove->setToolTip(QString::fromUtf8("Xóa món"));
        remove->setIcon(productDetailDeleteIcon(c.error, closeIcon));
        remove->setIconSize(QSize(closeIcon, closeIcon));
        remove->setAutoRaise(true);
        remove->setFixedSize(closeIcon + 16, closeIcon + 16);
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QToolButton::clicked, this, &ProductDetailDialog::deleteSelection);
        header->addWidget(remove, 0, Qt::AlignTop);
    }
    auto* close = new QToolButton(ui.body);
    close->setObjectName(QStringLiteral("productDetailCloseButton"));
    close->setText(QString::fromUtf8("✕"));
    close->setToolTip(QString::fromUtf8("Đóng"));
    close->setAutoRaise(true);
    close->setFixedSize(closeIcon + 16, closeIcon + 16);
    close->setCursor(Qt::PointingHandCursor);
    applyTextStyle(close, theme.typo().titleMedium.withSize(closeIcon - 4).withColor(c.textSecondary));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    ui.bodyLayout->addLayout(header);

    // Sizes.
    ui.bodyLayout->addSpacing(titleGap);
    ui.bodyLayout->addWidget(productDetailSectionTitle(QString::fromUtf8("Chọn size"), spec, ui.body));
    ui.bodyLayout->addSpacing(smallGap);
    auto* sizes = new QGridLayout();
    sizes->setSpacing(spec.gap);
    // Runs on past the units so that the custom price card takes the next free cell. With 4 units
    // in 3 columns that is cell 4: row 1, column 1.
    int cell = 0;
    for (int i = 0; i < product.units.size(); ++i, ++cell) {
        auto* card = new ProductDetailCard(ProductDetailCard::Kind::Size, spec, ui.body);
        card->setObjectName(QStringLiteral("productDetailUnit_%1").arg(i));
        // Copied so that the click handler carries its own unit and does not refer to this loop's
        // variables.
        const PosProductUnit unit = product.units.at(i);
        connect(card, &QAbstractButton::clicked, this, [this, unit] { m_state->selectUnit(unit); });
        sizes->addWidget(card, cell / spec.unitColumns, cell % spec.unitColumns);
        ui.unitCards.append({card, unit});
    }
    ui.customCard = new ProductDetailCard(ProductDetailCard::Kind::Size, spec, ui.body);
    ui.customCard->setObjectName(QStringLiteral("productDetailCustomPrice"));
    connect(ui.customCard, &QAbstractButton::clicked, this,
            [this] { async::detach(openCustomPricePicker(), QStringLiteral("ProductDetailDialog custom price")); });
    sizes->addWidget(ui.customCard, cell / spec.unitColumns, cell % spec.unitColumns);
    // Equal stretch keeps the columns the same width even when there are fewer cards than columns.
    for (int column = 0; column < spec.unitColumns; ++column)
        sizes->setColumnStretch(column, 1);
    ui.bodyLayout->addLayout(sizes);

    // Toppings: groups with options, two cards to a row.
    const QList<ProductDetailToppingGroup> groups = ProductDetailTexts(*m_state).toppingGroups();
    // With no groups to offer, the heading is left out as well.
    if (!groups.isEmpty()) {
        ui.bodyLayout->addSpacing(titleGap);
        ui.bodyLayout->addWidget(productDetailSectionTitle(QString::fromUtf8("Chọn topping"), spec, ui.body));
        for (const ProductDetailToppingGroup& group : groups) {
            ui.bodyLayout->addSpacing(smallGap);
            auto* name = new QLabel(group.name, ui.body);
            applyTextStyle(name, theme.typo().titleSmall.withSize(spec.bodySize + 1).withWeight(600).withColor(c.textPrimary));
            ui.bodyLayout->addWidget(name);
            ui.bodyLayout->addSpacing(smallGap - 2);
            auto* grid = new QGridLayout();
            grid->setSpacing(spec.gap);
            for (int i = 0; i < group.options.size(); ++i) {
                const PosToppingOption& option = group.options.at(i);
                auto* card = new ProductDetailCard(ProductDetailCard::Kind::Choice, spec, ui.body);
                card->setObjectName(QStringLiteral("productDetailTopping_") + option.optionId);
                QToolButton* minus = card->addMinusButton(QStringLiteral("productDetailToppingMinus_") + option.optionId);
                applyTextStyle(minus, theme.typo().titleSmall.withColor(c.primary));
                // A tap on the card adds one of the topping and the minus button inside it takes
                // one away. The handlers keep the id by value, since the option is only a
                // reference into a local list.
                connect(card, &QAbstractButton::clicked, this, [this, id = option.optionId] { m_state->increaseTopping(id); });
                connect(minus, &QToolButton::clicked, this, [this, id = option.optionId] { m_state->decreaseTopping(id); });
                grid->addWidget(card, i / 2, i % 2);
                ui.toppingCards.append({card, option});
            }
            // Both columns stretch equally, so a single card in the last row keeps half the width.
            grid->setColumnStretch(0, 1);
            grid->setColumnStretch(1, 1);
            ui.bodyLayout->addLayout(grid);
        }
    }

    // Discounts.
    ui.bodyLayout->addSpacing(spec.sectionGap + titleGap - smallGap);
    ui.bodyLayout->addWidget(productDetailSectionTitle(l10n.text(kProductDetailDiscountHeading), spec, ui.body));
    ui.bodyLayout->addSpacing(spec.gap);
    ui.discountBox = new QWidget(ui.body);
    ui.discountBox->setObjectName(QStringLiteral("productDetailDiscounts"));
    ui.discountLayout = new QVBoxLayout(ui.discountBox);
    ui.discountLayout->setContentsMargins(0, 0, 0, 0);
    ui.bodyLayout->addWidget(ui.discountBox);
    // The save button does not exist yet here. If the list is answered during this call, the read
    // handler builds the section and stops before rendering.
    buildDiscountSection();

    // Note.
    ui.bodyLayout->addSpacing(titleGap);
    ui.bodyLayout->addWidget(productDetailSectionTitle(QString::fromUtf8("Ghi chú"), spec, ui.body));
    ui.bodyLayout->addSpacing(spec.gap);
    ui.note = new QPlainTextEdit(ui.body);
    ui.note->setObjectName(QStringLiteral("productDetailNote"));
    ui.note->setPlaceholderText(QString::fromUtf8("VD: ít đá, ít đường..."));
    // Tab moves on to the next field instead of entering a tab character in the note.
    ui.note->setTabChangesFocus(true);
    // Set before textChanged is connected, so loading the existing note does not write it back to
    // the state.
    ui.note->setPlainText(m_state->note());
    ui.note->setFont(QtThemeStyle::font(theme.typo().bodyMedium.withSize(spec.bodySize)));
    const int padV = desktop ? 12 : 10;
    const int padH = desktop ? 14 : 12;
    ui.note->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1.5px solid %3; border-radius: %4px; "
                       "padding: %5px %6px; } QPlainTextEdit:focus { border-color: %7; }")
            .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.border))
            .arg(spec.sectionGap)
            .arg(padV - 4)
            .arg(padH - 4)
            .arg(QtThemeStyle::css(c.primary)));
    const int lineHeight = QFontMetrics(ui.note->font()).lineSpacing();
    // Vertical padding plus 4: 28 pixels on the roomy layout, 24 on the compact one. With 20-pixel
    // lines the roomy limit of six lines comes to 6 * 20 + 28 = 148 pixels.
    const int chrome = 2 * padV + 4;
    ui.note->setMinimumHeight(spec.noteMinLines * lineHeight + chrome);
    ui.note->setMaximumHeight(6 * lineHeight + chrome);
    // Copies each edit to the state and fixes the height to the current number of lines. The first
    // edit thereby replaces the minimum and maximum set above with one exact height.
    connect(ui.note, &QPlainTextEdit::textChanged, this, [this] {
        m_state->setNote(m_ui->note->toPlainText());
        // Grows with its lines up to six.
        const int lines = std::clamp(int(m_ui->note->document()->lineCount()), m_spec.noteMinLines, 6);
        const int lineHeight = QFontMetrics(m_ui->note->font()).lineSpacing();
        // The same sum as when the field was built; change both together, or the field jumps at
        // the first keystroke.
        const int chrome = 2 * (m_spec.isCompactLayout() ? 10 : 12) + 4;
        m_ui->note->setFixedHeight(lines * lineHeight + chrome);
    });
    ui.bodyLayout->addWidget(ui.note);
    ui.bodyLayout->addStretch(1);

    // Bottom bar: quantity and the action.
    ui.bar = new QWidget(m_card);
    ui.bar->setObjectName(QStringLiteral("productDetailBar"));
    ui.bar->setAttribute(Qt::WA_StyledBackground, true);
    const int barPadH = spec.contentPaddingH;
    const bool tablet = spec.device == PosDeviceType::tablet;
    // A tablet has quantity and button side by side; the other devices stack them. The casts give
    // both branches one common type.
    QBoxLayout* barLayout = tablet ? static_cast<QBoxLayout*>(new QHBoxLayout(ui.bar))
                                   : static_cast<QBoxLayout*>(new QVBoxLayout(ui.bar));
    barLayout->setContentsMargins(barPadH, spec.sectionGap, barPadH, desktop ? 14 : 12);
    barLayout->setSpacing(tablet ? 12 : (desktop ? 10 : 8));
    auto* qtyRow = new QHBoxLayout();
    qtyRow->setSpacing(desktop ? 12 : 8);
    auto* qtyLabel = new QLabel(QString::fromUtf8("Số lượng"), ui.bar);
    applyTextStyle(qtyLabel, theme.typo().titleSmall.withSize(spec.sectionTitleSize - 1).withWeight(600).withColor(c.textPrimary));
    const QString qtyButtonStyle =
        QStringLiteral("QToolButton { background: %1; color: %2; border: 1.5px solid %3; border-radius: %4px; }"
                       "QToolButton:hover { border-color: %5; } QToolButton:focus { border: 2px solid %5; }")
            .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.border))
            .arg(desktop ? 14 : 12)
            .arg(QtThemeStyle::css(c.primary));
    const auto makeQtyButton = [&](const QString& name, const QString& text) {
        auto* button = new QToolButton(ui.bar);
        button->setObjectName(name);
        button->setText(text);
        button->setFixedSize(spec.qtyButtonSize, spec.qtyButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        // Lets a click take the focus too. That moves it out of the quantity field, which then
        // reports its editing as finished.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet(qtyButtonStyle);
        button->setFont(QtThemeStyle::font(theme.typo().titleLarge.withSize(desktop ? 22 : 20)));
        return button;
    };
    QToolButton* minus = makeQtyButton(QStringLiteral("productDetailQtyMinus"), QString::fromUtf8("−"));
    QToolButton* plus = makeQtyButton(QStringLiteral("productDetailQtyPlus"), QStringLiteral("+"));
    ui.quantity = new QLineEdit(ui.bar);
    ui.quantity->setObjectName(QStringLiteral("productDetailQty"));
    ui.quantity->setAlignment(Qt::AlignCenter);
    ui.quantity->setFixedSize(spec.qtyBoxWidth, spec.qtyButtonSize);
    // Limits the characters, not the number: up to eight digits, commas and dots, so an empty
    // field or "1,,2" passes. Making a quantity of the text is left to the state.
    ui.quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d,\\.]{0,8}")), ui.quantity));
    ui.quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui.quantity->setFont(QtThemeStyle::font(theme.typo().titleMedium.withSize(spec.qtyDisplaySize).withWeight(700)));
    ui.quantity->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1.5px solid %3; border-radius: %4px; }"
                       "QLineEdit:focus { border-color: %5; }")
            .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.border))
            .arg(desktop ? 14 : 12)
            .arg(QtThemeStyle::css(c.primary)));
    connect(minus, &QToolButton::clicked, this, [this] { m_state->stepQuantity(-1); });
    connect(plus, &QToolButton::clicked, this, [this] { m_state->stepQuantity(1); });
    // textEdited fires for the user's typing only, not for setText. The flag covers the state's
    // call so that a render caused by it does not rewrite the text under the cursor.
    connect(ui.quantity, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typingQuantity = true;
        m_state->typeQuantity(text);
        m_typingQuantity = false;
    });
    // Fires on Enter or when the field loses focus. The typing flag is off by now, so a render may
    // replace what was typed with the state's own text.
    connect(ui.quantity, &QLineEdit::editingFinished, this, [this] { m_state->finishQuantity(m_ui->quantity->text()); });
    qtyRow->addWidget(qtyLabel);
    qtyRow->addStretch(1);
    qtyRow->addWidget(minus);
    qtyRow->addWidget(ui.quantity);
    qtyRow->addWidget(plus);
    ui.save = new ProductDetailActionButton(spec, ui.bar);
    ui.save->setObjectName(QStringLiteral("productDetailSave"));
    connect(ui.save, &QAbstractButton::clicked, this,
            [this] { async::detach(saveSelection(), QStringLiteral("ProductDetailDialog save")); });
    if (tablet) {
        barLayout->addLayout(qtyRow, 1);
        // Between 200 and 260 pixels, the quantity row takes the remaining width.
        ui.save->setMinimumWidth(200);
        ui.save->setMaximumWidth(260);
        barLayout->addWidget(ui.save);
    } else {
        barLayout->addLayout(qtyRow);
        barLayout->addWidget(ui.save);
    }
    cardLayout->addWidget(ui.bar);
}

// Picks one of several contents: a status text when there is no source or the list is empty, the
// failure with a retry, a progress ring while the first list is read, or the cards. It also starts
// the loads itself; their outcome comes back through the read signal, which calls this method
// again with loadFailed set accordingly.
void ProductDetailDialog::buildDiscountSection(bool loadFailed)
{
    auto& ui = *m_ui;
    while (QLayoutItem* item = ui.discountLayout->takeAt(0)) {
        // Deferred, because Retry's click handler calls this method while that button still sits
        // inside the section; deleting it at once would destroy the sender during its own signal.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        else if (QLayout* layout = item->layout())
            layout->deleteLater();
        delete item;
    }
    // render goes through this list, so the previous cards have to leave it before new ones are
    // added.
    ui.discountCards.clear();
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const auto& l10n = AppLocalizations::of();
    const auto statusLabel = [&](const QString& text) {
        auto* label = new QLabel(text, ui.discountBox);
        label->setObjectName(QStringLiteral("productDetailDiscountStatus"));
        label->setWordWrap(true);
        applyTextStyle(label, theme.typo().bodyMedium.withSize(m_spec.bodySize).withColor(c.textSecondary));
        ui.discountLayout->addWidget(label);
    };
    // No value means that no list has been read yet, while an empty list means it was read and
    // holds no discounts. The two lead to different contents below.
    const std::optional<QList<PosDiscount>> loaded = m_state->discountList().held();
    if (!m_state->discountList().hasSource()) {
        statusLabel(l10n.text(kProductDetailNoDiscounts));
        return;
    }
    if (loadFailed) {
        // A failed load is no "no discounts": what failed, in the shop's words, and a retry;
        // an earlier list still held stays below it.
        statusLabel(l10n.text(kProductDetailDiscountLoadFailed));
        auto* holder = new QWidget(ui.discountBox);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto* reason = new QLabel(describeLoadFailure(m_state->discountList().failure(), QStringLiteral("ProductDetailDialog")).message,
                                  holder);
        reason->setObjectName(QStringLiteral("productDetailDiscountFailure"));
        reason->setWordWrap(true);
        applyTextStyle(reason, theme.typo().bodySmall.withColor(c.textSecondary));
        auto* retry = new QPushButton(l10n.text(kLoadFailureRetry), holder);
        retry->setObjectName(QStringLiteral("productDetailDiscountRetry"));
        retry->setProperty("variant", QStringLiteral("text"));
        // Enter on this button therefore goes to the dialog, which saves; Space or a click
        // retries.
        retry->setAutoDefault(false);
        retry->setFocusPolicy(Qt::StrongFocus);
        // Called without the failure flag, so the section shows what is held or a ring, and a load
        // is started by the branches below.
        connect(retry, &QPushButton::clicked, this, [this] { buildDiscountSection(); });
        row->addWidget(reason, 1);
        row->addWidget(retry);
        ui.discountLayout->addWidget(holder);
        // With an earlier list at hand the method goes on, so its cards appear under the failure.
        if (!loaded)
            return;
    } else if (loaded && m_state->discountList().stale()) {
        // The list held is being read again (or its last reading failed): wait for that reading.
        async::detach(m_state->discountList().load(), QStringLiteral("ProductDetailDialog discounts"));
    }
    if (!loaded) {
        auto* ring = new ProgressRing(20, 2.5, ui.discountBox);
        ring->setObjectName(QStringLiteral("productDetailDiscountProgress"));
        ring->setColor(c.primary);
        ui.discountLayout->addWidget(ring, 0, Qt::AlignLeft);
        // Comes after the ring is in place: an answer given at once re-enters this method from
        // within this line, and that inner call takes the ring out again. Nothing may follow here
        // but the return.
        async::detach(m_state->discountList().load(), QStringLiteral("ProductDetailDialog discounts"));
        return;
    }
    if (loaded->isEmpty()) {
        statusLabel(l10n.text(kProductDetailNoDiscounts));
        return;
    }
    auto* grid = new QGridLayout();
    grid->setSpacing(m_spec.gap);
    for (int i = 0; i < loaded->size(); ++i) {
        const PosDiscount& discount = loaded->at(i);
        auto* card = new ProductDetailCard(ProductDetailCard::Kind::Choice, m_spec, ui.discountBox);
        card->setObjectName(QStringLiteral("productDetailDiscount_") + discount.id);
        connect(card, &QAbstractButton::clicked, this, [this, id = discount.id] { m_state->toggleDiscount(id); });
        // Two cards to a row: the third discount (i = 2) lands in row 1, column 0.
        grid->addWidget(card, i / 2, i % 2);
        ui.discountCards.append({card, discount});
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    ui.discountLayout->addLayout(grid);
}

// Copies the state's current texts and highlights to the widgets and changes nothing in the state,
// so it can be repeated at will. It needs the complete body, as it uses the widgets without
// checking them.
void ProductDetailDialog::render()
{
    auto& ui = *m_ui;
    const ProductDetailTexts texts(*m_state);
    ui.basePrice->setText(texts.basePriceText());
    const auto show = [](ProductDetailCard* card, const ProductDetailCardContent& content) {
        card->setContent(content.title, content.secondary, content.highlighted);
    };
    for (const auto& [card, unit] : ui.unitCards)
        show(card, texts.unitCard(unit));
    show(ui.customCard, texts.customPriceCard());
    for (const auto& [card, option] : ui.toppingCards)
        show(card, texts.toppingCard(option));
    for (const auto& [card, discount] : ui.discountCards)
        show(card, texts.discountCard(discount));
    // Left alone during typing, and otherwise written only when different, since setText moves the
    // cursor. setText does not emit textEdited, so this does not loop back into the state.
    if (!m_typingQuantity && ui.quantity->text() != m_state->quantityText())
        ui.quantity->setText(m_state->quantityText());
    ui.save->setContent(texts.saveLabel(), texts.struckTotalText(), texts.totalText());
}

// Asks for an amount in a second dialog over this one, starting from the price the state proposes.
QCoro::Task<> ProductDetailDialog::openCustomPricePicker()
{
    QPointer<ProductDetailDialog> guard(this);
    auto asking = showTablePosCustomPriceDialog(this, m_state->product().productName, m_state->customPriceStart());
    const std::optional<double> amount = co_await asking;
    // Without an amount the present size choice stays; and this dialog may have been destroyed
    // while the question was open.
    if (!guard || !amount)
        co_return;
    m_state->selectCustomPrice(*amount);
}

// Waits for the state to produce the finished line and closes the dialog with it. Both the save
// button and Enter come here.
QCoro::Task<> ProductDetailDialog::saveSelection()
{
    QPointer<ProductDetailDialog> guard(this);
    // The text in the field is handed over first, so the saved line is based on what the cashier
    // sees there.
    m_state->setQuantityText(m_ui->quantity->text());
    try {
        auto saving = m_state->save();
        PosOrderItem line = co_await saving;
        // The dialog may have been closed or destroyed during the wait. A line arriving after that
        // is dropped, so closing is not turned into a save.
        if (!guard || !isVisible())
            co_return;
        // Stored before accept(), because the opener reads it as soon as the dialog reports
        // acceptance.
        m_saved = std::move(line);
        accept();
    } catch (const std::exception&) {
        // Closed while the discount was being recomputed: nothing to answer.
    }
}

// Closes as accepted with no line stored. The removed flag is how the edit opener tells this from
// a save.
void ProductDetailDialog::deleteSelection()
{
    if (!m_state->allowDelete())
        return;
    m_removed = true;
    accept();
}

// ---------------------------------------------------------------- placement and input

void ProductDetailDialog::setKeyboardInset(int inset)
{
    // A negative inset counts as 0, and an unchanged one returns early so that a running animation
    // is not restarted.
    inset = std::max(0, inset);
    if (inset == m_keyboardInset)
        return;
    m_keyboardInset = inset;
    m_liftAnimation->stop();
    // Starts from the lift the card has now, not from the previous target. If the keyboard goes
    // away halfway up, the card turns round from there without a jump.
    m_liftAnimation->setStartValue(m_keyboardLift);
    m_liftAnimation->setEndValue(inset);
    m_liftAnimation->start();
}

// The one place that sets the card's geometry; resizing, showing, dragging, a new discount list
// and the keyboard lift all end here, and it can be called at any time after construction.
void ProductDetailDialog::placeCard()
{
    if (!m_ui)
        return;
    // The keyboard takes the bottom of the window: the card lies in what is left.
    const QSize area(width(), std::max(0, height() - m_keyboardLift));
    auto& ui = *m_ui;
    // The height at which nothing needs scrolling. Only the centred card uses it; a sheet follows
    // its factor.
    const int contentHeight = ui.body->sizeHint().height() + ui.bar->sizeHint().height() +
                              (ui.handle ? ui.handle->height() : 0);
    if (isBottomSheet()) {
        // Attached to the lower edge of the free area: with 800 pixels free and a factor of 0.5
        // the sheet is 400 high and starts at y = 400.
        const int height = int(area.height() * m_sheetFactor);
        m_card->setGeometry(0, area.height() - height, area.width(), height);
    } else {
        const int width = std::min(m_spec.dialogMaxWidth, area.width() - 2 * m_spec.dialogInsetH);
        // The smaller of two limits. For example, a factor of 0.9 and insets of 24 in an 800-pixel
        // area give min(720, 752) = 720; content taller than that scrolls while the bottom bar
        // stays visible.
        const int maxHeight = std::min(int(area.height() * m_spec.dialogMaxHeightFactor), area.height() - 2 * m_spec.dialogInsetV);
        const int height = std::min(contentHeight, maxHeight);
        m_card->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    }
}

void ProductDetailDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

// Places the card once more, as the size hints it depends on can change when the widgets are
// shown.
void ProductDetailDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeCard();
    // Only when no child holds the focus yet, so showing the dialog again does not pull it away
    // from a field in use.
    if (m_ui && (!focusWidget() || focusWidget() == this)) {
        // The chosen size takes the focus, so the focus ring marks the selection.
        QWidget* chosen = m_ui->customCard;
        // The custom price card remains the choice when no unit is highlighted.
        for (const auto& [card, unit] : m_ui->unitCards) {
            if (card->isHighlighted())
                chosen = card;
        }
        chosen->setFocus();
    }
}

// Dims the whole window area at 45 % opacity. The dialog's own background is translucent, so the
// window below shows through, and the card is a child painted on top.
void ProductDetailDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.45f);
    painter.fillRect(rect(), scrim);
}

// Enter saves from anywhere but the note, where it belongs to the text. Other keys go to QDialog,
// whose Esc rejects.
void ProductDetailDialog::keyPressEvent(QKeyEvent* event)
{
    if (m_ui && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_ui->note) {
        async::detach(saveSelection(), QStringLiteral("ProductDetailDialog save"));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Presses that the card's children do not accept also travel up to here, so the position has to be
// checked before closing.
void ProductDetailDialog::mousePressEvent(QMouseEvent* event)
{
    // A tap on the dimmed window beside the card closes without a result.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

// Handles the three steps of a drag on the sheet's handle and consumes them. m_dragStartY holds a
// value exactly while a drag is under way, so moves without a press change nothing.
bool ProductDetailDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_ui || watched != m_ui->handle)
        return QDialog::eventFilter(watched, event);
    // Dragging the handle resizes the sheet; far enough down it closes.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Screen coordinates, because the handle moves along with the sheet and positions relative
        // to it would shift during the drag.
        m_dragStartY = int(mouse->globalPosition().y());
        m_dragStartFactor = m_sheetFactor;
        return true;
    case QEvent::MouseMove:
        if (m_dragStartY && height() > 0) {
            // The distance as a share of the window height, upwards being positive. From a factor
            // of 0.6 in an 800-pixel window, 160 pixels down give 0.6 - 0.2 = 0.4, and a release
            // there closes the sheet.
            const double raw = m_dragStartFactor + (*m_dragStartY - mouse->globalPosition().y()) / height();
            // The lower limit lies below the release threshold on purpose: the sheet can visibly
            // sink under 0.45 before it is let go.
            m_sheetFactor = std::clamp(raw, kProductDetailSheetDismiss, kProductDetailSheetMax);
            placeCard();
            update();
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragStartY) {
            m_dragStartY.reset();
            // Closes without a result, like the cross; from the threshold upwards the sheet keeps
            // the height it was dragged to.
            if (m_sheetFactor < kProductDetailSheetMin) {
                reject();
            } else {
                placeCard();
                update();
            }
        }
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------- openers

QCoro::Task<std::optional<PosOrderItem>> showProductDetailDialog(QWidget* parent, PosProduct product,
                                                                 std::shared_ptr<TablePosDiscountSource> discounts)
{
    // Opened for a new line: no initial item and no delete button. The QPointer notices if the
    // parent destroys the dialog during the wait; the answer is then empty.
    QPointer<ProductDetailDialog> dialog =
        new ProductDetailDialog(std::move(product), std::nullopt, false, std::move(discounts), parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<PosOrderItem> line;
    if (dialog) {
        // The line is copied out before the deletion is scheduled; a dialog closed without saving
        // leaves the result empty.
        if (accepted)
            line = dialog->savedLine();
        dialog->deleteLater();
    }
    co_return line;
}

// Opens the dialog on an existing line with deletion allowed. It has three outcomes: a removal, a
// changed line, or no value when the dialog was closed without an answer.
QCoro::Task<std::optional<OrderItemEditResult>> showProductDetailDialogForEdit(
    QWidget* parent, PosProduct product, PosOrderItem line, std::shared_ptr<TablePosDiscountSource> discounts)
{
    QPointer<ProductDetailDialog> dialog =
        new ProductDetailDialog(std::move(product), std::move(line), true, std::move(discounts), parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<OrderItemEditResult> result;
    if (dialog) {
        // Removal also arrives as accepted, so it is tested before the saved line.
        if (accepted && dialog->removed())
            result = OrderItemEditResult{std::nullopt, true};
        else if (accepted && dialog->savedLine())
            result = OrderItemEditResult{dialog->savedLine(), false};
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace brix
