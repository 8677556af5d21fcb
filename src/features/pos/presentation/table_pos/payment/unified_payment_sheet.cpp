#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "common_widgets/toggle_switch.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "platform/async/detach.h"

#include <QApplication>
#include <QCoroSignal>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

enum class PaymentIcon { cash, card, voucher, split, check, warning };

// The sheet's small drawings; their shapes are ours, their colours the theme's.
QPixmap paymentIconPixmap(PaymentIcon icon, const QColor& color, int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 24.0;
    p.scale(s, s);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PaymentIcon::cash:
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawLine(QPointF(5.5, 9), QPointF(5.5, 9.01));
        p.drawLine(QPointF(18.5, 15), QPointF(18.5, 15.01));
        break;
    case PaymentIcon::card:
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        p.drawLine(QPointF(2.5, 9.5), QPointF(21.5, 9.5));
        p.drawLine(QPointF(6, 15), QPointF(10, 15));
        break;
    case PaymentIcon::voucher:
        p.drawRect(QRectF(4, 10, 16, 10));
        p.drawRect(QRectF(3, 7, 18, 3));
        p.drawLine(QPointF(12, 7), QPointF(12, 20));
        p.drawArc(QRectF(7, 3, 5, 5), 0, 270 * 16);
        p.drawArc(QRectF(12, 3, 5, 5), -90 * 16, 270 * 16);
        break;
    case PaymentIcon::split:
        p.drawLine(QPointF(12, 21), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(5, 4));
        p.drawLine(QPointF(12, 12), QPointF(19, 4));
        p.drawLine(QPointF(5, 4), QPointF(5, 8));
        p.drawLine(QPointF(5, 4), QPointF(9, 4));
        p.drawLine(QPointF(19, 4), QPointF(19, 8));
        p.drawLine(QPointF(19, 4), QPointF(15, 4));
        break;
    case PaymentIcon::check:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
        break;
    case PaymentIcon::warning:
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawLine(QPointF(12, 17.5), QPointF(12, 17.51));
        break;
    }
    return pixmap;
}

QString paymentSheetAmount(double amount)
{
    return NumberFormatter::formatNumber(amount);
}

void paymentSheetRepolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// A button of the sheet: never a dialog default, so Enter is the sheet's own.
template <class Button>
Button* paymentSheetButton(Button* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A row the card or voucher payment is taken with: an icon box, a bold title, a subtitle and
// a chevron. A button: Tab reaches it, Space and Enter press it.
class PaymentMethodTile : public QPushButton {
public:
    PaymentMethodTile(PaymentIcon icon, const QString& title, const QString& subtitle,
                      const UnifiedPaymentLayoutSpec& spec, QWidget* parent)
        : QPushButton(parent), m_iconKind(icon), m_spec(spec)
    {
        setProperty("paymentTile", true);
        paymentSheetButton(this);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 12, 12);
        row->setSpacing(12);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("paymentTileIcon"));
        m_icon->setFixedSize(spec.tileIconBox, spec.tileIconBox);
        m_icon->setAlignment(Qt::AlignCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        m_title = new QLabel(title, this);
        m_title->setWordWrap(true);
        m_subtitle = new QLabel(subtitle, this);
        m_subtitle->setWordWrap(true);
        m_subtitle->setVisible(!subtitle.trimmed().isEmpty());
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        m_chevron = new QLabel(this);
        m_chevron->setFixedSize(20, 20);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        row->addLayout(texts, 1);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
        for (QWidget* child : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title),
                               static_cast<QWidget*>(m_subtitle), static_cast<QWidget*>(m_chevron)})
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    }

    void applyTheme()
    {
        const AppThemeData theme = AppThemeData::current();
        const AppColors c = theme.colors();
        const bool on = isEnabled();
        m_icon->setPixmap(paymentIconPixmap(m_iconKind, on ? c.primary : c.textDisabled, m_spec.tileIconSize));
        m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QtThemeStyle::css(c.surfaceVariant)));
        m_chevron->setPixmap(GlyphIcon::pixmap(Glyph::chevronRight, c.textSecondary, 20));
        applyTextStyle(m_title, theme.typo().titleSmall.withWeight(700).withColor(on ? c.textPrimary : c.textDisabled));
        applyTextStyle(m_subtitle, theme.typo().bodySmall.withColor(on ? c.textSecondary : c.textDisabled));
        // At most 4 lines on phones, 2 elsewhere.
        const int lines = m_spec.isPhone ? 4 : 2;
        m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * lines + 2);
        m_subtitle->setMaximumHeight(m_subtitle->fontMetrics().lineSpacing() * lines + 2);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->heightForWidth(width); }

protected:
    void changeEvent(QEvent* event) override
    {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            applyTheme();
    }
    void paintEvent(QPaintEvent*) override
    {
        const AppColors c = AppThemeData::current().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box behind gives the surface and the rounded corners; a press or hover tints it.
        if (isEnabled() && (isDown() || underMouse())) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
            p.fillPath(shape, QColor(c.primary.red(), c.primary.green(), c.primary.blue(), 24));
        }
        if (hasFocus()) {
            p.setPen(QPen(c.primary, 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
    }

private:
    PaymentIcon m_iconKind;
    UnifiedPaymentLayoutSpec m_spec;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_chevron = nullptr;
};

}  // namespace

UnifiedPaymentLayoutSpec UnifiedPaymentLayoutSpec::of(PosDeviceType device)
{
    UnifiedPaymentLayoutSpec spec;
    spec.device = device;
    switch (device) {
    case PosDeviceType::mobile:
        spec.isPhone = true;
        spec.sheetRadius = 20;
        spec.cashRowHeight = 48;
        spec.quickChipRowHeight = 40;
        spec.contentPaddingH = 16;
        spec.contentPaddingV = 14;
        spec.headerPadding = QMargins(4, 8, 12, 8);
        spec.footerPaddingH = 16;
        spec.footerPaddingV = 12;
        spec.headerAmountSize = 22;
        spec.sectionTitleSize = 17;
        spec.cashInputFontSize = 18;
        spec.footerNameSize = 14;
        spec.closeIconSize = 24;
        spec.cashIconBox = 36;
        spec.cashIconSize = 22;
        spec.tileIconBox = 40;
        spec.tileIconSize = 24;
        spec.chipFontSize = 13;
        spec.chipVerticalPadding = 8;
        spec.chipGap = 8;
        spec.headerTrailing = 40;
        break;
    case PosDeviceType::tablet:
        spec.sheetRadius = 22;
        spec.cashRowHeight = 50;
        spec.quickChipRowHeight = 42;
        spec.contentPaddingH = 18;
        spec.contentPaddingV = 16;
        spec.headerPadding = QMargins(10, 10, 14, 10);
        spec.footerPaddingH = 18;
        spec.footerPaddingV = 13;
        spec.headerAmountSize = 26;
        spec.sectionTitleSize = 18;
        spec.cashInputFontSize = 20;
        spec.footerNameSize = 15;
        spec.closeIconSize = 26;
        spec.cashIconBox = 36;
        spec.cashIconSize = 22;
        spec.tileIconBox = 40;
        spec.tileIconSize = 24;
        spec.chipFontSize = 13;
        spec.chipVerticalPadding = 9;
        break;
    case PosDeviceType::desktop:
        break;
    }
    return spec;
}

