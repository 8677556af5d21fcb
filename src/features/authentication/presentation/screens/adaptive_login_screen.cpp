/*
 * Builds the sign-in page and connects it to LoginController. build() creates the widgets once;
 * render() fills in texts, icons and the loading state, and runs again when a watched provider
 * changes, the password is shown or hidden, or the controller calls setLoading(). submit() checks
 * the fields and starts the sign-in, whose outcome comes back through the LoginView methods.
 * Shortly after opening, the page switches to Vietnamese and fills in remembered credentials
 * unless the user has begun to type. AdaptiveLoginScreen wraps the page and passes on the device
 * type that fits the window.
 */
#include "features/authentication/presentation/screens/adaptive_login_screen.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/desktop/desktop_window_providers.h"
#include "core/diagnostics/crash_log.h"
#include "core/theme/app_theme_data.h"
#include "features/authentication/presentation/widgets/login_icons.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"
#include "platform/time/timer_factory.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

constexpr int kTopBand = 40;
constexpr int kCaptionButtonsWidth = 138;
constexpr int kCardMaxWidth = 440;

// The layout values that differ by device type. Only applyFrame() uses them, so a change of type
// adjusts existing widgets and rebuilds nothing.
struct FrameMetrics {
    int maxWidth;  // 0: none
    int sidePadding;
    int cardTopBottom;
};

FrameMetrics metricsFor(AuthenticationDeviceType type)
{
    switch (type) {
    case AuthenticationDeviceType::desktop: return {1360, 32, 48};
    case AuthenticationDeviceType::tablet: return {920, 24, 40};
    // Mobile leaves the switch for the return below. Without a default label, a compiler can warn
    // when a new device type is not handled.
    case AuthenticationDeviceType::mobile: break;
    }
    return {0, 0, 32};
}

// The top band: dragging it moves the window, except over the caption buttons' corner.
class LoginWindowDragArea : public QWidget {
public:
    LoginWindowDragArea(ProviderContainer& container, QWidget* parent) : QWidget(parent), m_container(container)
    {
        setObjectName(QStringLiteral("loginWindowDragArea"));
        setFixedHeight(kTopBand);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The right end of the band is left out: in a band 1000 wide, presses at x = 862 and
        // beyond do not start a drag.
        if (event->button() != Qt::LeftButton || event->position().x() >= width() - kCaptionButtonsWidth)
            return;
        try {
            if (auto manager = m_container.read(windowManagerProvider))
                manager->startDragging();
        } catch (...) {
            // A window that cannot be dragged stays where it is.
        }
    }

private:
    ProviderContainer& m_container;
};

