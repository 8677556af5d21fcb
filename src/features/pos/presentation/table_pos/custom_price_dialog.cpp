/*
 * Lets the cashier enter a price by keypad or keyboard and returns it as a number. m_rawValue
 * holds the entry as text; clicks and key presses both reach appendKey, which asks the shared
 * keypad rules for the next text, and the display is only a formatted reading of it. confirm
 * parses that text and closes the dialog only with a valid amount. The coroutine at the end opens
 * the dialog, waits for it, takes the amount and disposes of the dialog.
 */
#include "features/pos/presentation/table_pos/custom_price_dialog.h"

#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "sales/state/models/pos_custom_price_keypad.h"
#include "sales/state/models/pos_viewport.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "localization/app_localizations.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kCustomPriceLabel{"Giá tùy chỉnh", "Custom price"};
constexpr TextPair kCustomPriceInvalid{"Vui lòng nhập số tiền hợp lệ.", "Please enter a valid amount."};

// Widths and font sizes for one kind of device. maxWidth is the card's actual width, and the
// keypad's height is worked out from it.
struct CustomPriceSizes {
    int maxWidth;
    int titleSize;
    int displaySize;
    int keySize;
};

CustomPriceSizes customPriceSizes(PosDeviceType device, int windowWidth)
{
    switch (device) {
    case PosDeviceType::desktop:
        return {420, 18, 22, 26};
    case PosDeviceType::tablet:
        return {400, 17, 20, 24};
    case PosDeviceType::mobile:
        break;
    }
    // A phone window leaves 16 px on each side within limits: 360 wide gives 328, 300 gives 280
    // rather than 268, and 600 gives 480 rather than 568.
    return {std::clamp(windowWidth - 32, 280, 480), 16, 18, 22};
}

// The keypad keeps its 1.05 : 1 shape whatever width the dialog gets.
class CustomPriceKeypad : public QWidget {
public:
    using QWidget::QWidget;
    bool hasHeightForWidth() const override { return true; }
    // Rounded down: a width of 380 gives a height of 361.
    int heightForWidth(int width) const override { return int(width / 1.05); }
    QSize sizeHint() const override { return {380, heightForWidth(380)}; }
};

// A backspace mark: an arrow-headed box with a cross.
QPixmap customPriceBackspaceIcon(const QColor& color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    // Twice the pixels at ratio 2 keep the mark sharp on dense screens, while the drawing below
    // still counts in units of `size`.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shape is laid out on a 24 by 24 grid and scaled: at size 28 one unit is about 1.17, so
    // the arrow's tip at (2, 12) lands near (2.3, 14).
    const double u = size / 24.0;
    QPolygonF outline{{8 * u, 5 * u}, {21 * u, 5 * u}, {21 * u, 19 * u}, {8 * u, 19 * u}, {2 * u, 12 * u}};
    painter.drawPolygon(outline);
    painter.drawLine(QPointF(11 * u, 9 * u), QPointF(17 * u, 15 * u));
    painter.drawLine(QPointF(17 * u, 9 * u), QPointF(11 * u, 15 * u));
    return pixmap;
}

}  // namespace