struct UnifiedPaymentSheet::Ui {
    QWidget* header = nullptr;
    QPushButton* close = nullptr;
    QLabel* title = nullptr;
    QLabel* totalLabel = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* body = nullptr;
    QWidget* switchRow = nullptr;
    QLabel* switchLabel = nullptr;
    ToggleSwitch* splitSwitch = nullptr;

    QWidget* cashSection = nullptr;
    QLabel* cashTitle = nullptr;
    QWidget* cashBox = nullptr;
    QLabel* cashIcon = nullptr;
    QLineEdit* cashField = nullptr;
    QPushButton* cashPay = nullptr;
    ProgressRing* cashPayRing = nullptr;
    QWidget* chipRow = nullptr;
    QList<QPushButton*> chips;
    QList<double> chipAmounts;
    QWidget* status = nullptr;
    QLabel* statusIcon = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* statusValue = nullptr;

    QWidget* splitSection = nullptr;
    QLabel* splitTitle = nullptr;
    QWidget* splitBox = nullptr;
    QList<QPushButton*> presets;
    QLabel* method1Caption = nullptr;
    QComboBox* method1 = nullptr;
    QLabel* amount1Caption = nullptr;
    QLineEdit* amount1 = nullptr;
    QLabel* amount1Suffix = nullptr;
    QLabel* method2Caption = nullptr;
    QComboBox* method2 = nullptr;
    QLabel* amount2Caption = nullptr;
    QLabel* amount2 = nullptr;
    QPushButton* splitPay = nullptr;
    ProgressRing* splitPayRing = nullptr;
    QString splitPayText;

    QLabel* otherTitle = nullptr;
    QWidget* otherBox = nullptr;
    PaymentMethodTile* cardTile = nullptr;
    PaymentMethodTile* voucherTile = nullptr;
    QFrame* otherDivider = nullptr;

    QWidget* footer = nullptr;
    QLabel* customer = nullptr;
    QLabel* footerTotal = nullptr;
    QList<QFrame*> dividers;
};

UnifiedPaymentSheet::UnifiedPaymentSheet(double total, QString customerName, bool isPhoneSheet, PayCallback onPay,
                                         QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      m_total(total),
      m_customerName(std::move(customerName)),
      m_onPay(std::move(onPay)),
      m_ui(new Ui)
{
    setObjectName(QStringLiteral("paymentSheet"));
    setWindowTitle(QStringLiteral("Thanh toán đơn"));
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    QWidget* host = parent ? parent->window() : nullptr;
    const QSize hostSize = host ? host->size() : QSize(1366, 800);
    const PosDeviceType device = PosViewport::fromSize(hostSize);
    m_spec = UnifiedPaymentLayoutSpec::of(isPhoneSheet ? PosDeviceType::mobile : device);
    // Sizes grow with the window; a phone sheet on a bigger window keeps the phone form.
    if (!isPhoneSheet && device == PosDeviceType::mobile)
        m_spec = UnifiedPaymentLayoutSpec::of(PosDeviceType::tablet);
    m_spec.isPhone = isPhoneSheet;
    if (host)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), hostSize));
    else
        resize(hostSize);
    build();
    if (m_spec.isPhone)
        m_card->installEventFilter(this);
    render();
    placeCard();
}

UnifiedPaymentSheet::~UnifiedPaymentSheet()
{
    // Hiding in QDialog's destructor moves the focus; the fields' handlers must not run.
    if (m_ui->cashField)
        disconnect(m_ui->cashField, nullptr, this, nullptr);
    if (m_ui->amount1)
        disconnect(m_ui->amount1, nullptr, this, nullptr);
    delete m_ui;
    m_ui = nullptr;
}