QLabel* makeLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Long messages wrap and grow downwards, because the card may not become wider than
    // kCardMaxWidth.
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The controller is a child of the page and only stores the view reference, so it can be given
// *this before the page is complete. build() has to run before renderNow(), because render()
// writes through the widget pointers that build() sets. The opening work comes last and suspends
// before it touches any widget.
LoginScreen::LoginScreen(ProviderContainer& container, std::optional<QString> mode,
                         AuthenticationDeviceType deviceType, Router* router, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_deviceType(deviceType),
      m_controller(new LoginController(container, mode, *this, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("loginScreen"));
    CrashLog::breadcrumb(QStringLiteral("login: screen init (mode=%1)").arg(mode.value_or(QStringLiteral("null"))));
    build();
    m_consumer.renderNow();
    async::detach(afterFirstFrame(), QStringLiteral("login screen opening"));
}

LoginScreen::~LoginScreen() = default;

// Creates the widgets, their layouts and their connections. Titles, field labels and icons are
// left to render(), which can then update them for a new language or theme. Object names are also
// used by render() to find the active language.
void LoginScreen::build()
{
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgba(0xFFF9FAFBu));
    setPalette(page);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new LoginWindowDragArea(m_container, this));

    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("loginPageFrame"));
    auto* frameRow = new QHBoxLayout();
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->addStretch(1);
    // The frame takes nearly all the width until it reaches its maximum; the two stretches then
    // share the rest and keep it centred. On a desktop page 1600 wide, the limit of 1360 leaves
    // 240, so 120 on each side.
    frameRow->addWidget(m_frame, 100);
    frameRow->addStretch(1);
    outer->addLayout(frameRow, 1);

    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_frame);
    m_scroll->setObjectName(QStringLiteral("loginScroll"));
    // The content follows the size of the viewport, which lets the grid centre the card; scrolling
    // starts only when the card no longer fits.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    frameLayout->addWidget(m_scroll);

    auto* scrollContent = new QWidget;
    scrollContent->setObjectName(QStringLiteral("loginScrollContent"));
    auto* centre = new QGridLayout(scrollContent);
    centre->setContentsMargins(0, 0, 0, 0);
    m_card = new QFrame(scrollContent);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setProperty("role", QStringLiteral("card"));
    m_card->setMaximumWidth(kCardMaxWidth);
    // Vertically the size hint is the upper limit, so a high window leaves room around the card
    // instead of pulling its rows apart.
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    centre->addWidget(m_card, 0, 0, Qt::AlignCenter);
    m_scroll->setWidget(scrollContent);

    auto* card = new QVBoxLayout(m_card);
    card->setSpacing(8);

    auto* languageRow = new QHBoxLayout();
    languageRow->addStretch(1);
    m_language = new QToolButton(m_card);
    m_language->setObjectName(QStringLiteral("loginLanguageSelector"));
    m_language->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_language->setPopupMode(QToolButton::InstantPopup);
    m_language->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(m_language);
    menu->setObjectName(QStringLiteral("loginLanguageMenu"));
    auto* group = new QActionGroup(menu);
    for (const Locale& locale : AppLocales::supportedLocales()) {
        QAction* action = menu->addAction(locale.languageCode.toUpper() + QStringLiteral("  ")
                                          + AppLocales::getLocaleName(locale));
        // render() compares this name with the current language code to set the tick, so the
        // prefix has to be the same in both places.
        action->setObjectName(QStringLiteral("loginLanguage_") + locale.languageCode);
        action->setCheckable(true);
        group->addAction(action);
        // The locale is captured by value, because the loop variable is gone when the action
        // fires. Nothing is redrawn here: render() watches the current locale.
        connect(action, &QAction::triggered, this, [this, locale] {
            auto notifier = m_container.notifier(localizationNotifierProvider);
            async::detach(notifier->changeLocale(locale), QStringLiteral("login: change language"));
        });
    }
    m_language->setMenu(menu);
    languageRow->addWidget(m_language);
    card->addLayout(languageRow);

    m_title = makeLabel(QStringLiteral("loginTitle"), m_card);
    m_subtitle = makeLabel(QStringLiteral("loginSubtitle"), m_card);
    card->addWidget(m_title);
    card->addWidget(m_subtitle);
    card->addSpacing(16);

    m_userNameLabel = makeLabel(QStringLiteral("loginUserNameLabel"), m_card);
    card->addWidget(m_userNameLabel);
    m_userName = new QLineEdit(m_card);
    m_password = new QLineEdit(m_card);
    m_userName->setObjectName(QStringLiteral("loginUserNameField"));
    m_userName->setMinimumHeight(44);
    m_userName->installEventFilter(this);
    connect(m_userName, &QLineEdit::returnPressed, this, [this] {
        m_password->setFocus(Qt::TabFocusReason);
    });
    // Errors stay away until the first submit. From then on each edit checks both fields again, so
    // a message goes as soon as its field is corrected.
    connect(m_userName, &QLineEdit::textChanged, this, [this] {
        if (m_validationShown)
            showValidation(true);
    });
    card->addWidget(m_userName);
    m_userNameError = makeLabel(QStringLiteral("loginUserNameError"), m_card);
    m_userNameError->hide();
    card->addWidget(m_userNameError);

    auto* passwordRow = new QHBoxLayout();
    m_passwordLabel = makeLabel(QStringLiteral("loginPasswordLabel"), m_card);
    passwordRow->addWidget(m_passwordLabel, 1);
    m_forgotPassword = new QPushButton(m_card);
    m_forgotPassword->setObjectName(QStringLiteral("loginForgotPasswordButton"));
    m_forgotPassword->setProperty("variant", QStringLiteral("text"));
    m_forgotPassword->setProperty("size", QStringLiteral("small"));
    m_forgotPassword->setCursor(Qt::PointingHandCursor);
    connect(m_forgotPassword, &QPushButton::clicked, this, [this] {
        SnackBar::show(this, QString::fromUtf8("Vui lòng liên hệ quản trị viên để đặt lại mật khẩu."));
    });
    passwordRow->addWidget(m_forgotPassword);
    card->addLayout(passwordRow);

    m_password->setObjectName(QStringLiteral("loginPasswordField"));
    m_password->setMinimumHeight(44);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QString::fromUtf8("••••••••"));
    m_password->installEventFilter(this);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(m_password, &QLineEdit::textChanged, this, [this] {
        if (m_validationShown)
            showValidation(true);
    });
    auto* passwordBox = new QWidget(m_card);
    auto* passwordLine = new QHBoxLayout(passwordBox);
    passwordLine->setContentsMargins(0, 0, 0, 0);
    passwordLine->setSpacing(4);
    passwordLine->addWidget(m_password, 1);
    m_passwordToggle = new QToolButton(passwordBox);
    m_passwordToggle->setObjectName(QStringLiteral("loginPasswordVisibilityButton"));
    m_passwordToggle->setAutoRaise(true);
    m_passwordToggle->setCursor(Qt::PointingHandCursor);
    m_passwordToggle->setIconSize(QSize(20, 20));
    connect(m_passwordToggle, &QToolButton::clicked, this, [this] {
        // Only the flag changes here; render() derives both the echo mode and the icon from it.
        m_passwordHidden = !m_passwordHidden;
        render();
    });
    passwordLine->addWidget(m_passwordToggle);
    card->addWidget(passwordBox);
    m_passwordError = makeLabel(QStringLiteral("loginPasswordError"), m_card);
    m_passwordError->hide();
    card->addWidget(m_passwordError);

    m_remember = new QCheckBox(m_card);
    m_remember->setObjectName(QStringLiteral("loginRememberCheckBox"));
    // Set before the connection below is made, so taking over the controller's value does not
    // write it back.
    m_remember->setChecked(m_controller->remember());
    // Hidden in add mode, where signing in leaves the remembered credentials alone and the choice
    // would have no effect.
    m_remember->setVisible(!m_controller->isAddMode());
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) { m_controller->setRemember(on); });
    card->addWidget(m_remember);
    card->addSpacing(8);

    m_submit = new QPushButton(m_card);
    m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
    m_submit->setProperty("variant", QStringLiteral("primary"));
    m_submit->setProperty("size", QStringLiteral("large"));
    m_submit->setFixedHeight(52);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
    // Not in a dialog, so Enter would do nothing on the focused button by default.
    m_submit->setAutoDefault(true);
    connect(m_submit, &QPushButton::clicked, this, &LoginScreen::submit);
    // The layout places the ring in the middle of the button. render() removes the button's text
    // and icon while loading, so they do not overlap.
    auto* submitLayout = new QHBoxLayout(m_submit);
    submitLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new ProgressRing(20, 2.5, m_submit);
    m_progress->setObjectName(QStringLiteral("loginSubmitProgress"));
    m_progress->setColor(Qt::white);
    m_progress->hide();
    submitLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    card->addWidget(m_submit);

    // Each call puts its second widget directly after its first, so Tab goes from name to
    // password, checkbox and submit without stopping at the forgotten-password or visibility
    // button in between. In add mode the hidden checkbox is passed over.
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, m_remember);
    setTabOrder(m_remember, m_submit);
    // Has to follow the layout code above, because it sets the margins of the frame's and the
    // card's layouts.
    applyFrame();
}