TablePosCustomPriceDialog::TablePosCustomPriceDialog(const QString& title, double initialAmount, QWidget* parent)
    : SellingDialogFrame(parent), m_rawValue(encodePosCustomPriceInitialAmount(initialAmount))
{
    setObjectName(QStringLiteral("tablePosCustomPriceDialog"));
    setWindowTitle(title);
    setModal(true);
    // The dialog itself takes the keyboard focus, and its buttons take none, so typed digits
    // arrive in keyPressEvent and Enter or Space cannot press a button by accident.
    setFocusPolicy(Qt::StrongFocus);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QWidget* host = parent ? parent->window() : nullptr;
    const PosDeviceType device = host ? PosViewport::of(host) : PosDeviceType::desktop;
    // Without a parent the device is desktop, whose sizes ignore the window width, so the 1280 has
    // no effect on them.
    const CustomPriceSizes sizes = customPriceSizes(device, host ? host->width() : 1280);
    setCardWidth(sizes.maxWidth);
    setCardLook(c.surface, 16);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 8, 0, 0);
    root->setSpacing(4);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(4, 0, 4, 0);
    auto* close = new QPushButton(QString::fromUtf8("✕"), this);
    close->setObjectName(QStringLiteral("customPriceCloseButton"));
    close->setProperty("variant", QStringLiteral("text"));
    close->setFixedSize(48, 48);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    applyTextStyle(close, theme.typo().titleLarge.withColor(c.textSecondary));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("customPriceTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    // Room for two lines at most: a line spacing of 20 gives 44. A longer title cannot push the
    // keypad down.
    titleLabel->setMaximumHeight(QFontMetrics(QtThemeStyle::font(theme.typo().titleMedium.withSize(sizes.titleSize)))
                                     .lineSpacing() * 2 + 4);
    applyTextStyle(titleLabel, theme.typo().titleMedium.withSize(sizes.titleSize).withWeight(700).withColor(c.textPrimary));
    header->addWidget(close);
    header->addWidget(titleLabel, 1);
    // As wide as the close button on the other side, so the title stays centred in the card.
    header->addSpacing(48);
    root->addLayout(header);

    auto* amountRow = new QWidget(this);
    amountRow->setObjectName(QStringLiteral("customPriceAmountRow"));
    auto* amountLayout = new QHBoxLayout(amountRow);
    amountLayout->setContentsMargins(16, 4, 16, 8);
    auto* label = new QLabel(AppLocalizations::of().text(kCustomPriceLabel), amountRow);
    applyTextStyle(label, theme.typo().bodyLarge.withColor(c.textSecondary));
    m_display = new QLabel(amountRow);
    m_display->setObjectName(QStringLiteral("customPriceDisplay"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyTextStyle(m_display, theme.typo().titleLarge.withSize(sizes.displaySize).withWeight(700).withColor(c.textPrimary));
    amountLayout->addWidget(label);
    amountLayout->addWidget(m_display, 1);
    root->addWidget(amountRow);

    auto* keypad = new CustomPriceKeypad(this);
    QSizePolicy keypadPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    keypadPolicy.setHeightForWidth(true);
    keypad->setSizePolicy(keypadPolicy);
    auto* keys = new QGridLayout(keypad);
    keys->setContentsMargins(12, 0, 12, 12);
    keys->setSpacing(0);
    const QString keyStyle = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                            "border-radius: 0px; font-size: %5px; font-weight: 600; }"
                                            "QPushButton:pressed { background: %4; }");
    const QFont keyFont = QtThemeStyle::font(theme.typo().titleLarge.withSize(sizes.keySize).withWeight(600));
    // Builds a key's look only; each caller connects the click. It captures by reference and so
    // must not be kept beyond the constructor.
    const auto makeKey = [&](const QString& name, const QString& text, const QColor& background) {
        auto* button = new QPushButton(text, keypad);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFont(keyFont);
        QColor pressed = c.primary;
        pressed.setAlphaF(0.16f);
        // The four-string arg fills %1 to %4 and the next one %5. The numbers decide, not the
        // positions, which is why the font size may stand before the pressed colour in the
        // pattern.
        button->setStyleSheet(keyStyle.arg(QtThemeStyle::css(background), QtThemeStyle::css(c.textPrimary),
                                           QtThemeStyle::css(c.borderVariant),
                                           QtThemeStyle::css(QtThemeStyle::over(background, pressed)))
                                  .arg(sizes.keySize));
        return button;
    };
    const QStringList labels{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),   QStringLiteral("4"),
                             QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),   QStringLiteral("8"),
                             QStringLiteral("9"), QStringLiteral(","), QStringLiteral("000"), QStringLiteral("0")};
    for (int i = 0; i < labels.size(); ++i) {
        const QString& key = labels.at(i);
        // The comma is spelled out so that the object name stays a plain word.
        const QString name = QStringLiteral("customPriceKey_") + (key == QStringLiteral(",") ? QStringLiteral("comma") : key);
        QPushButton* button = makeKey(name, key, c.surface);
        // Filled row by row: index 4, "5", goes to row 1, column 1, and index 10, "000", to row 3,
        // column 1.
        keys->addWidget(button, i / 3, i % 3);
        // `key` is captured by copy, since the label list is gone once the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, key] { appendKey(key); });
    }
    QPushButton* backspace = makeKey(QStringLiteral("customPriceBackspace"), QString(), c.surface);
    backspace->setIcon(QIcon(customPriceBackspaceIcon(c.textPrimary, 28)));
    backspace->setIconSize(QSize(28, 28));
    backspace->setToolTip(AppLocalizations::of().text(kSellingBackspaceTip));
    connect(backspace, &QPushButton::clicked, this, [this] { appendKey(QStringLiteral("backspace")); });
    QPushButton* confirmKey = makeKey(QStringLiteral("customPriceConfirm"), QStringLiteral("+"), c.primaryContainer);
    // A later rule of equal weight wins in a style sheet, so adding this one replaces only the
    // text colour makeKey set.
    confirmKey->setStyleSheet(confirmKey->styleSheet() +
                              QStringLiteral("QPushButton { color: %1; }").arg(QtThemeStyle::css(c.onPrimaryContainer)));
    connect(confirmKey, &QPushButton::clicked, this, &TablePosCustomPriceDialog::confirm);
    // Three key columns and a quarter-width column; backspace and confirm share it 1 : 3.
    keys->addWidget(backspace, 0, 3);
    keys->addWidget(confirmKey, 1, 3, 3, 1);
    for (int column = 0; column < 4; ++column)
        keys->setColumnStretch(column, 1);
    // The dialog's width is fixed, so the keypad's 1.05 : 1 shape gives its height.
    keypad->setFixedHeight(int((sizes.maxWidth - 24) / 1.05) + 12);
    root->addWidget(keypad);

    m_display->setText(formattedDisplay());
}

