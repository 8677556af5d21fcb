/*
 * Tests the identity of themes: the mapping between the AppThemeId enum and its text ids, and the
 * equality and hashing of AppThemeConfig. Ids are compared exactly, and an unknown text maps to
 * light instead of failing. A config is identified by its id alone, which decides how it behaves
 * in sets and maps.
 */
#include "core/theme/app_theme_config.h"
#include "core/theme/app_theme_id.h"
#include "test_registry.h"

#include <QSet>
#include <QTest>

#include <unordered_set>

using namespace brix;

// Lets the enum serve as a test data column; the declaration has to stand outside any namespace.
Q_DECLARE_METATYPE(brix::AppThemeId)

class ThemeIdsTest : public QObject {
    Q_OBJECT
private slots:
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AppThemeId>("member");
        QTest::newRow("high_contrast") << "high_contrast" << AppThemeId::highContrast;
        QTest::newRow("brand_b") << "brand_b" << AppThemeId::brandB;
        QTest::newRow("dark") << "dark" << AppThemeId::dark;
        // No case folding, trimming or matching by enum member name takes place. As every miss
        // gives light, the result alone cannot tell an unknown id from a real "light"; isBuiltInId
        // answers that question.
        QTest::newRow("upper case") << "HIGH_CONTRAST" << AppThemeId::light;
        QTest::newRow("member name") << "highContrast" << AppThemeId::light;
        QTest::newRow("leading blank") << " dark" << AppThemeId::light;
        QTest::newRow("trailing blank") << "dark " << AppThemeId::light;
        QTest::newRow("empty") << "" << AppThemeId::light;
        QTest::newRow("json theme") << "aurora_modern" << AppThemeId::light;
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(AppThemeId, member);
        QCOMPARE(app_theme_id::fromString(text), member);
    }

    void textForms()
    {
        // The id is the stored form with underscores, while toString gives the enum name with its
        // type. Only the id can be turned back by fromString.
        QCOMPARE(app_theme_id::id(AppThemeId::highContrast), QStringLiteral("high_contrast"));
        QCOMPARE(app_theme_id::toString(AppThemeId::highContrast), QStringLiteral("AppThemeId.highContrast"));
        QCOMPARE(app_theme_id::toString(AppThemeId::brandA), QStringLiteral("AppThemeId.brandA"));
        QVERIFY(app_theme_id::isBuiltInId(QStringLiteral("brand_a")));
        QVERIFY(!app_theme_id::isBuiltInId(QStringLiteral("Brand_A")));
    }

    void configsAreEqualByIdOnly()
    {
        // These two differ in name, description and dark flag, so they are equal only if none of
        // those takes part in the comparison.
        const AppThemeConfig a(QStringLiteral("blue"), QStringLiteral("Blue"), QStringLiteral("x"), nullptr, false);
        const AppThemeConfig b(QStringLiteral("blue"), QStringLiteral("Ocean"), QStringLiteral("y"), nullptr, true);
        const AppThemeConfig upper(QStringLiteral("Blue"), QStringLiteral("Blue"), QStringLiteral("x"), nullptr);
        QVERIFY(a == b);
        // Equal configs must have equal hashes in both the Qt and the standard form, or a hash
        // container could hold the same theme twice.
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(std::hash<AppThemeConfig>{}(a), std::hash<AppThemeConfig>{}(b));
        QVERIFY(!(a == upper));
        QSet<AppThemeConfig> set{a, b, upper};
        // The second blue is dropped as a duplicate, while "Blue" differs in case and stays, which
        // leaves two.
        QCOMPARE(set.size(), 2);
        std::unordered_set<AppThemeConfig> stdSet{a, b};
        QCOMPARE(stdSet.size(), size_t(1));
        // Nothing is not a config.
        QVERIFY(std::optional<AppThemeConfig>(a) != std::optional<AppThemeConfig>());
    }

    void fromEnumId()
    {
        const AppThemeConfig config =
            AppThemeConfig::fromEnumId(AppThemeId::brandB, QStringLiteral("Brand B"), QStringLiteral("d"), nullptr);
        QCOMPARE(config.id(), QStringLiteral("brand_b"));
        // The dark flag is the last argument and is false when left out.
        QVERIFY(!config.isDark());
        QCOMPARE(config.displayName(), QStringLiteral("Brand B"));
        QVERIFY(AppThemeConfig::fromEnumId(AppThemeId::dark, {}, {}, nullptr, true).isDark());
    }
};

BRIX_TEST_CLASS(ThemeIdsTest)
#include "theme_ids_test.moc"
