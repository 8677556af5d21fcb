/*
 * Shows the two tab widgets with fixed invoices and checks what a user would read on them: day
 * titles, row order and row heights in the lookup list, and the tick labels of the report chart's
 * amount axis. Each test shows a tab, waits until its window is exposed, hands it data through
 * setData and then inspects its children. The widgets are found by object name, so renaming one
 * breaks these tests. No server takes part; the rows and figures are computed directly from the
 * invoices.
 */
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "test_registry.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QSet>
#include <QTest>

using namespace brix;
using namespace brix::sales_history;

namespace {

// Total and subtotal are equal, so the invoice carries no tax. No creation time is set, so the
// payment time alone decides its day and hour.
Invoice hubTabsInvoice(const QString& id, const QDateTime& paidAt, double total)
{
    Invoice invoice;
    invoice.id = id;
    invoice.invoiceNumber = QStringLiteral("HD") + id;
    invoice.status = InvoiceStatus::paid;
    invoice.cart.grandTotal = total;
    invoice.cart.subtotal = total;
    invoice.paidAt = paidAt;
    return invoice;
}

QDateTime hubTabsTime(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 15));
}

// The expected title is built with the Vietnamese app locale, the same one handed to the tabs, and
// not with the system's, so the result does not depend on the machine.
QString hubTabsDayTitle(int day)
{
    return AppLocalizationsVi().locale().toQLocale().toString(QDate(2026, 12, day), QLocale::LongFormat);
}

}  // namespace

// The sales history's two tabs with invoices spread over days and large amounts.
class InvoiceHubTabsTest : public QObject {
    Q_OBJECT

private slots:
    // Invoices of several days sit each under their own day, newest day first.
    void lookupGroupsInvoicesByDay()
    {
        const AppLocalizationsVi vi;
        InvoiceLookupTab tab;
        tab.resize(420, 800);
        tab.show();
        // Visibility and row geometry are checked below, and a child of a window that isn't shown
        // reports itself as hidden.
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // Given out of order on purpose: the 14th, 16th, 15th and 16th again. Newest first this
        // becomes 4 (16th, 11:15), 2 (16th, 8:15), 3 and 1.
        const QList<Invoice> invoices{hubTabsInvoice(QStringLiteral("1"), hubTabsTime(14, 9), 30000),
                                      hubTabsInvoice(QStringLiteral("2"), hubTabsTime(16, 8), 45000),
                                      hubTabsInvoice(QStringLiteral("3"), hubTabsTime(15, 20), 52000),
                                      hubTabsInvoice(QStringLiteral("4"), hubTabsTime(16, 11), 27000)};
        tab.setData(false, std::nullopt, invoiceHubRows(invoices), QDate(2026, 12, 14), vi);
        QCoreApplication::processEvents();

        // The label takes the day of the newest invoice, the 16th, and not the range's start, the
        // 14th, which was passed along.
        QCOMPARE(tab.findChild<QLabel*>(QStringLiteral("invoiceLookupDate"))->text(), hubTabsDayTitle(16));
        QListView* list = tab.list();
        QCOMPARE(list->model()->rowCount(), 4);
        // A role without data turns into an empty string, which is how a row without a day title
        // is recognised below.
        const auto row = [&](int r, int role) { return list->model()->index(r, 0).data(role).toString(); };
        const QStringList ids{row(0, InvoiceLookupListModel::InvoiceIdRole), row(1, InvoiceLookupListModel::InvoiceIdRole),
                              row(2, InvoiceLookupListModel::InvoiceIdRole), row(3, InvoiceLookupListModel::InvoiceIdRole)};
        QCOMPARE(ids, (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
        // Row 0 starts the 16th but carries no title, because the label above the list already
        // shows that day.
        QCOMPARE(row(0, InvoiceLookupListModel::DayHeaderRole), QString());
        QCOMPARE(row(1, InvoiceLookupListModel::DayHeaderRole), QString());
        QCOMPARE(row(2, InvoiceLookupListModel::DayHeaderRole), hubTabsDayTitle(15));
        QCOMPARE(row(3, InvoiceLookupListModel::DayHeaderRole), hubTabsDayTitle(14));
        // The rows that start a day make room for its title.
        const int plain = list->visualRect(list->model()->index(1, 0)).height();
        // Row 1 has no title and serves as the plain height. Row 2 starts the 15th and must be
        // taller, while row 0 must not reserve room for a title it doesn't draw.
        QVERIFY(list->visualRect(list->model()->index(2, 0)).height() > plain);
        QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), plain);

        // Without invoices the band shows the range's start.
        tab.setData(false, std::nullopt, InvoiceHubRows{}, QDate(2026, 12, 14), vi);
        QCOMPARE(tab.findChild<QLabel*>(QStringLiteral("invoiceLookupDate"))->text(), hubTabsDayTitle(14));
        QVERIFY(tab.findChild<QLabel*>(QStringLiteral("invoiceLookupDate"))->isVisible());

        // A failed search keeps no day header above its failure; the next load brings it back.
        tab.setData(false, QStringLiteral("Máy chủ không trả lời kịp. Vui lòng thử lại."), invoiceHubRows(invoices),
                    QDate(2026, 12, 14), vi);
        // The rows are passed together with the failure, so this also shows that the failure wins
        // over invoices that are present.
        QVERIFY(!tab.findChild<QLabel*>(QStringLiteral("invoiceLookupDate"))->isVisible());
        QVERIFY(tab.findChild<QWidget*>(QStringLiteral("invoiceLookupFailure"))->isVisible());
        tab.setData(true, std::nullopt, InvoiceHubRows{}, QDate(2026, 12, 14), vi);
        QVERIFY(tab.findChild<QLabel*>(QStringLiteral("invoiceLookupDate"))->isVisible());
    }