// Brings the widgets in line with the locale, the theme, the controller and m_passwordHidden. It
// can be repeated freely because it overwrites properties; the one step that adds something, the
// leading icons, is guarded. Watching the locale through m_consumer is what makes a language
// change run it again.
void LoginScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const Locale locale = m_consumer.watch(currentLocaleProvider);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const bool add = m_controller->isAddMode();

    m_language->setText(AppLocales::getLocaleName(locale));
    m_language->setIcon(loginIcon(LoginIcon::globe, c.textPrimary, 18));
    // setChecked() does not emit triggered, so updating the ticks cannot start another language
    // change.
    for (QAction* action : m_language->menu()->actions())
        action->setChecked(action->objectName() == QStringLiteral("loginLanguage_") + locale.languageCode);

    m_title->setText(add ? t({"Thêm tài khoản", "Add Account"}) : QString::fromUtf8("Đăng nhập"));
    applyTextStyle(m_title, theme.typo().headlineSmall.withColor(c.textPrimary));
    m_subtitle->setText(add ? QString::fromUtf8("Nhập thông tin tài khoản bổ sung.")
                            : QString::fromUtf8("Chào mừng quay lại! Nhập thông tin để tiếp tục."));
    applyTextStyle(m_subtitle, theme.typo().bodyMedium.withColor(c.textSecondary));
    m_userNameLabel->setText(QString::fromUtf8("Tài khoản"));
    m_userName->setPlaceholderText(QString::fromUtf8("Nhập tên đăng nhập"));
    m_passwordLabel->setText(t({"Mật khẩu", "Password"}));
    for (QLabel* label : {m_userNameLabel, m_passwordLabel})
        applyTextStyle(label, theme.typo().labelLarge.withColor(c.textPrimary));
    m_forgotPassword->setText(QString::fromUtf8("Quên mật khẩu?"));
    // Added on the first run only, since each addAction() call would put one more icon into the
    // field. The name field is tested for both, as the two are always filled together.
    if (m_userName->actions().isEmpty()) {
        m_userName->addAction(loginIcon(LoginIcon::person, c.textSecondary), QLineEdit::LeadingPosition);
        m_password->addAction(loginIcon(LoginIcon::lock, c.textSecondary), QLineEdit::LeadingPosition);
    }
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // The icon stands for what a click will do: eyeOpen while the password is hidden, eyeCrossed
    // while it is readable.
    m_passwordToggle->setIcon(
        loginIcon(m_passwordHidden ? LoginIcon::eyeOpen : LoginIcon::eyeCrossed, c.textSecondary));
    m_remember->setText(QString::fromUtf8("Ghi nhớ đăng nhập trên thiết bị này"));
    const bool loading = m_controller->isLoading();
    // Disabling the button stops clicks only. Enter in the password field still reaches submit(),
    // which tests for a running sign-in itself.
    m_submit->setEnabled(!loading);
    m_submit->setText(loading ? QString() : t(add ? TextPair{"Thêm tài khoản", "Add Account"}
                                                   : TextPair::same("Đăng nhập")));
    m_submit->setIcon(loading ? QIcon() : loginIcon(LoginIcon::arrowForward, c.onPrimary));
    m_progress->setVisible(loading);
    // The error texts were made in the language active at that time, so they are made again here.
    if (m_validationShown)
        showValidation(true);
}

