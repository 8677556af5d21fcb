/*
 * Checks how the app's language is chosen, stored and applied to texts. A stored code is read by
 * localizationNotifierProvider, the result shows through currentLocaleProvider, and a
 * LocalizationBinding carries it on to AppLocalizations and the default QLocale. Those last two
 * are process-wide, so cleanup puts them back after each test. Vietnamese is the fallback when the
 * stored code or the store itself gives no usable answer.
 */
#include "core/storage/storage_providers.h"
#include "localization/app_localizations.h"
#include "core/locale/localization_binding.h"
#include "core/locale/localization_notifier.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

constexpr TextPair greeting{"Xin chào", "Hello"};

// The members rely on their declaration order: the container's override takes prefs, and keep
// listens through the container. Destruction runs in reverse, so the subscription ends before the
// container does.
struct LocaleFixture {
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>();
    ProviderContainer container{{sharedPreferencesProvider.overrideWithValue(prefs)}};
    ProviderSubscription keep =
        container.listen(currentLocaleProvider, [](const auto&, const auto&) {});
};

}  // namespace

class AppLocalizationsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Both settings would outlast a test, and textsFollowTheActiveLocalisation expects
        // Vietnamese before it activates anything.
        AppLocalizations::activate(AppLocales::vietnamese());
        QLocale::setDefault(QLocale::c());
    }

    void storedChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing") << QString() << "vi";
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("vi") << "vi" << "vi";
        // An unsupported code falls back just as an empty store does.
        QTest::newRow("fr") << "fr" << "vi";
    }
    void storedChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        LocaleFixture f;
        if (!stored.isEmpty())
            f.prefs->setString(QStringLiteral("app_locale"), stored);
        // The fixture is already listening before the code is stored, so the provider is
        // invalidated to make it read the store afresh.
        f.container.invalidate(localizationNotifierProvider);
        // The stored choice may arrive after the first read, hence the retrying comparison.
        QTRY_COMPARE(f.container.read(currentLocaleProvider).languageCode, language);
    }

    void unreadableStoreGivesVietnamese()
    {
        ProviderContainer container;  // no preferences store
        auto keep = container.listen(currentLocaleProvider, [](const auto&, const auto&) {});
        // A turn of the event loop lets pending work run, so the check sees more than the initial
        // locale.
        QTest::qWait(0);
        QCOMPARE(container.read(currentLocaleProvider), AppLocales::vietnamese());
    }

    void changeLocale()
    {
        LocaleFixture f;
        auto notifier = f.container.notifier(localizationNotifierProvider);
        brix::testing::wait(notifier->changeLocale(AppLocales::english()));
        QCOMPARE(f.prefs->getString(QStringLiteral("app_locale")), std::optional<QString>(QStringLiteral("en")));
        QCOMPARE(f.container.read(currentLocaleProvider), AppLocales::english());
        try {
            // The language is supported, but the country makes this locale differ from the listed
            // one. The error text names only the language code.
            brix::testing::wait(notifier->changeLocale(Locale{QStringLiteral("vi"), QStringLiteral("VN")}));
            QFAIL("a locale with a country is not supported");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Locale vi is not supported"));
        }
        // A refused change must leave both the store and the current locale at English.
        QCOMPARE(f.prefs->getString(QStringLiteral("app_locale")), std::optional<QString>(QStringLiteral("en")));
        QCOMPARE(f.container.read(currentLocaleProvider), AppLocales::english());
    }

    void localeNamesAndCodes()
    {
        QCOMPARE(AppLocales::getLocaleName(AppLocales::english()), QStringLiteral("English"));
        QCOMPARE(AppLocales::getLocaleName(AppLocales::vietnamese()), QStringLiteral("Tiếng Việt"));
        // A locale without a name of its own is shown as its language code in upper case.
        QCOMPARE(AppLocales::getLocaleName(Locale{QStringLiteral("ja"), {}}), QStringLiteral("JA"));
        QCOMPARE(AppLocales::fromCode(QStringLiteral("en")), AppLocales::english());
        QCOMPARE(AppLocales::fromCode(QStringLiteral("de")), AppLocales::vietnamese());
        QCOMPARE(AppLocales::supportedLocales(), (QList<Locale>{AppLocales::english(), AppLocales::vietnamese()}));
    }

    void textsFollowTheActiveLocalisation()
    {
        QCOMPARE(AppLocalizations::of()(greeting), QStringLiteral("Xin chào"));
        AppLocalizations::activate(AppLocales::english());
        QCOMPARE(AppLocalizations::of()(greeting), QStringLiteral("Hello"));
        QCOMPARE(lookupAppLocalizations(AppLocales::vietnamese()).text(greeting), QStringLiteral("Xin chào"));
        QVERIFY(dynamic_cast<const AppLocalizationsEn*>(&AppLocalizations::of()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lookupAppLocalizations(Locale{QStringLiteral("fr"), {}}));
        // The country is no obstacle here, whereas changeLocale refuses the same pair of vi and
        // VN.
        QVERIFY(AppLocalizations::isSupported(Locale{QStringLiteral("vi"), QStringLiteral("VN")}));
        QCOMPARE(TextPair::same("Theme").vi, TextPair::same("Theme").en);
    }

    void bindingFollowsTheActiveLocale()
    {
        LocaleFixture f;
        f.prefs->setString(QStringLiteral("app_locale"), QStringLiteral("en"));
        f.container.invalidate(localizationNotifierProvider);
        // Declared after the fixture, so it is destroyed before the container it was given.
        LocalizationBinding binding(f.container);
        QTRY_COMPARE(AppLocalizations::of()(greeting), QStringLiteral("Hello"));
        QCOMPARE(QLocale().language(), QLocale::English);
        brix::testing::wait(f.container.notifier(localizationNotifierProvider)->changeLocale(AppLocales::vietnamese()));
        QTRY_COMPARE(AppLocalizations::of()(greeting), QStringLiteral("Xin chào"));
        QCOMPARE(QLocale().language(), QLocale::Vietnamese);
    }
};

BRIX_TEST_CLASS(AppLocalizationsTest)
#include "app_localizations_test.moc"