QString TablePosCustomPriceDialog::formattedDisplay() const
{
    const auto amount = parsePosCustomPriceInput(m_rawValue);
    // Text that does not parse as an amount is shown just as it was entered.
    if (!amount)
        return m_rawValue;
    // A comma in the text selects the decimal format, so that a fraction being typed is not shown
    // as a whole number.
    if (m_rawValue.contains(QLatin1Char(',')))
        return NumberFormatter::formatDecimal(*amount, 3);
    return NumberFormatter::formatNumber(*amount);
}

void TablePosCustomPriceDialog::appendKey(const QString& key)
{
    // Takes the focus back from wherever it went, so the cashier can switch from tapping to typing
    // midway.
    if (!hasFocus())
        setFocus();
    const QString next = appendPosCustomPriceKey(m_rawValue, key);
    // Unchanged text means the key had no effect, such as one the rules refused, and the display
    // is already right.
    if (next == m_rawValue)
        return;
    m_rawValue = next;
    m_display->setText(formattedDisplay());
}

void TablePosCustomPriceDialog::confirm()
{
    const auto amount = parsePosCustomPriceInput(m_rawValue);
    if (isValidPosCustomPriceAmount(amount)) {
        // Stored before accept, because the waiting coroutine reads it once the dialog has closed.
        m_confirmed = amount;
        accept();
        return;
    }
    const AppColors c = AppThemeData::current().colors();
    // The dialog stays open with the entry untouched, so the cashier can correct it instead of
    // starting again.
    SnackBar::show(this, AppLocalizations::of().text(kCustomPriceInvalid), c.warning, c.onWarning);
}

void TablePosCustomPriceDialog::keyPressEvent(QKeyEvent* event)
{
    // Translates the keyboard into the keypad's own key names, so both ways of typing obey the
    // same rules. Keys without a name go to QDialog.
    const auto key = posCustomPriceKeyForKeyEvent({event->key(), event->text(), event->modifiers(), false});
    if (!key) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // These two names are commands and are sorted out first; only the rest may reach appendKey and
    // change the text.
    if (*key == QStringLiteral("confirm"))
        confirm();
    else if (*key == QStringLiteral("cancel"))
        reject();
    else
        appendKey(*key);
}

void TablePosCustomPriceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the focus on the dialog as it appears, so the first digit typed already counts.
    setFocus();
}

QCoro::Task<std::optional<double>> showTablePosCustomPriceDialog(QWidget* parent, QString title, double initialAmount)
{
    // The dialog can be destroyed with its parent during the wait; the guarded pointer then turns
    // null, and the result is empty, as it is after a cancel.
    QPointer<TablePosCustomPriceDialog> dialog = new TablePosCustomPriceDialog(title, initialAmount, parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<double> amount;
    if (dialog) {
        if (accepted)
            amount = dialog->confirmedAmount();
        // Only after the amount was read. Deleting later lets events still under way for the
        // dialog finish first.
        dialog->deleteLater();
    }
    co_return amount;
}

}  // namespace brix