    // The amount axis writes whole đồng of any size: no 32-bit wrap, no cut fractions.
    void reportAxisWritesLargeAmounts()
    {
        const AppLocalizationsVi vi;
        InvoiceReportTab tab;
        tab.resize(1000, 900);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // 3000000000 is beyond the signed 32-bit limit of 2147483647. With 15 percent of headroom
        // the axis ends at 3450000000, in five steps of 690000000.
        tab.setData(false, std::nullopt,
                    computeInvoiceReportFigures({hubTabsInvoice(QStringLiteral("1"), hubTabsTime(14, 10), 3000000000.0)}),
                    QDate(2026, 12, 14), vi, SalesHistoryDeviceType::desktop);
        auto* view = tab.findChild<QGraphicsView*>(QStringLiteral("invoiceReportChart"));
        QVERIFY(view);
        // Collects the labels of both axes, as the scene does not tell them apart, and skips
        // hidden text items.
        const auto axisLabels = [view] {
            QStringList labels;
            for (QGraphicsItem* item : view->scene()->items()) {
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                    labels << text->toPlainText();
            }
            return labels;
        };
        // The chart may place its labels after setData has returned, so the top label is polled
        // for. On failure the labels found are printed, joined by bars.
        QTRY_VERIFY2(axisLabels().contains(QStringLiteral("3450000000")), qPrintable(axisLabels().join(QLatin1Char('|'))));
        const QStringList labels = axisLabels();
        QVERIFY2(labels.contains(QStringLiteral("690000000")), qPrintable(labels.join(QLatin1Char('|'))));
        for (const QString& label : labels) {
            if (label.isEmpty())
                continue;  // the chart's empty title
            bool whole = false;
            // A top wrapped to 32 bits would read -844967296 and fail the sign check, and a label
            // with a fraction or an exponent would not parse as a whole number.
            const qint64 value = label.toLongLong(&whole);
            QVERIFY2(whole && value >= 0, qPrintable(label));
        }
    }

    // A day without sales has a scale of 0 to 1: every tick of the amount axis reads apart.
    void reportAxisOfADayWithoutSalesReadsApart()
    {
        const AppLocalizationsVi vi;
        InvoiceReportTab tab;
        tab.resize(1000, 900);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // No invoices give a top of 1 and steps of 0.2. Written as whole numbers these ticks would
        // repeat 0 and 1, so they need a decimal.
        tab.setData(false, std::nullopt, computeInvoiceReportFigures({}), QDate(2026, 12, 14), vi,
                    SalesHistoryDeviceType::desktop);
        auto* view = tab.findChild<QGraphicsView*>(QStringLiteral("invoiceReportChart"));
        QVERIFY(view);
        const auto amountLabels = [view] {
            QStringList labels;
            for (QGraphicsItem* item : view->scene()->items()) {
                auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                // The hours (0 to 24 every three) read as whole numbers; the amounts are the rest.
                if (text && text->isVisible() && text->toPlainText().contains(QLatin1Char('.')))
                    labels << text->toPlainText();
            }
            return labels;
        };
        // Five steps have six ticks, counting the one at zero, and that one must be written with a
        // decimal point too or it would be missed here.
        QTRY_COMPARE(amountLabels().size(), 6);
        const QStringList labels = amountLabels();
        // The set drops duplicates, so a size of six proves that no two ticks share a text.
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), 6);
    }
};

BRIX_TEST_CLASS(InvoiceHubTabsTest)
#include "invoice_hub_tabs_test.moc"