// Applies the sizes of the current device type to the existing frame and card. For mobile the
// maximum width is 0 in the table and becomes QWIDGETSIZE_MAX, Qt's value for no limit; passing
// the 0 on would leave the frame no width at all.
void LoginScreen::applyFrame()
{
    const FrameMetrics metrics = metricsFor(m_deviceType);
    m_frame->setMaximumWidth(metrics.maxWidth > 0 ? metrics.maxWidth : QWIDGETSIZE_MAX);
    m_frame->layout()->setContentsMargins(metrics.sidePadding, 0, metrics.sidePadding, 0);
    m_card->layout()->setContentsMargins(24, metrics.cardTopBottom, 24, metrics.cardTopBottom);
}

void LoginScreen::setDeviceType(AuthenticationDeviceType deviceType)
{
    // The wrapper calls this on every resize, and most of those stay within one type; only a real
    // change touches the layout.
    if (deviceType == m_deviceType)
        return;
    m_deviceType = deviceType;
    applyFrame();
}

// Checks both fields and updates their messages and error state. The flag is kept so that later
// edits and render() know whether messages are to be refreshed; false clears the messages whatever
// the fields contain.
void LoginScreen::showValidation(bool show)
{
    m_validationShown = show;
    const AppLocalizations& t = AppLocalizations::of();
    const AppColors c = AppThemeData::current().colors();
    // Fields and messages are matched by index, so both arrays must keep the same order.
    const std::pair<QLineEdit*, QLabel*> fields[] = {{m_userName, m_userNameError}, {m_password, m_passwordError}};
    const std::optional<TextPair> messages[] = {validateLoginUserName(m_userName->text()),
                                                validateLoginPassword(m_password->text())};
    for (int i = 0; i < 2; ++i) {
        const auto& [field, label] = fields[i];
        const bool invalid = show && messages[i].has_value();
        label->setText(invalid ? t(*messages[i]) : QString());
        applyTextStyle(label, AppThemeData::current().typo().bodySmall.withColor(c.error));
        label->setVisible(invalid);
        // Style sheet rules that select on a dynamic property are not applied again when it
        // changes, so the field is unpolished and polished. Doing this only on a change spares the
        // work on each key press; a property never set reads as false, the valid state.
        if (field->property("error").toBool() != invalid) {
            field->setProperty("error", invalid);
            field->style()->unpolish(field);
            field->style()->polish(field);
        }
    }
}

// Shared by the submit button and by Enter in the password field. The messages are shown first,
// then the validators are asked again, because showValidation() returns no verdict.
void LoginScreen::submit()
{
    if (m_controller->isLoading())
        return;
    showValidation(true);
    if (validateLoginUserName(m_userName->text()) || validateLoginPassword(m_password->text()))
        return;
    // signIn() takes its strings by value, so editing the fields during the request changes
    // neither what is sent nor what is remembered.
    async::detach(m_controller->signIn(m_userName->text(), m_password->text()), QStringLiteral("login: sign in"));
}

