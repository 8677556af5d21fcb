/*
 * Pins how typed amounts, discount texts and topping option lines become numbers, display strings
 * and request bodies, without a server. A _data slot fills the columns and the slot of the same
 * name runs once per row. The functions that can refuse give an empty optional or a variant with a
 * text, so a row expects either the printed number or the word or message for the refusal. In
 * typed text the dot groups digits and the comma marks decimals, a rule that the price, discount
 * and option rows share.
 */
#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

// QTest columns travel as QVariant, so the list of option lines has to be a known meta type. The
// macro specialises a Qt template and therefore stands at global scope.
Q_DECLARE_METATYPE(QList<brix::ToppingOptionLine>)

class ToppingDiscountAmountsTest : public QObject {
    Q_OBJECT
private slots:
    // Dots drop out and the comma becomes the decimal sign, so "1.5" is 15 and " 1.234,5 " is
    // 1234.5. An exponent is accepted, while "inf" gives no value.
    void parsesTypedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");  // "none" or the number
        QTest::newRow("grouped") << "10.000" << "10000";
        QTest::newRow("decimal comma") << "12,5" << "12.5";
        QTest::newRow("dot is grouping") << "1.5" << "15";
        QTest::newRow("both") << " 1.234,5 " << "1234.5";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("negative") << "-5" << "-5";
        QTest::newRow("exponent") << "1e3" << "1000";
        QTest::newRow("letters") << "abc" << "none";
        QTest::newRow("blank") << "   " << "none";
        QTest::newRow("infinity") << "inf" << "none";
    }
    void parsesTypedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        const std::optional<double> value = parseCatalogueAmount(text);
        // QString::number prints six significant digits by default, so the expected numbers stay
        // short: 1234567 would come out as 1.23457e+06.
        QCOMPARE(value ? QString::number(*value) : QStringLiteral("none"), read);
    }

    // Unlike parseCatalogueAmount, which has no value for a blank text, an option price left empty
    // counts as 0, and so does a lone dot between blanks. Letters still give no value.
    void optionPrices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("grouped") << "12.500" << "12500";
        QTest::newRow("decimal") << "12,5" << "12.5";
        QTest::newRow("empty is zero") << "" << "0";
        QTest::newRow("a lone dot is zero") << " . " << "0";
        QTest::newRow("letters") << "abc" << "none";
    }
    void optionPrices()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        const std::optional<double> value = readToppingOptionPrice(text);
        QCOMPARE(value ? QString::number(*value) : QStringLiteral("none"), read);
    }

    // Grouping depends on the type: 15000 is "15.000" for AMOUNT but "15000" for PERCENT. In the
    // last row "percent" is not the exact word PERCENT, so the field formats it as an amount, yet
    // the row text still ends in %.
    void discountFieldAndRowTexts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("row");
        QTest::newRow("amount") << "AMOUNT" << 15000.0 << "15.000" << "15.000đ";
        QTest::newRow("percent") << "PERCENT" << 10.0 << "10" << "10%";
        QTest::newRow("percent with fraction") << "PERCENT" << 12.5 << "12,5" << "12,5%";
        QTest::newRow("rounded to three digits") << "PERCENT" << 12.3456 << "12,346" << "12,346%";
        QTest::newRow("big percent stays plain") << "PERCENT" << 15000.0 << "15000" << "15000%";
        QTest::newRow("amount with fraction") << "AMOUNT" << 1234.5 << "1.234,5" << "1.234,5đ";
        QTest::newRow("another type") << "percent" << 20.0 << "20" << "20%";
    }
    void discountFieldAndRowTexts()
    {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(QString, field);
        QFETCH(QString, row);
        QCOMPARE(formatDiscountFieldValue(type == QLatin1String("PERCENT"), value), field);
        QCOMPARE(discountTrailingValue(type, value), row);
        // What the field shows reads back as the same number, up to the rounding.
        QVERIFY(qAbs(*parseCatalogueAmount(field) - value) < 0.001);
    }

    // The limit of 100 holds for percents alone and includes 100 itself: 150 passes as an amount,
    // 100 passes as a percent, 100,5 does not. "12.5" fails as a percent because its dot is
    // grouping, which makes it 125.
    void discountValueRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("grouped amount") << "10.000" << false << "10000";
        QTest::newRow("percent 12,5") << "12,5" << true << "12.5";
        QTest::newRow("12.5 is 125") << "12.5" << true << "Giảm theo % không được quá 100";
        QTest::newRow("exactly 100") << "100" << true << "100";
        QTest::newRow("100,5") << "100,5" << true << "Giảm theo % không được quá 100";
        QTest::newRow("150 as an amount") << "150" << false << "150";
        QTest::newRow("negative") << "-5" << false << "Giá trị không hợp lệ";
        QTest::newRow("empty") << "" << true << "Giá trị không hợp lệ";
        QTest::newRow("zero") << "0" << true << "0";
    }
    void discountValueRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, percent);
        QFETCH(QString, outcome);
        const auto read = readDiscountValue(text, percent);
        if (const double* value = std::get_if<double>(&read))
            QCOMPARE(QString::number(*value), outcome);
        else
            QCOMPARE(QString::fromUtf8(std::get<TextPair>(read).vi), outcome);
    }

    // Two words give their first letters, a single word its first two, and words after the second
    // are ignored: "bánh mì thịt" is BM.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "trà sữa" << "TS";
        QTest::newRow("one word") << "cafe" << "CA";
        QTest::newRow("one letter") << "x" << "X";
        QTest::newRow("blank") << "   " << "?";
        QTest::newRow("many blanks") << "  bánh   mì  thịt " << "BM";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(toppingProductInitials(name), initials);
    }

    void normalizesIds()
    {
        // Ids are trimmed before they are compared, so " t1" and "t1" are one. Blank ids drop out
        // and the order of first appearance stays.
        QCOMPARE(normalizeToppingProductIds({" t1", "t1", "", " ", "t2 ", "t1"}), (QStringList{"t1", "t2"}));
    }

    // The name decides whether a line counts: TO9 has none and is skipped in spite of its price
    // "abc", whereas the same price on the named line A is an error. An empty id is treated like a
    // missing one, so "Size" goes out without topping_option_id.
    void optionEntries_data()
    {
        QTest::addColumn<QList<ToppingOptionLine>>("lines");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("stored and new") << QList<ToppingOptionLine>{{QStringLiteral("TO1"), " Trân châu ", "12.500"},
                                                                    {std::nullopt, "Kem", ""}}
                                        << R"([{"topping_option_name":"Trân châu","price":12500.0,"topping_option_id":"TO1"},{"topping_option_name":"Kem","price":0.0}])";
        QTest::newRow("nameless lines are skipped") << QList<ToppingOptionLine>{{QStringLiteral("TO9"), "  ", "abc"},
                                                                                {QStringLiteral(""), "Size", "12,5"}}
                                                    << R"([{"topping_option_name":"Size","price":12.5}])";
        QTest::newRow("invalid price") << QList<ToppingOptionLine>{{std::nullopt, "A", "abc"}} << "Giá không hợp lệ";
        QTest::newRow("no named option") << QList<ToppingOptionLine>{{std::nullopt, "", "abc"}}
                                         << "Cần ít nhất một tuỳ chọn có tên";
    }
    void optionEntries()
    {
        QFETCH(QList<ToppingOptionLine>, lines);
        QFETCH(QString, outcome);
        const auto entries = toppingOptionEntries(lines);
        // The comparison is on the dumped text, so it also pins the key order and the number form,
        // 12500.0 and not 12500.
        if (const auto* written = std::get_if<QList<ToppingOptionWrite>>(&entries))
            QCOMPARE(QString::fromStdString(toppingOptionsBody(*written).dump()), outcome);
        else
            QCOMPARE(QString::fromUtf8(std::get<TextPair>(entries).vi), outcome);
    }
};

BRIX_TEST_CLASS(ToppingDiscountAmountsTest)
#include "catalogue_amounts_test.moc"