void UnifiedPaymentSheet::build()
{
    auto& ui = *m_ui;
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("paymentSheetCard"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    auto* topDivider = new QFrame(m_card);
    topDivider->setFixedHeight(1);
    ui.dividers << topDivider;
    column->addWidget(topDivider);

    ui.scroll = new QScrollArea(m_card);
    ui.scroll->setObjectName(QStringLiteral("paymentSheetScroll"));
    ui.scroll->setWidgetResizable(true);
    ui.scroll->setFrameShape(QFrame::NoFrame);
    ui.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.body = new QWidget();
    ui.body->setObjectName(QStringLiteral("paymentSheetBody"));
    auto* body = new QVBoxLayout(ui.body);
    body->setContentsMargins(m_spec.contentPaddingH, m_spec.contentPaddingV, m_spec.contentPaddingH,
                             m_spec.contentPaddingV);
    body->setSpacing(12);

    // The split switch tile.
    ui.switchRow = new QWidget(ui.body);
    ui.switchRow->setObjectName(QStringLiteral("paymentSplitRow"));
    auto* switchLayout = new QHBoxLayout(ui.switchRow);
    switchLayout->setContentsMargins(4, 0, 0, 0);
    ui.switchLabel = new QLabel(QStringLiteral("Tách 2 phương thức thanh toán"), ui.switchRow);
    ui.switchLabel->setObjectName(QStringLiteral("paymentSplitLabel"));
    ui.switchLabel->setWordWrap(true);
    ui.splitSwitch = new ToggleSwitch(ui.switchRow);
    ui.splitSwitch->setObjectName(QStringLiteral("paymentSplitSwitch"));
    ui.splitSwitch->setToolTip(ui.switchLabel->text());
    ui.switchLabel->setBuddy(ui.splitSwitch);
    switchLayout->addWidget(ui.switchLabel, 1);
    switchLayout->addWidget(ui.splitSwitch, 0, Qt::AlignVCenter);
    connect(ui.splitSwitch, &ToggleSwitch::toggled, this, [this](bool on) { setSplitMode(on); });
    body->addWidget(ui.switchRow);

    body->addWidget(buildCashSection(ui.body));
    body->addWidget(buildSplitSection(ui.body));
    body->addWidget(buildOtherSection(ui.body));
    body->addStretch(1);
    ui.scroll->setWidget(ui.body);
    column->addWidget(ui.scroll, 1);

    auto* bottomDivider = new QFrame(m_card);
    bottomDivider->setFixedHeight(1);
    ui.dividers << bottomDivider;
    column->addWidget(bottomDivider);
    column->addWidget(buildFooter());

    setTabOrder(ui.close, ui.splitSwitch);
    setTabOrder(ui.splitSwitch, ui.cashField);
    setTabOrder(ui.cashField, ui.cashPay);
    QWidget* previous = ui.cashPay;
    for (QPushButton* chip : ui.chips) {
        setTabOrder(previous, chip);
        previous = chip;
    }
    for (QPushButton* preset : ui.presets) {
        setTabOrder(previous, preset);
        previous = preset;
    }
    for (QWidget* next : {static_cast<QWidget*>(ui.method1), static_cast<QWidget*>(ui.amount1),
                          static_cast<QWidget*>(ui.method2), static_cast<QWidget*>(ui.splitPay),
                          static_cast<QWidget*>(ui.cardTile), static_cast<QWidget*>(ui.voucherTile)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    applyStyle();
}

QWidget* UnifiedPaymentSheet::buildHeader()
{
    auto& ui = *m_ui;
    ui.header = new QWidget(m_card);
    ui.header->setObjectName(QStringLiteral("paymentSheetHeader"));
    auto* row = new QHBoxLayout(ui.header);
    row->setContentsMargins(m_spec.headerPadding);
    row->setSpacing(4);
    ui.close = paymentSheetButton(new QPushButton(ui.header));
    ui.close->setObjectName(QStringLiteral("paymentSheetClose"));
    ui.close->setProperty("variant", QStringLiteral("text"));
    ui.close->setToolTip(QStringLiteral("Đóng"));
    ui.close->setFixedSize(m_spec.headerTrailing, m_spec.headerTrailing);
    connect(ui.close, &QPushButton::clicked, this, &UnifiedPaymentSheet::reject);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    ui.title = new QLabel(QStringLiteral("Thanh toán đơn"), ui.header);
    ui.title->setObjectName(QStringLiteral("paymentSheetTitle"));
    ui.title->setAlignment(Qt::AlignCenter);
    ui.totalLabel = new QLabel(paymentSheetAmount(m_total) + QStringLiteral(" VND"), ui.header);
    ui.totalLabel->setObjectName(QStringLiteral("paymentSheetTotal"));
    ui.totalLabel->setAlignment(Qt::AlignCenter);
    titles->addWidget(ui.title);
    titles->addWidget(ui.totalLabel);
    row->addWidget(ui.close, 0, Qt::AlignVCenter);
    row->addLayout(titles, 1);
    row->addSpacing(m_spec.headerTrailing);
    return ui.header;
}

QWidget* UnifiedPaymentSheet::buildCashSection(QWidget* parent)
{
    auto& ui = *m_ui;
    ui.cashSection = new QWidget(parent);
    ui.cashSection->setObjectName(QStringLiteral("paymentCashSection"));
    auto* column = new QVBoxLayout(ui.cashSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    ui.cashTitle = new QLabel(QStringLiteral("Tiền mặt"), ui.cashSection);
    ui.cashTitle->setObjectName(QStringLiteral("paymentCashTitle"));
    column->addWidget(ui.cashTitle);

    ui.cashBox = new QWidget(ui.cashSection);
    ui.cashBox->setObjectName(QStringLiteral("paymentCashBox"));
    ui.cashBox->setFixedHeight(m_spec.cashRowHeight);
    auto* boxRow = new QHBoxLayout(ui.cashBox);
    boxRow->setContentsMargins(8, 4, 12, 4);
    boxRow->setSpacing(10);
    ui.cashIcon = new QLabel(ui.cashBox);
    ui.cashIcon->setObjectName(QStringLiteral("paymentCashIcon"));
    ui.cashIcon->setFixedSize(m_spec.cashIconBox, m_spec.cashIconBox);
    ui.cashIcon->setAlignment(Qt::AlignCenter);
    ui.cashField = new QLineEdit(paymentSheetAmount(m_total), ui.cashBox);
    ui.cashField->setObjectName(QStringLiteral("paymentCashField"));
    ui.cashField->setPlaceholderText(QStringLiteral("0"));
    ui.cashField->setFrame(false);
    ui.cashField->setInputMethodHints(Qt::ImhDigitsOnly);
    ui.cashField->setAccessibleName(QStringLiteral("Tiền mặt"));
    boxRow->addWidget(ui.cashIcon);
    boxRow->addWidget(ui.cashField, 1);
    connect(ui.cashField, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString formatted = formatPaymentAmountInput(text);
        if (formatted != text)
            m_ui->cashField->setText(formatted);
        m_ui->cashField->setCursorPosition(int(m_ui->cashField->text().size()));
        render();
    });

    ui.cashPay = paymentSheetButton(new QPushButton(QStringLiteral("Thanh toán"), ui.cashSection));
    ui.cashPay->setObjectName(QStringLiteral("paymentCashPay"));
    ui.cashPay->setProperty("variant", QStringLiteral("primary"));
    ui.cashPay->setFixedHeight(m_spec.cashRowHeight);
    // The application style gives buttons a smaller minimum height of their own.
    ui.cashPay->setStyleSheet(QStringLiteral("min-height: %1px; max-height: %1px; padding-top: 0px; padding-bottom: 0px;")
                                  .arg(m_spec.cashRowHeight - 2));
    ui.cashPayRing = new ProgressRing(20, 2.5, ui.cashPay);
    ui.cashPayRing->hide();
    connect(ui.cashPay, &QPushButton::clicked, this, &UnifiedPaymentSheet::payCash);

    if (m_spec.isPhone) {
        column->addWidget(ui.cashBox);
        column->addWidget(ui.cashPay);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(14);
        row->addWidget(ui.cashBox, 3);
        row->addWidget(ui.cashPay, 2);
        column->addLayout(row);
    }

    ui.chipAmounts = paymentQuickAmounts(m_total);
    ui.chipRow = new QWidget(ui.cashSection);
    ui.chipRow->setObjectName(QStringLiteral("paymentQuickAmounts"));
    auto* chips = new QHBoxLayout(ui.chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(m_spec.chipGap);
    for (int i = 0; i < ui.chipAmounts.size(); ++i) {
        const double amount = ui.chipAmounts[i];
        auto* chip = paymentSheetButton(new QPushButton(paymentSheetAmount(amount), ui.chipRow));
        chip->setObjectName(QStringLiteral("paymentQuickAmount_%1").arg(i));
        chip->setProperty("paymentChip", true);
        chip->setFixedHeight(m_spec.quickChipRowHeight);
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // A click leaves the focus in the cash field, where Enter pays the chosen amount.
        chip->setFocusPolicy(Qt::TabFocus);
        connect(chip, &QPushButton::clicked, this, [this, amount] { setCashAmount(amount); });
        chips->addWidget(chip, 1);
        ui.chips << chip;
    }
    ui.chipRow->setVisible(!ui.chipAmounts.isEmpty());
    column->addWidget(ui.chipRow);

    ui.status = new QWidget(ui.cashSection);
    ui.status->setObjectName(QStringLiteral("paymentCashStatus"));
    ui.status->setAttribute(Qt::WA_StyledBackground, true);
    auto* statusRow = new QHBoxLayout(ui.status);
    statusRow->setContentsMargins(14, 12, 14, 12);
    statusRow->setSpacing(10);
    ui.statusIcon = new QLabel(ui.status);
    ui.statusIcon->setFixedSize(22, 22);
    ui.statusLabel = new QLabel(ui.status);
    ui.statusLabel->setObjectName(QStringLiteral("paymentCashStatusLabel"));
    ui.statusLabel->setWordWrap(true);
    ui.statusValue = new QLabel(ui.status);
    ui.statusValue->setObjectName(QStringLiteral("paymentCashStatusValue"));
    ui.statusValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusRow->addWidget(ui.statusIcon);
    statusRow->addWidget(ui.statusLabel, 1);
    statusRow->addWidget(ui.statusValue);
    column->addWidget(ui.status);
    return ui.cashSection;
}

QWidget* UnifiedPaymentSheet::buildSplitSection(QWidget* parent)
{
    auto& ui = *m_ui;
    ui.splitSection = new QWidget(parent);
    ui.splitSection->setObjectName(QStringLiteral("paymentSplitSection"));
    auto* column = new QVBoxLayout(ui.splitSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    ui.splitTitle = new QLabel(QStringLiteral("Thanh toán kết hợp"), ui.splitSection);
    ui.splitTitle->setObjectName(QStringLiteral("paymentSplitTitle"));
    column->addWidget(ui.splitTitle);

    ui.splitBox = new QWidget(ui.splitSection);
    ui.splitBox->setObjectName(QStringLiteral("paymentSplitBox"));
    ui.splitBox->setAttribute(Qt::WA_StyledBackground, true);
    auto* box = new QVBoxLayout(ui.splitBox);
    box->setContentsMargins(14, 14, 14, 14);
    box->setSpacing(12);

    auto* presets = new QHBoxLayout();
    presets->setSpacing(m_spec.chipGap);
    const QList<QPair<QString, double>> shares{
        {QStringLiteral("50 / 50"), 0.5}, {QStringLiteral("70 / 30"), 0.7}, {QStringLiteral("30 / 70"), 0.3}};
    for (int i = 0; i < shares.size(); ++i) {
        auto* preset = paymentSheetButton(new QPushButton(shares[i].first, ui.splitBox));
        preset->setObjectName(QStringLiteral("paymentSplitPreset_%1").arg(i));
        preset->setProperty("paymentChip", true);
        preset->setFixedHeight(m_spec.quickChipRowHeight);
        preset->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // A click leaves the focus where Enter pays the split.
        preset->setFocusPolicy(Qt::TabFocus);
        const double share = shares[i].second;
        connect(preset, &QPushButton::clicked, this, [this, share] {
            m_ui->amount1->setText(paymentSheetAmount(paymentSplitPresetAmount(m_total, share)));
            render();
        });
        presets->addWidget(preset, 1);
        ui.presets << preset;
    }
    box->addLayout(presets);

    const auto captioned = [&](QLabel*& caption, const QString& text, QWidget* field) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(4);
        caption = new QLabel(text, ui.splitBox);
        caption->setBuddy(field);
        cell->addWidget(caption);
        cell->addWidget(field);
        return cell;
    };

    ui.method1 = new QComboBox(ui.splitBox);
    ui.method1->setObjectName(QStringLiteral("paymentSplitMethod1"));
    for (const OrderPaymentMethod method : kOrderPaymentMethods)
        ui.method1->addItem(orderPaymentMethodShortLabel(method), int(method));
    ui.method1->setMinimumHeight(44);
    connect(ui.method1, &QComboBox::activated, this, [this](int index) {
        setSplitPrimaryMethod(OrderPaymentMethod(m_ui->method1->itemData(index).toInt()));
    });
    auto* amountWrap = new QWidget(ui.splitBox);
    amountWrap->setObjectName(QStringLiteral("paymentSplitAmount1Box"));
    auto* amountRow = new QHBoxLayout(amountWrap);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(6);
    ui.amount1 = new QLineEdit(paymentSheetAmount(m_total), amountWrap);
    ui.amount1->setObjectName(QStringLiteral("paymentSplitAmount1"));
    ui.amount1->setInputMethodHints(Qt::ImhDigitsOnly);
    ui.amount1->setMinimumHeight(44);
    ui.amount1Suffix = new QLabel(QStringLiteral("đ"), amountWrap);
    amountRow->addWidget(ui.amount1, 1);
    amountRow->addWidget(ui.amount1Suffix);
    connect(ui.amount1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString formatted = formatPaymentAmountInput(text);
        if (formatted != text)
            m_ui->amount1->setText(formatted);
        m_ui->amount1->setCursorPosition(int(m_ui->amount1->text().size()));
        render();
    });
    auto* first = new QHBoxLayout();
    first->setSpacing(12);
    first->addLayout(captioned(ui.method1Caption, QStringLiteral("Phương thức 1"), ui.method1), 1);
    first->addLayout(captioned(ui.amount1Caption, QStringLiteral("Số tiền phương thức 1"), amountWrap), 1);
    box->addLayout(first);

    ui.method2 = new QComboBox(ui.splitBox);
    ui.method2->setObjectName(QStringLiteral("paymentSplitMethod2"));
    ui.method2->setMinimumHeight(44);
    connect(ui.method2, &QComboBox::activated, this, [this](int index) {
        setSplitSecondaryMethod(OrderPaymentMethod(m_ui->method2->itemData(index).toInt()));
    });
    ui.amount2 = new QLabel(ui.splitBox);
    ui.amount2->setObjectName(QStringLiteral("paymentSplitAmount2"));
    ui.amount2->setMinimumHeight(44);
    ui.amount2->setAttribute(Qt::WA_StyledBackground, true);
    ui.amount2->setContentsMargins(12, 0, 12, 0);
    auto* second = new QHBoxLayout();
    second->setSpacing(12);
    second->addLayout(captioned(ui.method2Caption, QStringLiteral("Phương thức 2"), ui.method2), 1);
    second->addLayout(captioned(ui.amount2Caption, QStringLiteral("Số tiền phương thức 2"), ui.amount2), 1);
    box->addLayout(second);
    refillSecondMethods();

    ui.splitPay = paymentSheetButton(new QPushButton(ui.splitBox));
    ui.splitPay->setObjectName(QStringLiteral("paymentSplitPay"));
    ui.splitPay->setProperty("variant", QStringLiteral("primary"));
    ui.splitPay->setMinimumHeight(m_spec.cashRowHeight);
    ui.splitPay->setStyleSheet(QStringLiteral("min-height: %1px; padding-top: 0px; padding-bottom: 0px;")
                                   .arg(m_spec.cashRowHeight - 2));
    ui.splitPay->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ui.splitPayRing = new ProgressRing(20, 2.5, ui.splitPay);
    ui.splitPayRing->hide();
    ui.splitPay->installEventFilter(this);
    connect(ui.splitPay, &QPushButton::clicked, this, &UnifiedPaymentSheet::paySplit);
    box->addWidget(ui.splitPay);

    column->addWidget(ui.splitBox);
    ui.splitSection->hide();
    return ui.splitSection;
}

QWidget* UnifiedPaymentSheet::buildOtherSection(QWidget* parent)
{
    auto& ui = *m_ui;
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("paymentOtherSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    ui.otherTitle = new QLabel(QStringLiteral("Khác"), section);
    ui.otherTitle->setObjectName(QStringLiteral("paymentOtherTitle"));
    column->addWidget(ui.otherTitle);
    ui.otherBox = new QWidget(section);
    ui.otherBox->setObjectName(QStringLiteral("paymentOtherBox"));
    ui.otherBox->setAttribute(Qt::WA_StyledBackground, true);
    auto* box = new QVBoxLayout(ui.otherBox);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    ui.cardTile = new PaymentMethodTile(PaymentIcon::card, QStringLiteral("Thanh toán thẻ"),
                                        QStringLiteral("Ghi nhận đủ số tiền cần thanh toán"), m_spec, ui.otherBox);
    ui.cardTile->setObjectName(QStringLiteral("paymentCardTile"));
    ui.otherDivider = new QFrame(ui.otherBox);
    ui.otherDivider->setFixedHeight(1);
    ui.dividers << ui.otherDivider;
    ui.voucherTile = new PaymentMethodTile(PaymentIcon::voucher, QStringLiteral("Thanh toán voucher"),
                                           QStringLiteral("Áp dụng thanh toán bằng mã voucher"), m_spec, ui.otherBox);
    ui.voucherTile->setObjectName(QStringLiteral("paymentVoucherTile"));
    box->addWidget(ui.cardTile);
    box->addWidget(ui.otherDivider);
    box->addWidget(ui.voucherTile);
    connect(ui.cardTile, &QPushButton::clicked, this, [this] { runPay(OrderPaymentMethod::card, m_total); });
    connect(ui.voucherTile, &QPushButton::clicked, this, [this] { runPay(OrderPaymentMethod::voucher, m_total); });
    column->addWidget(ui.otherBox);
    return section;
}

QWidget* UnifiedPaymentSheet::buildFooter()
{
    auto& ui = *m_ui;
    ui.footer = new QWidget(m_card);
    ui.footer->setObjectName(QStringLiteral("paymentSheetFooter"));
    auto* row = new QHBoxLayout(ui.footer);
    row->setContentsMargins(m_spec.footerPaddingH, m_spec.footerPaddingV, m_spec.footerPaddingH, m_spec.footerPaddingV);
    row->setSpacing(12);
    ui.customer = new QLabel(ui.footer);
    ui.customer->setObjectName(QStringLiteral("paymentSheetCustomer"));
    ui.customer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui.customer->setToolTip(m_customerName);
    ui.customer->installEventFilter(this);
    ui.footerTotal = new QLabel(paymentSheetAmount(m_total) + QStringLiteral("đ"), ui.footer);
    ui.footerTotal->setObjectName(QStringLiteral("paymentSheetFooterTotal"));
    ui.footerTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(ui.customer, 1);
    row->addWidget(ui.footerTotal);
    return ui.footer;
}

void UnifiedPaymentSheet::applyStyle()
{
    auto& ui = *m_ui;
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const int r = m_spec.sheetRadius;
    const int bottomRadius = m_spec.isPhone ? 0 : r;
    const QString css = QtThemeStyle::css(c.surface);
    // The sections sit on a slightly tinted page; their boxes are the surface.
    const QColor page = QtThemeStyle::over(c.surface, QColor(c.surfaceVariant.red(), c.surfaceVariant.green(),
                                                               c.surfaceVariant.blue(), 110));
    m_card->setStyleSheet(
        QStringLiteral(
            "#paymentSheetCard { background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;"
            " border-bottom-left-radius: %3px; border-bottom-right-radius: %3px; }"
            "#paymentSheetHeader, #paymentSheetFooter { background: %1; border-radius: %2px; }"
            "#paymentSheetScroll, #paymentSheetBody { background: %4; }"
            "#paymentCashBox, #paymentSplitBox, #paymentOtherBox { background: %1; border: 1px solid %5;"
            " border-radius: 12px; }"
            "#paymentSplitAmount2 { background: %6; border: 1px solid %5; border-radius: 8px; color: %7; }"
            "QPushButton[paymentChip=\"true\"] { background: %1; border: 1px solid %5; border-radius: 12px;"
            " color: %7; font-weight: 700; font-size: %8px; padding: %9px 4px; }"
            "QPushButton[paymentChip=\"true\"][selected=\"true\"] { background: %10; border: 2px solid %11;"
            " color: %12; }"
            "QPushButton[paymentChip=\"true\"]:focus { border: 2px solid %11; }"
            "QPushButton[paymentChip=\"true\"]:disabled { color: %13; }"
            "#paymentCashField { background: transparent; border: none; color: %7; }")
            .arg(css)
            .arg(r)
            .arg(bottomRadius)
            .arg(QtThemeStyle::css(page), QtThemeStyle::css(c.border), QtThemeStyle::css(c.surfaceVariant),
                 QtThemeStyle::css(c.textPrimary))
            .arg(m_spec.chipFontSize)
            .arg(m_spec.chipVerticalPadding)
            .arg(QtThemeStyle::css(c.primaryContainer), QtThemeStyle::css(c.primary),
                 QtThemeStyle::css(c.onPrimaryContainer), QtThemeStyle::css(c.textDisabled)));
    for (QWidget* surface : {ui.header, ui.footer, ui.cashBox, ui.otherBox})
        surface->setAttribute(Qt::WA_StyledBackground, true);
    for (QFrame* line : ui.dividers)
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(c.divider)));

    const TextStyle title = theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary);
    applyTextStyle(ui.title, title);
    applyTextStyle(ui.totalLabel, theme.typo().headlineSmall.withSize(m_spec.headerAmountSize).withWeight(800)
                                      .withColor(c.primary));
    ui.close->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, m_spec.closeIconSize));
    ui.close->setIconSize(QSize(m_spec.closeIconSize, m_spec.closeIconSize));
    const TextStyle section = theme.typo().titleMedium.withSize(m_spec.sectionTitleSize).withWeight(700)
                                  .withColor(c.textPrimary);
    for (QLabel* label : {ui.cashTitle, ui.splitTitle, ui.otherTitle})
        applyTextStyle(label, section);
    applyTextStyle(ui.switchLabel, theme.typo().bodyLarge.withWeight(600).withColor(c.textPrimary));
    applyTextStyle(ui.cashField, theme.typo().titleLarge.withSize(m_spec.cashInputFontSize).withWeight(700)
                                     .withColor(c.textPrimary));
    ui.cashIcon->setPixmap(paymentIconPixmap(PaymentIcon::cash, c.primary, m_spec.cashIconSize));
    ui.cashIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QtThemeStyle::css(c.surfaceVariant)));
    const TextStyle caption = theme.typo().bodySmall.withColor(c.textSecondary);
    for (QLabel* label : {ui.method1Caption, ui.amount1Caption, ui.method2Caption, ui.amount2Caption})
        applyTextStyle(label, caption);
    applyTextStyle(ui.amount1Suffix, theme.typo().bodyLarge.withColor(c.textSecondary));
    applyTextStyle(ui.amount2, theme.typo().bodyLarge.withWeight(700).withColor(c.textPrimary));
    applyTextStyle(ui.customer, theme.typo().bodyLarge.withSize(m_spec.footerNameSize).withColor(c.textSecondary));
    applyTextStyle(ui.footerTotal, theme.typo().titleMedium.withSize(m_spec.footerNameSize + 2).withWeight(700)
                                       .withColor(c.textPrimary));
    ui.splitPay->setIcon(QIcon(paymentIconPixmap(PaymentIcon::split, c.onPrimary, 20)));
    ui.cardTile->applyTheme();
    ui.voucherTile->applyTheme();
}