// Finishes opening the page once the constructor has returned and the event loop is running. The
// page may be destroyed during any of the awaits, so self is tested after each one before a member
// is used.
QCoro::Task<> LoginScreen::afterFirstFrame()
{
    QPointer<LoginScreen> self(this);
    auto frame = QtTimerFactory::instance().sleep(std::chrono::milliseconds(0));
    co_await frame;
    if (!self)
        co_return;
    ProviderContainer& container = m_container;
    // This comes before the add-mode return, so both modes open in Vietnamese. The user can still
    // choose another language from the menu afterwards.
    if (container.read(currentLocaleProvider).languageCode != QStringLiteral("vi")) {
        auto notifier = container.notifier(localizationNotifierProvider);
        auto change = notifier->changeLocale(AppLocales::vietnamese());
        co_await change;
        if (!self)
            co_return;
    }
    if (m_controller->isAddMode())
        co_return;
    auto load = m_controller->loadRememberedCredentials();
    const auto remembered = co_await load;
    if (!self || !remembered)
        co_return;
    // The user may have started typing while storage was being read. Text in either field keeps
    // both as they are, so a typed name is never combined with a stored password.
    if (!m_userName->text().isEmpty() || !m_password->text().isEmpty()) {
        CrashLog::breadcrumb(QStringLiteral("login: skip remembered credentials (user typing)"));
        co_return;
    }
    m_userName->setText(remembered->first);
    m_userName->setCursorPosition(static_cast<int>(remembered->first.size()));
    m_password->setText(remembered->second);
    m_password->setCursorPosition(static_cast<int>(remembered->second.size()));
    // The controller is told directly, because toggled is not emitted when the box is already
    // ticked.
    m_controller->rememberedApplied();
    m_remember->setChecked(true);
    CrashLog::breadcrumb(QStringLiteral("login: remembered credentials applied"));
}

// Records taps on the two fields as breadcrumbs and consumes nothing: the base class result is
// returned, so the press still reaches the field.
bool LoginScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_userName)
            CrashLog::breadcrumb(QStringLiteral("login: username field tap"));
        else if (watched == m_password)
            CrashLog::breadcrumb(QStringLiteral("login: password field tap"));
    }
    return QWidget::eventFilter(watched, event);
}

// The argument is not used, because render() asks the controller. The controller must therefore
// change its own flag before calling this, as signIn() does.
void LoginScreen::setLoading(bool)
{
    render();
}

void LoginScreen::showSnackBar(const QString& text, const QColor& background)
{
    SnackBar::show(this, text, background, Qt::white);
}

// Queues the navigation for a later pass of the event loop, which lets signIn() finish resetting
// this page first. With this as the timer's context, the call is dropped if the page is destroyed
// before then; without a router nothing happens.
void LoginScreen::goAfterFrame(const QString& location)
{
    QPointer<LoginScreen> self(this);
    QTimer::singleShot(0, this, [self, location] {
        if (self && self->m_router)
            self->m_router->go(location);
    });
}

void LoginScreen::closeWithResult(bool result)
{
    if (m_router)
        m_router->pop(std::any(result));
}

AdaptiveLoginScreen::AdaptiveLoginScreen(ProviderContainer& container, std::optional<QString> mode, Router* router,
                                         QWidget* parent)
    : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("adaptiveLoginScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A widget without a parent is its own window and has no useful size yet, so 1200x800 is
    // assumed, which gives desktop. showEvent() corrects the choice once the real window is known.
    const QSize size = window() && window() != this ? window()->size() : QSize(1200, 800);
    m_screen = new LoginScreen(container, std::move(mode), AuthenticationViewport::fromSize(size), router, this);
    layout->addWidget(m_screen);
}

// Measures the whole window, not this widget, so a page placed in a smaller area still gets the
// type of its window. m_screen is set in the constructor, before either event handler can run.
void AdaptiveLoginScreen::pickDeviceType()
{
    m_screen->setDeviceType(AuthenticationViewport::fromSize(window()->size()));
}

void AdaptiveLoginScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pickDeviceType();
}

// Covers a page that was built outside its final window: the type is picked again when it appears,
// even if no resize comes with it.
void AdaptiveLoginScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pickDeviceType();
}

}  // namespace brix
