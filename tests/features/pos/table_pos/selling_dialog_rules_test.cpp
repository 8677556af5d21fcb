/*
 * Checks the rules behind the selling dialogs through plain calls and state objects, with no
 * window opened: what typed money and percents read as, how surcharges and discounts are chosen,
 * capped and marked, how notes and keypad text grow, and what line edits and order menus yield.
 * Many tests come in pairs: a function ending in _data fills a table, and Qt Test runs the
 * function of the same name once for each row, which takes its values back with QFETCH. The tests
 * share no state, so a row or a test can be added or moved on its own.
 */
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/table_pos_small_dialog_states.h"
#include "localization/app_locales.h"
#include "test_registry.h"
#include "pos_order_lines.h"

#include <QTest>

using namespace brix;

// Lets the enum travel through QVariant, which the data tables need for addColumn and QFETCH. The
// macro has to stand outside every namespace and name the type in full.
Q_DECLARE_METATYPE(brix::TablePosEntryKind)

namespace {

// The discount is set afterwards because the shared builder takes none. It is the discount of the
// whole line, not of one unit: 10 000 on a quantity of 2 is 5 000 a unit.
PosOrderItem rulesDialogLine(double price, double quantity, double discount)
{
    PosOrderItem line = brix::testing::posOrderLine(QString(), QStringLiteral("Bánh flan"), QString(), QStringLiteral("Món"),
                                                    QString(), price, quantity);
    line.discount = discount;
    return line;
}

// The id is passed twice, so the first two arguments of the shared builder are always equal here.
PosDiscount rulesDialogDiscount(const QString& id, double value, const QString& type)
{
    return brix::testing::posDiscount(id, id, value, type);
}

// A Vietnamese text of `count` user-perceived characters, each "ế" written with combining
// marks (three code units).
QString rulesDecomposedText(int count)
{
    // The result has 3 × count code units, so 12 characters have a size() of 36. A rule that
    // counted code units instead of characters would fail on this text.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("e\u0302\u0301");
    return text;
}

}  // namespace

// The private slots are what Qt Test finds and runs, so a new test must be declared among them.
class SellingDialogRulesTest : public QObject {
    Q_OBJECT

private slots:
    // ---- custom entries of the surcharge and invoice discount dialogs

    void customEntryReadsTypedMoneyAndPercents_data()
    {
        // The columns must be declared in the order in which the rows stream their values, and
        // with the same types. That is why a zero is written 0.0: a plain 0 is an int and does not
        // match a double column.
        QTest::addColumn<TablePosEntryKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        const auto percent = TablePosEntryKind::Percent;
        const auto amount = TablePosEntryKind::Amount;
        // In a percent both the comma and the point are decimal marks, so "7,5" and "7.5" read
        // alike.
        QTest::newRow("percent with a comma") << percent << QStringLiteral("7,5") << true << 7.5;
        QTest::newRow("percent with a point") << percent << QStringLiteral("7.5") << true << 7.5;
        QTest::newRow("percent with its sign") << percent << QStringLiteral(" 2,5 % ") << true << 2.5;
        // Blank text is a successful reading of zero, not an error, which is how a cashier clears
        // the entry.
        QTest::newRow("percent blank clears") << percent << QStringLiteral("  ") << true << 0.0;
        // Refused rows still need a value to fill the column; the 0.0 is not compared.
        QTest::newRow("percent above 100") << percent << QStringLiteral("150") << false << 0.0;
        QTest::newRow("percent negative") << percent << QStringLiteral("-3") << false << 0.0;
        QTest::newRow("percent letters") << percent << QStringLiteral("mười") << false << 0.0;
        // In an amount the point groups thousands, the opposite of its role in a percent:
        // "1.234.567" is one number, 1234567.
        QTest::newRow("amount grouped") << amount << QStringLiteral("1.234.567") << true << 1234567.0;
        QTest::newRow("amount as shown") << amount << QStringLiteral("25.000 đ") << true << 25000.0;
        QTest::newRow("amount plain") << amount << QStringLiteral("50000") << true << 50000.0;
        QTest::newRow("amount blank clears") << amount << QString() << true << 0.0;
        QTest::newRow("amount letters") << amount << QStringLiteral("abc") << false << 0.0;
        // A general number parser would accept "1e5" as 100000; the entry refuses it.
        QTest::newRow("amount exponent") << amount << QStringLiteral("1e5") << false << 0.0;
        // Commas do not group thousands, so text grouped the English way is refused rather than
        // read as a smaller or larger sum.
        QTest::newRow("amount two commas") << amount << QStringLiteral("1,234,567") << false << 0.0;
        QTest::newRow("amount negative") << amount << QStringLiteral("-20.000") << false << 0.0;
    }
    void customEntryReadsTypedMoneyAndPercents()
    {
        QFETCH(TablePosEntryKind, kind);
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        const TablePosEntryReading reading = readTablePosCustomEntry(kind, text);
        // The first check settles whether there is a value at all, so the optional is dereferenced
        // below only on rows that expect one. A refusal must also bring a message to show.
        QCOMPARE(reading.value.has_value(), read);
        if (read)
            QCOMPARE(*reading.value, value);
        else
            QVERIFY(!reading.error.isEmpty());
    }