void UnifiedPaymentSheet::render()
{
    auto& ui = *m_ui;
    const AppColors c = AppThemeData::current().colors();
    const bool enabled = !m_isPaying;

    ui.cashSection->setVisible(!m_isSplitMode);
    ui.splitSection->setVisible(m_isSplitMode);
    if (ui.splitSwitch->isChecked() != m_isSplitMode) {
        const QSignalBlocker block(ui.splitSwitch);
        ui.splitSwitch->setChecked(m_isSplitMode);
    }

    // Cash: the chips and the status box follow the typed amount.
    const double entered = parsePaymentAmount(ui.cashField->text());
    for (int i = 0; i < ui.chips.size(); ++i) {
        const bool selected = std::abs(entered - ui.chipAmounts[i]) < 1;
        if (ui.chips[i]->property("selected").toBool() != selected) {
            ui.chips[i]->setProperty("selected", selected);
            paymentSheetRepolish(ui.chips[i]);
        }
    }
    const bool enough = entered >= m_total;
    const QColor tone = enough ? c.success : c.error;
    ui.status->setStyleSheet(QStringLiteral("#paymentCashStatus { background: %1; border: 1px solid %2;"
                                            " border-radius: 12px; }")
                                 .arg(QtThemeStyle::css(QColor(tone.red(), tone.green(), tone.blue(), 30)),
                                      QtThemeStyle::css(QColor(tone.red(), tone.green(), tone.blue(), 110))));
    ui.statusIcon->setPixmap(paymentIconPixmap(enough ? PaymentIcon::check : PaymentIcon::warning, tone, 22));
    ui.statusLabel->setText(enough ? QStringLiteral("Tiền thừa trả khách") : QStringLiteral("Số tiền còn thiếu"));
    ui.statusValue->setText(paymentSheetAmount(enough ? entered - m_total : m_total - entered) + QStringLiteral("đ"));
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(ui.statusLabel, theme.typo().bodyLarge.withWeight(600).withColor(c.textPrimary));
    applyTextStyle(ui.statusValue, theme.typo().titleMedium.withWeight(800).withColor(tone));

    ui.customer->setText(ui.customer->fontMetrics().elidedText(m_customerName, Qt::ElideRight,
                                                               std::max(0, ui.customer->width())));

    // Split: the rest goes to the second method.
    const double first = paymentSplitFirstAmount(ui.amount1->text(), m_total);
    const double rest = m_total - first;
    ui.amount2->setText(paymentSheetAmount(rest) + QStringLiteral("đ"));
    ui.splitPayText = QStringLiteral("Thanh toán ") + paymentSheetAmount(first) + QStringLiteral("đ + ") + paymentSheetAmount(rest)
                      + QStringLiteral("đ");
    ui.splitPay->setToolTip(ui.splitPayText);
    const int room = std::max(40, ui.splitPay->width() - ui.splitPay->iconSize().width() - 48);
    ui.splitPay->setText(m_isPaying ? QString()
                                    : ui.splitPay->fontMetrics().elidedText(ui.splitPayText, Qt::ElideRight, room));
    ui.splitPay->setIcon(m_isPaying ? QIcon() : QIcon(paymentIconPixmap(PaymentIcon::split, c.onPrimary, 20)));
    ui.cashPay->setText(m_isPaying ? QString() : QStringLiteral("Thanh toán"));
    ui.cashPayRing->setColor(c.onPrimary);
    ui.splitPayRing->setColor(c.onPrimary);
    ui.cashPayRing->setVisible(m_isPaying);
    ui.splitPayRing->setVisible(m_isPaying);
    ui.cashPayRing->move((ui.cashPay->width() - 20) / 2, (ui.cashPay->height() - 20) / 2);
    ui.splitPayRing->move((ui.splitPay->width() - 20) / 2, (ui.splitPay->height() - 20) / 2);

    // While a payment runs nothing else can be pressed.
    QList<QWidget*> controls{ui.close, ui.splitSwitch, ui.cashField, ui.method1, ui.amount1, ui.method2, ui.cardTile,
                             ui.voucherTile};
    for (QPushButton* chip : ui.chips)
        controls << chip;
    for (QPushButton* preset : ui.presets)
        controls << preset;
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    // The pay buttons stay drawn as primary while busy; their clicks are ignored then.
    ui.cashPay->setProperty("busy", m_isPaying);
    ui.splitPay->setProperty("busy", m_isPaying);
}

