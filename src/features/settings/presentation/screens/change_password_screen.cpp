/*
 * Builds a three-field password form and passes what is typed to a ChangePasswordController. The
 * header's save button and the Enter key both reach submit(), which reads the fields and starts
 * the controller's task. The controller answers through its changed signal, which leads to
 * render(), and through the view methods showSnackBar() and closePage(). Whether a field is masked
 * is kept in the screen itself, in its row of m_rows.
 */
#include "features/settings/presentation/screens/change_password_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "features/settings/presentation/account_settings_texts.h"
#include "features/settings/presentation/widgets/account_icons.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace accountTexts = account_settings_texts;

namespace {

// Indexed in step with kPasswordRowLabels and m_rows: 0 is the current password, 1 the new one, 2
// its confirmation. Reordering one means reordering the others and the arguments in submit().
const char* const kPasswordRowNames[] = {"currentPassword", "newPassword", "confirmPassword"};
constexpr TextPair kPasswordRowLabels[] = {accountTexts::currentPassword, accountTexts::newPassword, accountTexts::confirmPassword};

}  // namespace

// The consumer receives its callback before any widget exists, while render() dereferences the
// header and all three rows. The first renderNow() therefore has to stay at the end of the body,
// after everything is built.
ChangePasswordScreen::ChangePasswordScreen(ProviderContainer& container, Router* router, QWidget* parent,
                                           TimerFactory& timers)
    : QWidget(parent),
      m_router(router),
      m_timers(timers),
      m_controller(new ChangePasswordController(container, *this, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("changePasswordScreen"));
    // A QWidget subclass without its own paintEvent() needs this attribute for a style sheet
    // background to be painted.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the grey to this widget; a bare background rule would cascade to the
    // children.
    setStyleSheet(QStringLiteral("#changePasswordScreen { background: #F5F5F5; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new AccountPageHeader(QStringLiteral("changePassword"), this);
    connect(m_header, &AccountPageHeader::backClicked, this, [this] { closePage(); });
    connect(m_header, &AccountPageHeader::saveClicked, this, &ChangePasswordScreen::submit);
    layout->addWidget(m_header);
    layout->addWidget(accountPageDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("changePasswordScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands ownership to the scroll area.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("changePasswordList"));
    list->setStyleSheet(QStringLiteral("#changePasswordList { background: #F5F5F5; }"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kPasswordRowNames[i]);
        PasswordRow& row = m_rows[i];
        auto* box = new QWidget(list);
        box->setObjectName(name + QStringLiteral("Row"));
        box->setAttribute(Qt::WA_StyledBackground);
        // The selector is built from the object name, so the name must be set first. For i = 1 the
        // rule reads "#newPasswordRow { background: white; }".
        box->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(box->objectName()));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(16, 8, 8, 6);
        auto* column = new QVBoxLayout();
        column->setSpacing(2);
        row.label = new QLabel(box);
        row.label->setObjectName(name + QStringLiteral("Label"));
        row.label->setStyleSheet(QStringLiteral("color: #616161;"));
        row.field = new QLineEdit(box);
        row.field->setObjectName(name + QStringLiteral("Field"));
        row.field->setFrame(false);
        row.field->setMinimumHeight(32);
        row.field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 15px; }"));
        column->addWidget(row.label);
        column->addWidget(row.field);
        line->addLayout(column, 1);
        row.eye = new QToolButton(box);
        row.eye->setObjectName(name + QStringLiteral("Eye"));
        row.eye->setAutoRaise(true);
        row.eye->setFixedSize(40, 40);
        row.eye->setIconSize(QSize(20, 20));
        row.eye->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each eye toggles only its own row. The flag is not
        // controller state, so no changed signal follows and render() is called directly.
        connect(row.eye, &QToolButton::clicked, this, [this, i] {
            m_rows[i].hidden = !m_rows[i].hidden;
            render();
        });
        line->addWidget(row.eye, 0, Qt::AlignVCenter);
        // Dividers go before rows 1 and 2 only, which gives two lines between three rows and none
        // above the first.
        if (i > 0)
            listLayout->addWidget(accountPageDivider(list));
        listLayout->addWidget(box);
        connect(row.field, &QLineEdit::returnPressed, this, &ChangePasswordScreen::submit);
    }
    // Takes up the spare height so that the rows stay packed at the top.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    connect(m_controller, &ChangePasswordController::changed, this, [this] { render(); });
    m_consumer.renderNow();
}

ChangePasswordScreen::~ChangePasswordScreen() = default;

// Passes the texts as they stand, untrimmed and possibly empty, in the order current, new,
// confirmation. The task is detached, so its outcome arrives through the controller's signal and
// view calls and not as a return value here.
void ChangePasswordScreen::submit()
{
    async::detach(m_controller->submit(m_rows[0].field->text(), m_rows[1].field->text(), m_rows[2].field->text()),
                  QStringLiteral("change password"));
}

// Can run at any time after construction: it resets texts, icons and echo modes but never the
// field contents, so typed passwords survive a redraw.
void ChangePasswordScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(accountTexts::changePassword), t(accountTexts::back), t(accountTexts::save));
    m_header->setSaving(m_controller->isSaving());
    for (int i = 0; i < 3; ++i) {
        PasswordRow& row = m_rows[i];
        row.label->setText(t(kPasswordRowLabels[i]));
        // The echo mode changes only what is displayed; text() still returns the real characters
        // to submit().
        row.field->setEchoMode(row.hidden ? QLineEdit::Password : QLineEdit::Normal);
        row.eye->setIcon(accountIcon(row.hidden ? AccountIcon::eyeCrossed : AccountIcon::eyeOpen,
                                     QColor(0x75, 0x75, 0x75), 20));
        row.eye->setToolTip(t(row.hidden ? accountTexts::showPassword : accountTexts::hidePassword));
    }
}

void ChangePasswordScreen::showSnackBar(const QString& text, const QColor& background)
{
    // A valid background gets white text; an invalid one is passed on together with an invalid
    // text colour. The host is the top-level window, not this page.
    SnackBar::show(window(), text, background, background.isValid() ? QColor(Qt::white) : QColor(), m_timers);
}

// Serves both the header's back button and the controller. The route given to popOrGo is that of
// the parent page, and nothing happens once the router is gone.
void ChangePasswordScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings/login-account"));
}

}  // namespace brix