    void surchargeChoiceKeepsOneKind()
    {
        // The selection holds the amount first and the percent second, and the kind not chosen
        // becomes 0. The extra parentheses keep the commas inside the braces from being taken as
        // separate arguments of the macro.
        QCOMPARE(tablePosSurchargeChoice(TablePosEntryKind::Percent, 10), (TablePosSurchargeSelection{0, 10}));
        QCOMPARE(tablePosSurchargeChoice(TablePosEntryKind::Amount, 50000), (TablePosSurchargeSelection{50000, 0}));
        // A zero leaves both fields at 0, the same as having no surcharge.
        QCOMPARE(tablePosSurchargeChoice(TablePosEntryKind::Amount, 0), (TablePosSurchargeSelection{0, 0}));
    }

    void invoiceDiscountMarks_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        // An index names the button to mark in its row, and -1 means that none is marked there.
        QTest::addColumn<int>("percentIndex");
        QTest::addColumn<int>("amountIndex");
        QTest::addColumn<bool>("clear");
        QTest::newRow("none") << 0.0 << 0.0 << -1 << -1 << false;
        // A percent discount carries its money too, here 20 000. The percent decides: button 1 is
        // marked in the percent row, and the amount row stays unmarked although 20 000 is also a
        // preset, as the "preset amount" row shows.
        QTest::newRow("preset percent") << 20000.0 << 10.0 << 1 << -1 << true;
        // A value that matches no preset falls to the "other" button, index 6 for percents and
        // index 4 for amounts. Adding or removing a preset shifts these numbers.
        QTest::newRow("other percent") << 24000.0 << 12.0 << 6 << -1 << true;
        QTest::newRow("preset amount") << 20000.0 << 0.0 << -1 << 1 << true;
        QTest::newRow("other amount") << 25000.0 << 0.0 << -1 << 4 << true;
    }
    void invoiceDiscountMarks()
    {
        QFETCH(double, amount);
        QFETCH(double, percent);
        QFETCH(int, percentIndex);
        QFETCH(int, amountIndex);
        QFETCH(bool, clear);
        QCOMPARE(tablePosInvoiceDiscountMarks(amount, percent), (TablePosInvoiceDiscountMarks{percentIndex, amountIndex, clear}));
    }

    void invoiceDiscountChoicesStayWithinTheSubtotal_data()
    {
        QTest::addColumn<TablePosEntryKind>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        // An amount larger than the order is cut to the subtotal: 100 000 on an order of 60 000
        // gives 60 000.
        QTest::newRow("preset above the subtotal") << TablePosEntryKind::Amount << 100000.0 << 60000.0 << 60000.0 << 0.0;
        QTest::newRow("amount within") << TablePosEntryKind::Amount << 20000.0 << 60000.0 << 20000.0 << 0.0;
        // With a subtotal of 0 the same cap leaves 0, so choosing a preset on an empty order sets
        // no discount.
        QTest::newRow("empty order") << TablePosEntryKind::Amount << 50000.0 << 0.0 << 0.0 << 0.0;
        // A percent passes through unchanged with the amount left at 0; its money is worked out
        // later, when the discount is applied to a subtotal.
        QTest::newRow("percent") << TablePosEntryKind::Percent << 2.5 << 60000.0 << 0.0 << 2.5;
    }
    void invoiceDiscountChoicesStayWithinTheSubtotal()
    {
        QFETCH(TablePosEntryKind, kind);
        QFETCH(double, value);
        QFETCH(double, subtotal);
        QFETCH(double, amount);
        QFETCH(double, percent);
        QCOMPARE(tablePosInvoiceDiscountChoice(kind, value, subtotal), (TablePosInvoiceDiscountSelection{amount, percent}));
    }

    void invoiceDiscountEntryStartsWithTheCurrentValue()
    {
        // The arguments are the kind, the current amount and the current percent. A whole percent
        // is written without decimals, and a fraction takes a comma.
        QCOMPARE(tablePosInvoiceDiscountEntryText(TablePosEntryKind::Percent, 0, 12), QStringLiteral("12"));
        QCOMPARE(tablePosInvoiceDiscountEntryText(TablePosEntryKind::Percent, 0, 2.5), QStringLiteral("2,5"));
        // The amount is grouped but has no currency sign.
        QCOMPARE(tablePosInvoiceDiscountEntryText(TablePosEntryKind::Amount, 25000, 0), QStringLiteral("25.000"));
        // With no discount the field opens empty rather than with "0". Left blank, it reads as
        // zero again.
        QCOMPARE(tablePosInvoiceDiscountEntryText(TablePosEntryKind::Amount, 0, 0), QString());
        // The prefilled percent reads back as the same value.
        const QString prefilled = tablePosInvoiceDiscountEntryText(TablePosEntryKind::Percent, 0, 2.5);
        // The writer and the reader must agree on the separators. If they drifted apart, opening
        // the entry and applying it untouched would change the discount.
        QCOMPARE(*readTablePosCustomEntry(TablePosEntryKind::Percent, prefilled).value, 2.5);
        const QString amount = tablePosInvoiceDiscountEntryText(TablePosEntryKind::Amount, 25000, 0);
        // Here the point has to be read as grouping; taken as a decimal mark, "25.000" would come
        // back as 25.
        QCOMPARE(*readTablePosCustomEntry(TablePosEntryKind::Amount, amount).value, 25000.0);
    }

    void invoiceDiscountAppliedByThePanel()
    {
        // A percent becomes its share of the subtotal; an amount stays within it.
        QCOMPARE(tablePosInvoiceDiscountToApply({0, 10}, 200000), (TablePosInvoiceDiscountSelection{20000, 10}));
        // The cap holds here as well, so a discount of 300 000 on a subtotal of 200 000 takes off
        // 200 000.
        QCOMPARE(tablePosInvoiceDiscountToApply({300000, 0}, 200000), (TablePosInvoiceDiscountSelection{200000, 0}));
        QCOMPARE(tablePosInvoiceDiscountToApply({0, 0}, 200000), (TablePosInvoiceDiscountSelection{0, 0}));
    }

    void percentLabels()
    {
        QCOMPARE(tablePosPercentButtonLabel(10), QStringLiteral("10%"));
        // The label follows the decimal comma of the entry text.
        QCOMPARE(tablePosPercentButtonLabel(2.5), QStringLiteral("2,5%"));
    }

    // ---- tax

    void taxPercent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        // An empty field means no tax and is read as 0, so it must not be treated as a mistake.
        QTest::newRow("empty is none") << QString() << true << 0.0;
        QTest::newRow("comma") << QStringLiteral("8,5") << true << 8.5;
        QTest::newRow("point and sign") << QStringLiteral("8.5%") << true << 8.5;
        // A trailing ".0" is a decimal part, so "10.0" is 10 and not 100.
        QTest::newRow("as it opens") << QStringLiteral("10.0") << true << 10.0;
        QTest::newRow("letters") << QStringLiteral("VAT") << false << 0.0;
        QTest::newRow("above 100") << QStringLiteral("150") << false << 0.0;
    }
    void taxPercent()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        const TablePosEntryReading reading = readTablePosTaxPercent(text);
        // The value is compared only on rows that expect a reading, since a refused text leaves
        // the optional empty.
        QCOMPARE(reading.value.has_value(), read);
        if (read)
            QCOMPARE(*reading.value, value);
    }

    // ---- order note

    void noteCountsWhatPeopleSee()
    {
        // The blank counts as a character, which makes this text five long.
        QCOMPARE(tablePosGraphemeCount(QStringLiteral("Ít đá")), 5);
        QCOMPARE(tablePosGraphemeCount(rulesDecomposedText(12)), 12);
        // Cutting 250 characters to 240 must keep 240 whole letters, that is 720 code units. A cut
        // at 240 code units would leave only 80 letters.
        QCOMPARE(tablePosLeftGraphemes(rulesDecomposedText(250), 240), rulesDecomposedText(240));
    }

    void quickNotesAppend_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("quick");
        QTest::addColumn<QString>("expected");  // "-" for refused
        // The separator is added only after an existing note, so a first quick note does not start
        // with a comma.
        QTest::newRow("empty") << QString() << QStringLiteral("Ít đá") << QStringLiteral("Ít đá");
        QTest::newRow("after a note") << QStringLiteral("Ít đá") << QStringLiteral("Mang đi") << QStringLiteral("Ít đá, Mang đi");
        // Trailing spaces and line breaks go before the ", " is added; otherwise the comma would
        // stand after a gap or on a new line.
        QTest::newRow("trailing blanks dropped") << QStringLiteral("Ít đá \n") << QStringLiteral("Mang đi")
                                                 << QStringLiteral("Ít đá, Mang đi");
        // A repeated quick note is added again; duplicates are not filtered.
        QTest::newRow("twice") << QStringLiteral("Mang đi") << QStringLiteral("Mang đi") << QStringLiteral("Mang đi, Mang đi");
        // The limit is 240 characters, and ", Mang đi" adds 9. 235 + 9 = 244 is refused as a
        // whole, with no part of the text appended.
        QTest::newRow("235 plus 9 refused") << QString(235, QLatin1Char('a')) << QStringLiteral("Mang đi") << QStringLiteral("-");
        // 231 + 9 = 240 meets the limit exactly and is accepted.
        QTest::newRow("231 plus 9 fits") << QString(231, QLatin1Char('a')) << QStringLiteral("Mang đi")
                                         << QString(231, QLatin1Char('a')) + QStringLiteral(", Mang đi");
        // These 231 letters take 693 code units, yet count as 231 characters, so the result
        // matches the row above.
        QTest::newRow("decomposed letters count once") << rulesDecomposedText(231) << QStringLiteral("Mang đi")
                                                       << rulesDecomposedText(231) + QStringLiteral(", Mang đi");
    }
    void quickNotesAppend()
    {
        QFETCH(QString, note);
        QFETCH(QString, quick);
        QFETCH(QString, expected);
        const auto appended = tablePosAppendQuickNote(note, quick);
        // The "-" is a marker in the table, never a real result. In the other branch "<refused>"
        // stands in for an empty optional, so an unexpected refusal fails with a readable
        // difference.
        if (expected == QStringLiteral("-"))
            QVERIFY(!appended);
        else
            QCOMPARE(appended.value_or(QStringLiteral("<refused>")), expected);
    }

    // ---- free-entry keypad

    void keypadKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // A lone "0" is the keypad's empty state, so a digit takes its place instead of making
        // "05".
        QTest::newRow("digit replaces 0") << QStringLiteral("0") << QStringLiteral("5") << QStringLiteral("5");
        QTest::newRow("000 after 5") << QStringLiteral("5") << QStringLiteral("000") << QStringLiteral("5000");
        // The triple zero also replaces the "0" and is kept as typed. It still reads as the number
        // 0 later.
        QTest::newRow("000 replaces 0") << QStringLiteral("0") << QStringLiteral("000") << QStringLiteral("000");
        // A comma is the exception: it keeps the leading zero, so that "0,5" can be entered.
        QTest::newRow("comma after 0") << QStringLiteral("0") << QStringLiteral(",") << QStringLiteral("0,");
        QTest::newRow("second comma") << QStringLiteral("5,5") << QStringLiteral(",") << QStringLiteral("5,5");
        // A point already in the text blocks the comma too, so the keys cannot produce a mix of
        // both marks.
        QTest::newRow("comma after a point") << QStringLiteral("5.5") << QStringLiteral(",") << QStringLiteral("5.5");
        QTest::newRow("nineteenth refused") << QString(18, QLatin1Char('9')) << QStringLiteral("1") << QString(18, QLatin1Char('9'));
        // The text holds at most 18 characters. 16 + 3 = 19 is too long, so the whole key is
        // ignored rather than adding the two zeros that would fit.
        QTest::newRow("000 past the limit") << QString(16, QLatin1Char('9')) << QStringLiteral("000") << QString(16, QLatin1Char('9'));
    }
    void keypadKeys()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(tablePosAppendAmountKey(text, key), expected);
    }

    void keypadBackspaceAndTyping()
    {
        // Backspace never leaves the text empty: nothing, or a single digit, becomes "0", from
        // which the next digit starts afresh.
        QCOMPARE(tablePosBackspaceAmount(QString()), QStringLiteral("0"));
        QCOMPARE(tablePosBackspaceAmount(QStringLiteral("5")), QStringLiteral("0"));
        QCOMPARE(tablePosBackspaceAmount(QStringLiteral("50")), QStringLiteral("5"));
        // Leading zeros are dropped, except the one before a decimal mark, as the next check
        // shows.
        QCOMPARE(tablePosFilterTypedAmount(QStringLiteral("0012")), QStringLiteral("12"));
        QCOMPARE(tablePosFilterTypedAmount(QStringLiteral("0,5")), QStringLiteral("0,5"));
        // Letters are removed and points stay, so pasted text such as "2a5.0b00" becomes "25.000".
        QCOMPARE(tablePosFilterTypedAmount(QStringLiteral("2a5.0b00")), QStringLiteral("25.000"));
        // Typing is cut to the keypad's limit of 18, whereas an extra key press is refused.
        QCOMPARE(tablePosFilterTypedAmount(QString(20, QLatin1Char('7'))), QString(18, QLatin1Char('7')));
    }

    void freeEntryAmountReadsMoneyAsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("amount");
        // Points group thousands here as well: "25.000" and "25000" are the same amount, and only
        // the comma starts a decimal part.
        QTest::newRow("grouped thousands") << QStringLiteral("25.000") << true << 25000.0;
        QTest::newRow("grouped millions") << QStringLiteral("1.250.000") << true << 1250000.0;
        QTest::newRow("plain") << QStringLiteral("25000") << true << 25000.0;
        QTest::newRow("keypad decimal") << QStringLiteral("12,5") << true << 12.5;
        // This function accepts zero as a number. The refusal of a zero price belongs to submit(),
        // which the free-entry line test covers.
        QTest::newRow("keypad zeros") << QStringLiteral("000") << true << 0.0;
        // A comma with no digit after it is unfinished input and gives no value.
        QTest::newRow("lone comma") << QStringLiteral("0,") << false << 0.0;
        QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
    }
    void freeEntryAmountReadsMoneyAsShown()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, amount);
        const auto value = tablePosFreeEntryAmount(text);
        QCOMPARE(value.has_value(), read);
        if (read)
            QCOMPARE(*value, amount);
    }

    void freeEntryLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");  // empty when a line is made
        QTest::addColumn<double>("price");
        QTest::newRow("grouped") << QStringLiteral(" Bánh mì ") << QStringLiteral("25.000") << QString() << 25000.0;
        // Both fields are wrong in this row, and the message about the name wins. This fixes the
        // order of the checks.
        QTest::newRow("blank name first") << QStringLiteral("   ") << QStringLiteral("abc")
                                          << QStringLiteral("Vui lòng nhập tên sản phẩm.") << 0.0;
        // "000" is a readable number, but a line needs a price above zero, so it gets the same
        // message as unreadable text.
        QTest::newRow("zero") << QStringLiteral("Trà") << QStringLiteral("000") << QStringLiteral("Vui lòng nhập số tiền hợp lệ.") << 0.0;
        QTest::newRow("lone comma") << QStringLiteral("Trà") << QStringLiteral("0,") << QStringLiteral("Vui lòng nhập số tiền hợp lệ.")
                                    << 0.0;
    }
    void freeEntryLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QFETCH(double, price);
        TablePosOptionalProductDialogState state;
        state.name = name;
        state.amountText = amount;
        // The outcome holds either the refusal text or the finished line. std::get throws when the
        // other one is held, so a wrong kind of outcome fails the row.
        const auto outcome = state.submit();
        if (!refusal.isEmpty()) {
            QCOMPARE(std::get<QString>(outcome), refusal);
            // A refused row ends here because there is no line to examine.
            return;
        }
        const PosOrderItem line = std::get<PosOrderItem>(outcome);
        // The name is stored without the blanks around it, although the field held them.
        QCOMPARE(line.productName, name.trimmed());
        QCOMPARE(line.price, price);
        // An empty product id marks the line as one that does not come from the catalogue.
        QCOMPARE(line.productId, QString());
        QCOMPARE(line.unitName, QStringLiteral("Món"));
        QCOMPARE(line.quantity, 1.0);
        QCOMPARE(line.description, std::optional<QString>(QStringLiteral("Nhập từ bảng tính")));
    }

    // ---- line edit dialog

    void lineDiscountFollowsTheQuantity_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        // 10 000 on two units is 5 000 a unit. Three units give 15 000, and 90 000 − 15 000 leaves
        // 75 000.
        QTest::newRow("three") << 3.0 << 15000.0 << 75000.0;
        QTest::newRow("one") << 1.0 << 5000.0 << 25000.0;
    }
    void lineDiscountFollowsTheQuantity()
    {
        QFETCH(double, quantity);
        QFETCH(double, discount);
        QFETCH(double, total);
        OrderItemEditDialogState state = OrderItemEditDialogState::start(rulesDialogLine(30000, 2, 10000));
        state.setQuantity(quantity);
        // The empty list means no catalogue, so the discount has to be scaled from the line's own
        // figures.
        const PosOrderItem shown = state.updatedItem({});
        QCOMPARE(shown.discount, discount);
        QCOMPARE(shown.lineTotal(), total);
    }

    void lineDiscountFromTheCatalogue()
    {
        // The line carries 6 000 on two units while the catalogue discount says 20 %, so the two
        // ways of working out the discount give different results and cannot be confused.
        PosOrderItem line = rulesDialogLine(30000, 2, 6000);
        line.discountIds = {QStringLiteral("d10")};
        OrderItemEditDialogState state = OrderItemEditDialogState::start(line);
        state.setQuantity(3);
        // 20 % of 90 000 from the catalogue; without the catalogue, 3 000 a unit.
        const QList<PosDiscount> catalogue{rulesDialogDiscount(QStringLiteral("d10"), 20, QStringLiteral("PERCENT"))};
        // With a known discount id the figure is computed anew from the catalogue. Calling again
        // without the catalogue gives the other result, so the first call leaves nothing behind in
        // the state.
        QCOMPARE(state.updatedItem(catalogue).discount, 18000.0);
        QCOMPARE(state.updatedItem({}).discount, 9000.0);
        state.setQuantity(1);
        // 20 % of 30 000 is 6 000; scaling the old discount would give 3 000.
        QCOMPARE(state.updatedItem(catalogue).discount, 6000.0);
    }

    void lineQuantityStepperAndTyping()
    {
        OrderItemEditDialogState state = OrderItemEditDialogState::start(rulesDialogLine(30000, 1, 0));
        // One step down from 1 would reach 0, and the quantity stops at 0,01 instead. The text
        // follows the number.
        state.changeQuantity(-1);
        QCOMPARE(state.quantity, 0.01);
        QCOMPARE(state.quantityText, QStringLiteral("0,01"));
        state.setQuantity(2);
        state.typeQuantity(QStringLiteral("1,5"));
        QCOMPARE(state.quantity, 1.5);
        QCOMPARE(state.quantityText, QStringLiteral("1,5"));
        // Unreadable text changes nothing and is put back on commit; saving keeps 1,5.
        state.typeQuantity(QStringLiteral("1.2.3"));
        QCOMPARE(state.quantity, 1.5);
        QCOMPARE(state.save({}).item->quantity, 1.5);
        state.commitQuantityText();
        QCOMPARE(state.quantityText, QStringLiteral("1,5"));
        // The upper bound is 999, and a larger quantity is cut to it rather than refused.
        state.setQuantity(5000);
        QCOMPARE(state.quantity, 999.0);
    }

    // ---- customer rows and phone menus

    void customerFromARow()
    {
        CustomerDirectoryRow row{QStringLiteral("KH7"), QString(), QStringLiteral("KH7"), QStringLiteral("0901234567"), {}, {}};
        // The row's name is empty, so the name passed in is shown instead.
        QCOMPARE(row.displayName(QStringLiteral("Khách lẻ")), QStringLiteral("Khách lẻ"));
        // The order keeps the empty name; it is shown and sent as the walk-in name elsewhere.
        QCOMPARE(posCustomerFromDirectoryRow(row), (PosCustomer{QStringLiteral("KH7"), QString(), QStringLiteral("0901234567")}));
    }

    void orderMenus_data()
    {
        QTest::addColumn<int>("menu");  // phone menus 0 and 1, the panel's 2..5
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("destructive");
        // For the phone menu with tables the flag means that the order is already open, and it
        // adds "merge". For the menu without tables it means that an invoice is being edited.
        QTest::newRow("tables, new order") << 0 << false << QStringLiteral("note transfer surcharge cancel") << QStringLiteral("cancel");
        QTest::newRow("tables, open order") << 0 << true << QStringLiteral("note transfer merge surcharge cancel")
                                            << QStringLiteral("cancel");
        QTest::newRow("no tables") << 1 << false << QStringLiteral("note surcharge cancel") << QStringLiteral("cancel");
        QTest::newRow("editing an invoice") << 1 << true << QStringLiteral("note surcharge tax void") << QStringLiteral("void");
        QTest::newRow("panel, new order") << 2 << false << QStringLiteral("note transfer surcharge invoiceDiscount cancel")
                                          << QStringLiteral("cancel");
        QTest::newRow("panel, open order") << 3 << true
                                           << QStringLiteral("note transfer merge surcharge invoiceDiscount cancel")
                                           << QStringLiteral("cancel");
        QTest::newRow("panel, no tables") << 4 << true << QStringLiteral("note surcharge invoiceDiscount cancel")
                                          << QStringLiteral("cancel");
        // Editing takes precedence over the other two arguments: tables and an open order are both
        // true here, yet "transfer" and "merge" are absent.
        QTest::newRow("panel, editing") << 5 << true << QStringLiteral("note surcharge invoiceDiscount tax voidInvoice")
                                        << QStringLiteral("voidInvoice");
    }
    void orderMenus()
    {
        QFETCH(int, menu);
        QFETCH(bool, flag);
        QFETCH(QString, values);
        QFETCH(QString, destructive);
        QList<TablePosMenuItem> items;
        // For menus 2 to 5 the flag column is not read; the arguments are fixed in each case and
        // stand for editing, with tables and open order, in that order.
        switch (menu) {
        case 0: items = tablePosPhoneTablesMenu(flag); break;
        case 1: items = tablePosPhoneProductOnlyMenu(flag); break;
        case 2: items = tablePosOrderActionMenu(false, true, false); break;
        case 3: items = tablePosOrderActionMenu(false, true, true); break;
        case 4: items = tablePosOrderActionMenu(false, false, true); break;
        default: items = tablePosOrderActionMenu(true, true, true); break;
        }
        QStringList shown;
        QStringList red;
        for (const TablePosMenuItem& item : items) {
            shown << item.value;
            if (item.destructive)
                red << item.value;
        }
        // Joining the values checks their order as well as their presence, so moving an entry
        // fails the row.
        QCOMPARE(shown.join(QLatin1Char(' ')), values);
        // Exactly one entry is expected to be destructive, the one that cancels or voids.
        QCOMPARE(red.join(QLatin1Char(' ')), destructive);
    }

    // The menus speak Vietnamese in either language.
    void orderMenusStayVietnamese()
    {
        // The labels are looked up through the English texts on purpose; with Vietnamese ones the
        // test could not show that the language makes no difference.
        const AppLocalizations& english = lookupAppLocalizations(AppLocales::english());
        const auto labels = [&](const QList<TablePosMenuItem>& items) {
            QStringList texts;
            for (const TablePosMenuItem& item : items)
                texts << english.text(item.text);
            return texts;
        };
        QCOMPARE(labels(tablePosOrderActionMenu(false, true, true)),
                 (QStringList{QStringLiteral("Ghi chú đơn"), QStringLiteral("Chuyển bàn"), QStringLiteral("Gộp bàn"),
                              QStringLiteral("Phụ thu"), QStringLiteral("Giảm giá hóa đơn"), QStringLiteral("Hủy đơn")}));
        // The phone menu without tables has its own shorter wording, "Ghi chú" where the others
        // say "Ghi chú đơn".
        QCOMPARE(labels(tablePosPhoneProductOnlyMenu(true)),
                 (QStringList{QStringLiteral("Ghi chú"), QStringLiteral("Phụ thu"), QStringLiteral("Thuế"), QStringLiteral("Hủy")}));
        QCOMPARE(labels(tablePosPhoneTablesMenu(false)),
                 (QStringList{QStringLiteral("Ghi chú đơn"), QStringLiteral("Chuyển bàn"), QStringLiteral("Phụ thu"),
                              QStringLiteral("Hủy đơn")}));
    }
};

// The moc output is included after the class because Q_OBJECT is used in a source file, and the
// generated code needs the full class definition.
BRIX_TEST_CLASS(SellingDialogRulesTest)
#include "selling_dialog_rules_test.moc"