void UnifiedPaymentSheet::refillSecondMethods()
{
    auto& ui = *m_ui;
    const QSignalBlocker block(ui.method2);
    ui.method2->clear();
    for (const OrderPaymentMethod method : kOrderPaymentMethods) {
        if (method != m_splitPrimary)
            ui.method2->addItem(orderPaymentMethodShortLabel(method), int(method));
    }
    const int index = ui.method2->findData(int(m_splitSecondary));
    ui.method2->setCurrentIndex(std::max(0, index));
    const QSignalBlocker block1(ui.method1);
    ui.method1->setCurrentIndex(std::max(0, ui.method1->findData(int(m_splitPrimary))));
}

void UnifiedPaymentSheet::setSplitMode(bool on)
{
    if (m_isPaying)
        return;
    m_isSplitMode = on;
    render();
    placeCard();
    QWidget* focus = on ? static_cast<QWidget*>(m_ui->amount1) : static_cast<QWidget*>(m_ui->cashField);
    if (!m_ui->splitSwitch->hasFocus())
        focus->setFocus(Qt::OtherFocusReason);
}

void UnifiedPaymentSheet::setSplitPrimaryMethod(OrderPaymentMethod method)
{
    m_splitPrimary = method;
    m_splitSecondary = paymentSplitSecondAfterFirst(method, m_splitSecondary);
    refillSecondMethods();
    render();
}

