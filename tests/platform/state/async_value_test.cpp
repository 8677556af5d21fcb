/*
 * Checks how AsyncValue<int> combines loading, data and error, including values that carry
 * something over from an earlier one. A table names the combinations, make() builds them, and
 * states() compares the flags with the branch that when() picks. The other slots cover value
 * access, the held exception and equality.
 */
#include "platform/state/async_value.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using brix::AsyncValue;

namespace {

// The kind must match one of these strings exactly, since any other text falls through to a
// default-constructed value, which equals loading().
AsyncValue<int> make(const QString& kind)
{
    const auto failure = std::make_exception_ptr(std::runtime_error("boom"));
    if (kind == "loading")
        return AsyncValue<int>::loading();
    if (kind == "data")
        return AsyncValue<int>::data(7);
    if (kind == "error")
        return AsyncValue<int>::error(failure);
    // withPrevious() is called on the new state and takes the old one, so 7 stays readable while
    // isLoading() is true.
    if (kind == "reloading after data")
        return AsyncValue<int>::loading().withPrevious(AsyncValue<int>::data(7));
    if (kind == "reloading after error")
        return AsyncValue<int>::loading().withPrevious(AsyncValue<int>::error(failure));
    if (kind == "error after data")
        return AsyncValue<int>::error(failure).withPrevious(AsyncValue<int>::data(7));
    // The new result wins here: 8 replaces the earlier error, and hasError() is false afterwards.
    if (kind == "data after error")
        return AsyncValue<int>::data(8).withPrevious(AsyncValue<int>::error(failure));
    return {};
}

QString describe(const AsyncValue<int>& v)
{
    return v.when([](int x) { return QStringLiteral("data %1").arg(x); },
                  [](const QString& message) { return QStringLiteral("error %1").arg(message); },
                  [] { return QStringLiteral("loading"); });
}

}  // namespace

class AsyncValueTest : public QObject {
    Q_OBJECT
private slots:
    void states_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QString>("shown");
        QTest::newRow("loading") << "loading" << true << false << false << "loading";
        QTest::newRow("data") << "data" << false << true << false << "data 7";
        QTest::newRow("error") << "error" << false << false << true << "error boom";
        // The flags can overlap. A reload that kept 7 is loading and has a value, and when()
        // prefers the data branch.
        QTest::newRow("reloading after data") << "reloading after data" << true << true << false << "data 7";
        // A kept error behaves differently from kept data: hasError() stays true, yet when() takes
        // the loading branch.
        QTest::newRow("reloading after error") << "reloading after error" << true << false << true << "loading";
        // The value 7 survives the failure, but when() shows the error in front of it.
        QTest::newRow("error after data") << "error after data" << false << true << true << "error boom";
        QTest::newRow("data after error") << "data after error" << false << true << false << "data 8";
    }
    void states()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isLoading);
        QFETCH(bool, hasValue);
        QFETCH(bool, hasError);
        QFETCH(QString, shown);
        const auto v = make(kind);
        QCOMPARE(v.isLoading(), isLoading);
        QCOMPARE(v.hasValue(), hasValue);
        QCOMPARE(v.hasError(), hasError);
        // The pointer must be non-null exactly when hasValue() is true, which includes an error
        // that kept its data.
        QCOMPARE(v.valueOrNull() != nullptr, hasValue);
        QCOMPARE(describe(v), shown);
    }

    void valueThrowsWithoutOne()
    {
        // With nothing to return, value() throws logic_error while loading but rethrows the held
        // exception after a failure.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AsyncValue<int>::loading().value());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, make("error").value());
        // A kept value takes precedence over the error, so this returns 7 instead of throwing.
        QCOMPARE(make("error after data").value(), 7);
        QCOMPARE(make("loading").valueOr(3), 3);
        QCOMPARE(make("reloading after data").valueOr(3), 7);
    }

    void errorKeepsExceptionAndMessage()
    {
        const auto v = AsyncValue<int>::error(std::invalid_argument("bad id"));
        QCOMPARE(v.errorMessage(), QStringLiteral("bad id"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, std::rethrow_exception(v.error()));

        const auto custom = AsyncValue<int>::error(std::make_exception_ptr(42), QStringLiteral("Không tải được"));
        QCOMPARE(custom.errorMessage(), QStringLiteral("Không tải được"));
        // An int has no what() to read, so without an explicit message the text falls back to a
        // fixed one.
        QCOMPARE(AsyncValue<int>::error(std::make_exception_ptr(42)).errorMessage(), QStringLiteral("unknown error"));
    }

    void whenGivesTheExceptionToo()
    {
        const auto v = AsyncValue<int>::error(std::out_of_range("x"));
        bool sawOutOfRange = false;
        v.when([](int) {},
               [&](const std::exception_ptr& e, const QString&) {
                   // An exception_ptr does not expose its type, so the handler rethrows it to find
                   // out what it holds.
                   try {
                       std::rethrow_exception(e);
                   } catch (const std::out_of_range&) {
                       sawOutOfRange = true;
                   }
               },
               [] {});
        QVERIFY(sawOutOfRange);
    }

    void comparesByContent()
    {
        QCOMPARE(AsyncValue<int>::data(1), AsyncValue<int>::data(1));
        QVERIFY(AsyncValue<int>::data(1) != AsyncValue<int>::data(2));
        QVERIFY(AsyncValue<int>::data(1) != make("reloading after data"));
        QCOMPARE(AsyncValue<int>::loading(), AsyncValue<int>());
    }
};

BRIX_TEST_CLASS(AsyncValueTest)
#include "async_value_test.moc"
