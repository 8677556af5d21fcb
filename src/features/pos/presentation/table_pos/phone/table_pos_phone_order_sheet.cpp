#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/order_panel_payment.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

TablePosPhoneOrderSheet::TablePosPhoneOrderSheet(TablePosScreenController& controller, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      m_controller(controller),
      m_customer(controller.selectedCustomer()),
      m_lines(controller.orderItems()),
      m_editingInvoice(controller.isEditingInvoice())
{
    setObjectName(QStringLiteral("phoneOrderSheet"));
    setWindowTitle(QStringLiteral("Đơn hàng"));
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    m_host = parent ? parent->window() : nullptr;
    if (m_host) {
        coverHost();
        // The window resized or moved under the open sheet: the sheet keeps covering it.
        m_host->installEventFilter(this);
    } else {
        resize(400, 860);
    }

    const AppColors colors = AppThemeData::current().colors();
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("phoneOrderSheetCard"));
    m_card->setStyleSheet(QStringLiteral("QFrame#phoneOrderSheetCard { background: %1; border-top-left-radius: 18px;"
                                         " border-top-right-radius: 18px; }"
                                         "QToolButton#phoneOrderSheetClose { background: transparent; border: none;"
                                         " border-radius: 18px; }"
                                         "QToolButton#phoneOrderSheetClose:hover, QToolButton#phoneOrderSheetClose:focus"
                                         " { background: %2; }")
                              .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.surfaceVariant)));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    // The panel's phone form brings the handle, the header and the close button.
    m_panel = new OrderSummaryPanel(controller, m_card);
    m_panel->setSheetClose([this] { reject(); });
    column->addWidget(m_panel, 1);
    showCopy();
    // The sale is recorded and the order reset: the copy goes too. The sheet itself closes
    // once the payment's sheet and preview are closed.
    connect(m_panel->payment(), &OrderPanelPayment::paymentCompleted, this, [this] {
        m_customer.reset();
        m_lines.clear();
        showCopy();
    });
    connect(m_panel, &OrderSummaryPanel::paymentCompleted, this, &QDialog::accept);
    connect(m_panel, &OrderSummaryPanel::actionFinished, this, &TablePosPhoneOrderSheet::onPanelActionFinished);
    connect(&controller, &TablePosScreenController::stateChanged, this, &TablePosPhoneOrderSheet::onOrderChanged);
    placeCard();
}

void TablePosPhoneOrderSheet::showCopy()
{
    m_panel->setShownOrder(m_customer, m_lines);
}

void TablePosPhoneOrderSheet::onPanelActionFinished(const QString& action)
{
    if (action == QStringLiteral("cancel")) {
        // Declined or done, the cashier is through with this order here.
        if (isVisible())
            reject();
        return;
    }
    if (action == QStringLiteral("customer")) {
        m_customer = m_controller.selectedCustomer();
    } else if (action == QStringLiteral("editLine")) {
        m_customer = m_controller.selectedCustomer();
        m_lines = m_controller.orderItems();
    } else if (action == QStringLiteral("merge") || action == QStringLiteral("removeLine")) {
        // A removed line must not stay on show (and in the totals) until the next refresh.
        m_lines = m_controller.orderItems();
    }
    // A note, surcharge, transfer or tax shows at once; the copy of the lines stays.
    showCopy();
}

void TablePosPhoneOrderSheet::onOrderChanged()
{
    // A saved or deleted edited invoice is no order to show any more.
    const bool editing = m_controller.isEditingInvoice();
    if (m_editingInvoice && !editing && isVisible())
        reject();
    m_editingInvoice = editing;
}

void TablePosPhoneOrderSheet::coverHost()
{
    setGeometry(QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size()));
}

bool TablePosPhoneOrderSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        coverHost();
    return QDialog::eventFilter(watched, event);
}

void TablePosPhoneOrderSheet::placeCard()
{
    const QSize area = size();
    const int height = static_cast<int>(area.height() * kHeightFactor);
    m_card->setGeometry(0, area.height() - height, area.width(), height);
}

void TablePosPhoneOrderSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

void TablePosPhoneOrderSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.3f);
    painter.fillRect(rect(), scrim);
}

void TablePosPhoneOrderSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

QCoro::Task<> showTablePosPhoneOrderSheet(QWidget* parent, TablePosScreenController& controller)
{
    QPointer<TablePosPhoneOrderSheet> sheet = new TablePosPhoneOrderSheet(controller, parent);
    auto opening = openTablePosDialog(sheet);
    co_await opening;
    if (!sheet)
        co_return;
    // A paid order's labels and receipt print through the sheet's panel after the sale was
    // told: the closed sheet stays until they are done.
    OrderPanelPayment* payment = sheet->panel()->payment();
    if (payment->isPrintingAfterSale())
        QObject::connect(payment, &OrderPanelPayment::printingAfterSaleEnded, sheet, &QObject::deleteLater);
    else
        sheet->deleteLater();
}

}  // namespace brix