void UnifiedPaymentSheet::setSplitSecondaryMethod(OrderPaymentMethod method)
{
    m_splitSecondary = method;
    refillSecondMethods();
    render();
}

void UnifiedPaymentSheet::setCashAmount(double amount)
{
    m_ui->cashField->setText(paymentSheetAmount(amount));
    m_ui->cashField->setCursorPosition(int(m_ui->cashField->text().size()));
    render();
}

void UnifiedPaymentSheet::warn(const QString& text)
{
    const AppColors c = AppThemeData::current().colors();
    SnackBar* bar = SnackBar::show(this, text, c.warning, c.onWarning);
    bar->setObjectName(QStringLiteral("paymentSheetMessage"));
}

void UnifiedPaymentSheet::payCash()
{
    if (m_isPaying)
        return;
    const double entered = parsePaymentAmount(m_ui->cashField->text());
    if (entered >= m_total) {
        runPay(OrderPaymentMethod::cash, entered);
        return;
    }
    warn(QStringLiteral("Số tiền chưa đủ để thanh toán."));
}

void UnifiedPaymentSheet::paySplit()
{
    if (m_isPaying)
        return;
    if (m_splitPrimary == m_splitSecondary) {
        warn(QStringLiteral("Vui lòng chọn 2 phương thức khác nhau."));
        return;
    }
    const double first = paymentSplitFirstAmount(m_ui->amount1->text(), m_total);
    const double rest = m_total - first;
    if (first > 0 && rest > 0) {
        const PaymentBreakdown breakdown = paymentSplitBreakdown(m_splitPrimary, m_splitSecondary, first, m_total);
        runPay(m_splitPrimary, breakdown.sum(), breakdown);
        return;
    }
    warn(QStringLiteral("Mỗi phương thức cần lớn hơn 0."));
}

