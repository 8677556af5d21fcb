#include "common_widgets/desktop_window_chrome.h"
#include "core/theme/active_theme.h"
#include "fake_window_manager.h"
#include "platform/desktop/desktop_window_caption_buttons.h"
#include "platform/desktop/window_chrome_channel.h"
#include "test_registry.h"

#include <QLabel>
#include <QTest>

using namespace brix;
using brix::testing::FakeWindowManager;

namespace {

class RecordingChromeChannel final : public WindowChromeChannel {
public:
    QStringList calls;
    bool failing = false;
    void invokeMethod(const QString& method, const Json& arguments) override
    {
        calls << method + (arguments.is_null() ? QString() : QString::fromStdString(arguments.dump()));
        if (failing)
            throw std::runtime_error("no native side");
    }
};

std::shared_ptr<ThemeData> theme(Brightness brightness, const char* surface)
{
    auto data = std::make_shared<ThemeData>();
    data->brightness = brightness;
    data->colorScheme.brightness = brightness;
    AppColors colors{};
    colors.surface = QColor(QString::fromLatin1(surface));
    data->extensions.push_back(colors);
    return data;
}

struct ChromeFixture {
    std::shared_ptr<FakeWindowManager> wm = std::make_shared<FakeWindowManager>();
    std::shared_ptr<RecordingChromeChannel> channel = std::make_shared<RecordingChromeChannel>();

    ChromeFixture() { ActiveTheme::instance().apply(theme(Brightness::light, "#fafafa")); }
    ~ChromeFixture() { ActiveTheme::instance().apply(nullptr); }

    void clear()
    {
        wm->calls.clear();
        channel->calls.clear();
    }
};

}  // namespace

class DesktopWindowChromeTest : public QObject {
    Q_OBJECT
private slots:
    void syncFollowsTheTheme()
    {
        ChromeFixture f;
        DesktopWindowChromeSync sync(new QLabel(QStringLiteral("trang")), f.wm, f.channel);
        QVERIFY(f.wm->calls.isEmpty());  // nothing before it is shown
        sync.show();
        QCOMPARE(f.wm->calls, (QStringList{"setTitleBarStyle(hidden,invisible)", "setBackgroundColor(#fafafa)"}));
        QCOMPARE(f.channel->calls,
                 (QStringList{"hideNativeCaptionButtons", "setImmersiveDarkMode{\"enabled\":false}"}));

        f.clear();
        ActiveTheme::instance().apply(theme(Brightness::dark, "#121212"));
        QCOMPARE(f.wm->calls, (QStringList{"setTitleBarStyle(hidden,invisible)", "setBackgroundColor(#121212)"}));
        QCOMPARE(f.channel->calls.count(QStringLiteral("setImmersiveDarkMode{\"enabled\":true}")), 1);

        // Another dark theme with the same surface changes nothing.
        f.clear();
        ActiveTheme::instance().apply(theme(Brightness::dark, "#121212"));
        QVERIFY(f.wm->calls.isEmpty());
        QVERIFY(f.channel->calls.isEmpty());
    }

    void aFailedSyncIsNotRepeated()
    {
        ChromeFixture f;
        f.wm->failing = true;
        f.channel->failing = true;
        DesktopWindowChromeSync sync(nullptr, f.wm, f.channel);
        sync.show();
        // The background failed: the dark mode call is not made.
        QCOMPARE(f.channel->calls, QStringList{"hideNativeCaptionButtons"});
        f.clear();
        sync.syncIfNeeded();
        QVERIFY(f.wm->calls.isEmpty());
    }

    void overlayDrawsTheButtonsTopRightForTheTheme()
    {
        ChromeFixture f;
        DesktopWindowCaptionOverlay overlay(new QLabel(QStringLiteral("trang")), f.wm);
        overlay.resize(900, 600);
        overlay.show();
        QCoreApplication::processEvents();
        DesktopWindowCaptionButtons* buttons = overlay.captionButtons();
        QCOMPARE(buttons->geometry().topRight(), QPoint(899, 0));
        QVERIFY(!buttons->isDark());
        ActiveTheme::instance().apply(theme(Brightness::dark, "#121212"));
        QVERIFY(buttons->isDark());
    }
};

BRIX_TEST_CLASS(DesktopWindowChromeTest)
#include "desktop_window_chrome_test.moc"