void UnifiedPaymentSheet::runPay(OrderPaymentMethod method, double amount, std::optional<PaymentBreakdown> breakdown)
{
    if (m_isPaying)
        return;
    m_isPaying = true;
    // The cashier acted: what the last attempt said goes.
    for (SnackBar* bar : findChildren<SnackBar*>(QStringLiteral("paymentMessage"), Qt::FindDirectChildrenOnly)) {
        bar->hide();
        bar->deleteLater();
    }
    m_payInFlight = true;
    render();
    async::detach(runPayTask(method, amount, breakdown), QStringLiteral("UnifiedPaymentSheet: pay"));
}

QCoro::Task<> UnifiedPaymentSheet::runPayTask(OrderPaymentMethod method, double amount,
                                              std::optional<PaymentBreakdown> breakdown)
{
    QPointer<UnifiedPaymentSheet> guard(this);
    bool paid = false;
    try {
        if (m_onPay) {
            auto paying = m_onPay(method, amount, breakdown);
            paid = co_await paying;
        }
    } catch (...) {
        qWarning().noquote() << "UnifiedPaymentSheet: payment failed:" << exceptionText(std::current_exception());
    }
    if (!guard)
        co_return;
    m_payInFlight = false;
    if (paid) {
        // Left while paying: it is closed already.
        if (isVisible())
            accept();
        emit payEnded(true);
        co_return;
    }
    m_isPaying = false;
    render();
    emit payEnded(false);
}

void UnifiedPaymentSheet::reject()
{
    // Leaving never cancels a payment on its way: it goes on, and its outcome is told over
    // the selling screen. The cashier is never held by an answer that does not come.
    QDialog::reject();
}

void UnifiedPaymentSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (m_isPaying)
            return;
        // A focused button takes Enter as its own press; everywhere else Enter pays.
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button && m_card->isAncestorOf(button) && button->isEnabled()) {
            button->click();
            return;
        }
        if (m_isSplitMode)
            paySplit();
        else
            payCash();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UnifiedPaymentSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void UnifiedPaymentSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.35f);
    painter.fillRect(rect(), scrim);
}

bool UnifiedPaymentSheet::eventFilter(QObject* watched, QEvent* event)
{
    // A phone sheet closes with a downward swipe that starts on it.
    if (watched == m_card && m_spec.isPhone) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_swipeFrom = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && m_swipeFrom) {
            const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *m_swipeFrom;
            m_swipeFrom.reset();
            if (isPaymentSheetDismissSwipe(moved)) {
                reject();
                return true;
            }
        }
    }
    // The split button's text and the customer's name are elided to the width they got.
    if (m_ui && (watched == m_ui->splitPay || watched == m_ui->customer) && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { render(); });
    return QDialog::eventFilter(watched, event);
}

bool isPaymentSheetDismissSwipe(const QPoint& moved)
{
    return moved.y() >= 80 && moved.y() > 2 * std::abs(moved.x());
}

void UnifiedPaymentSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

void UnifiedPaymentSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeCard();
    // Typing replaces the proposed amount.
    QPointer<UnifiedPaymentSheet> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (!guard || guard->m_isSplitMode)
            return;
        guard->m_ui->cashField->setFocus(Qt::OtherFocusReason);
        guard->m_ui->cashField->selectAll();
    });
}

void UnifiedPaymentSheet::placeCard()
{
    auto& ui = *m_ui;
    const QSize area = size();
    if (m_spec.isPhone) {
        const int height = int(area.height() * 0.88);
        m_card->setGeometry(0, area.height() - height, area.width(), height);
    } else {
        const int width = std::min(980, std::max(0, area.width() - 48));
        ui.body->setFixedWidth(width);
        ui.body->adjustSize();
        const int content = ui.header->sizeHint().height() + ui.body->sizeHint().height()
                            + ui.footer->sizeHint().height() + 2;
        ui.body->setMinimumWidth(0);
        ui.body->setMaximumWidth(QWIDGETSIZE_MAX);
        const int height = std::min(content, std::max(0, area.height() - 64));
        m_card->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    }
    render();
}

namespace {

// The sheet's pay callback; its arguments live in the coroutine, not in the callback.
QCoro::Task<bool> payThroughPanel(QPointer<OrderPanelPayment> payment, OrderPaymentMethod method, double amount,
                                  std::optional<PaymentBreakdown> breakdown)
{
    if (!payment)
        co_return false;
    auto handling = payment->handlePayment(method, amount, breakdown);
    co_return co_await handling;
}

}  // namespace

QCoro::Task<> showUnifiedPaymentModal(QWidget* anchor, OrderPanelPayment& payment)
{
    if (!anchor)
        co_return;
    // An order being paid, or paid already, is not paid again: the cashier is told why.
    if (const std::optional<QString> refusal = payment.paymentRefusal()) {
        SnackBar* bar = SnackBar::show(anchor->window(), *refusal);
        bar->setObjectName(QStringLiteral("paymentMessage"));
        co_return;
    }
    if (!payment.canOpen())
        co_return;
    QPointer<OrderPanelPayment> paymentGuard(&payment);
    QWidget* window = anchor->window();
    const bool phone = PosViewport::of(anchor) == PosDeviceType::mobile;
    auto* sheet = new UnifiedPaymentSheet(
        payment.amountDue(), payment.customerName(), phone,
        [paymentGuard](OrderPaymentMethod method, double amount, std::optional<PaymentBreakdown> breakdown) {
            return payThroughPanel(paymentGuard, method, amount, breakdown);
        },
        window);
    QPointer<UnifiedPaymentSheet> guard(sheet);
    // Messages about the choice belong over the sheet; the outcome over the selling screen
    // (past a phone's order sheet, which closes with the payment).
    QWidget* screenWindow = window;
    while (qobject_cast<QDialog*>(screenWindow) && screenWindow->parentWidget())
        screenWindow = screenWindow->parentWidget()->window();
    QPointer<QWidget> screenGuard(screenWindow);
    const auto connection = QObject::connect(
        &payment, &OrderPanelPayment::messageShown, sheet,
        [guard, screenGuard](TablePosMessageKind kind, const QString& text, bool afterPayment) {
            const bool overSheet = !afterPayment && guard && guard->isVisible();
            QWidget* host = overSheet ? static_cast<QWidget*>(guard.data()) : screenGuard.data();
            if (!host)
                return;
            const AppColors c = AppThemeData::current().colors();
            QColor background;
            QColor foreground;
            if (kind == TablePosMessageKind::Error) {
                background = c.error;
                foreground = c.onError;
            } else if (kind == TablePosMessageKind::Warning) {
                background = c.warning;
                foreground = c.onWarning;
            }
            SnackBar* bar = SnackBar::show(host, text, background, foreground);
            bar->setObjectName(QStringLiteral("paymentMessage"));
            if (afterPayment && kind == TablePosMessageKind::Warning)
                bar->setDuration(std::chrono::seconds(8));
            // A refused sale stays said over the open sheet until the cashier pays again or
            // closes it (the sheet drops it then).
            if (!afterPayment && kind == TablePosMessageKind::Error && host == guard.data())
                bar->setDuration(std::chrono::hours(12));
        });
    Q_UNUSED(connection);
    auto opening = openTablePosDialog(sheet);
    co_await opening;
    // Left while paying: the sheet (and the way of its messages) stays until the payment
    // ends, and the receipt preview follows it as usual.
    if (guard && guard->isPayInFlight()) {
        auto ending = qCoro(guard.data(), &UnifiedPaymentSheet::payEnded);
        co_await ending;
    }
    if (guard)
        guard->deleteLater();
    if (!paymentGuard)
        co_return;
    auto previewing = paymentGuard->showPendingPaidInvoicePreviewIfNeeded();
    co_await previewing;
}

}  // namespace brix
