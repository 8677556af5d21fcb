/*
 * Shows and edits the name, phone and email of the sign-in account. Construction builds the
 * widgets, renders once and then queues the controller's load. The controller puts values into the
 * form through fillFields() and announces state changes with its changed signal, upon which
 * render() refreshes the texts and picks the loading, error or form state. Saving goes the other
 * way, from the three fields to the controller's save().
 */
#include "features/settings/presentation/screens/login_account_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "features/settings/presentation/account_settings_texts.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/account_page_states.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace accountTexts = account_settings_texts;

// build() must come before the first renderNow(), because render() uses the header, labels and
// state widget without null checks.
LoginAccountScreen::LoginAccountScreen(ProviderContainer& container, Router* router, QWidget* parent,
                                       TimerFactory& timers)
    : QWidget(parent),
      m_router(router),
      m_timers(timers),
      m_controller(new LoginAccountController(container, *this, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("loginAccountScreen"));
    build();
    connect(m_controller, &LoginAccountController::changed, this, [this] { m_consumer.renderNow(); });
    m_consumer.renderNow();
    // Loads after the first frame.
    QPointer<LoginAccountController> controller(m_controller);
    // A zero timer fires only once control is back in the event loop, so the constructor has
    // finished and the fields exist when load() starts. With the screen as context object, the
    // call is dropped if the screen is destroyed first; the QPointer covers the controller.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("sign-in account: load"));
    });
}

LoginAccountScreen::~LoginAccountScreen() = default;

void LoginAccountScreen::build()
{
    // Needed for a QWidget subclass without its own paintEvent() to paint the style sheet
    // background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#loginAccountScreen { background: #F5F5F5; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new AccountPageStates(QStringLiteral("loginAccount"), this);
    // Works on a copy of the label's current font, so the family and other traits are kept while
    // size and weight change.
    QFont titleFont = m_states->errorTitle()->font();
    titleFont.setPointSizeF(13);
    titleFont.setWeight(QFont::DemiBold);
    m_states->errorTitle()->setFont(titleFont);
    // Retry runs the same load() as the first opening, so both end in the same states.
    connect(m_states->retryButton(), &QPushButton::clicked, this, [this] {
        async::detach(m_controller->load(), QStringLiteral("sign-in account: retry"));
    });
    layout->addWidget(m_states);
    m_states->setForm(buildForm());
}

// Appends a captioned field to the parent and returns the field, while the caption comes back
// through the label reference so that render() can translate it later. The parent must already
// have a layout, since the row is added to parent->layout().
QLineEdit* LoginAccountScreen::addField(QWidget* parent, const QString& name, QLabel*& label)
{
    auto* row = new QWidget(parent);
    // The "Row" ending matters: buildForm() finds the rows by it and names them in its style
    // sheet. "loginAccountName" becomes "loginAccountNameRow".
    row->setObjectName(name + QStringLiteral("Row"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 10, 16, 6);
    column->setSpacing(2);
    label = new QLabel(row);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setStyleSheet(QStringLiteral("color: #616161;"));
    auto* field = new QLineEdit(row);
    field->setObjectName(name + QStringLiteral("Field"));
    field->setFrame(false);
    field->setMinimumHeight(32);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 15px; }"));
    column->addWidget(label);
    column->addWidget(field);
    parent->layout()->addWidget(row);
    return field;
}

// Creates the header and the scrolling list, and sets the member pointers that render(),
// fillFields() and the save handler rely on. Captions stay empty here because render() supplies
// them.
QWidget* LoginAccountScreen::buildForm()
{
    auto* form = new QWidget(m_states);
    form->setObjectName(QStringLiteral("loginAccountForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new AccountPageHeader(QStringLiteral("loginAccount"), form);
    connect(m_header, &AccountPageHeader::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    // The fields are read at the moment of the click and passed on as typed, with no trimming or
    // checking at this level.
    connect(m_header, &AccountPageHeader::saveClicked, this, [this] {
        async::detach(m_controller->save(m_name->text(), m_phone->text(), m_email->text()),
                      QStringLiteral("sign-in account: save"));
    });
    layout->addWidget(m_header);
    layout->addWidget(accountPageDivider(form));

    auto* scroll = new QScrollArea(form);
    scroll->setObjectName(QStringLiteral("loginAccountScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent yet; setWidget() near the end gives it to the scroll area, which then owns it.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("loginAccountList"));
    list->setStyleSheet(QStringLiteral("#loginAccountList { background: white; }"));
    // Giving the list its layout has to precede the addField() calls, which look it up through the
    // parent.
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_name = addField(list, QStringLiteral("loginAccountName"), m_nameLabel);
    listLayout->addWidget(accountPageDivider(list));
    m_phone = addField(list, QStringLiteral("loginAccountPhone"), m_phoneLabel);
    // Input method hints guide on-screen keyboards; they do not validate, so other characters can
    // still arrive by paste or a hardware keyboard.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    listLayout->addWidget(accountPageDivider(list));
    m_email = addField(list, QStringLiteral("loginAccountEmail"), m_emailLabel);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    listLayout->addWidget(accountPageDivider(list));
    m_changePassword = new QPushButton(list);
    m_changePassword->setObjectName(QStringLiteral("loginAccountChangePasswordButton"));
    m_changePassword->setFlat(true);
    m_changePassword->setCursor(Qt::PointingHandCursor);
    m_changePassword->setMinimumHeight(52);
    m_changePassword->setStyleSheet(
        QStringLiteral("QPushButton { color: #FF9800; border: none; font-size: 15px; font-weight: 600; }"));
    // The router is tested at click time because it may have been destroyed since the page was
    // built.
    connect(m_changePassword, &QPushButton::clicked, this, [this] {
        if (m_router)
            async::detach(pushAccountPage(m_router, QStringLiteral("/home/settings/login-account/change-password")),
                          QStringLiteral("sign-in account: change password"));
    });
    listLayout->addWidget(m_changePassword);
    listLayout->addStretch(1);
    // setStyleSheet() replaces the widget's whole sheet, so this one decides the final look: a
    // grey list with three white rows. A new row must be added to the selector to become white.
    list->setStyleSheet(QStringLiteral("#loginAccountList { background: #F5F5F5; } "
                                       "#loginAccountNameRow, #loginAccountPhoneRow, #loginAccountEmailRow "
                                       "{ background: white; }"));
    // Has to run after the addField() calls, as it only finds existing children. The pattern is
    // anchored at the end, so "loginAccountPhoneRow" matches and "loginAccountPhoneLabel" does
    // not.
    for (QWidget* row : list->findChildren<QWidget*>(QRegularExpression(QStringLiteral("Row$"))))
        row->setAttribute(Qt::WA_StyledBackground);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    return form;
}

// Leaves the contents of the fields alone, so unsaved edits survive a language change or a change
// of the saving flag. The error texts are set even while the form is showing, which keeps them
// current if a load fails later.
void LoginAccountScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_states->errorTitle()->setText(t(accountTexts::loadFailed));
    m_states->retryButton()->setText(t(accountTexts::retry));
    m_header->setTexts(t(accountTexts::loginAccountTitle), t(accountTexts::back), t(accountTexts::save));
    m_header->setSaving(m_controller->isSaving());
    m_nameLabel->setText(t(accountTexts::fullName));
    m_phoneLabel->setText(t(accountTexts::phone));
    m_emailLabel->setText(t(accountTexts::email));
    m_changePassword->setText(t(accountTexts::changePassword));
    // Loading and error are passed together, so the state widget makes the choice between its
    // views.
    m_states->showState(m_controller->isLoading(), m_controller->error());
}

void LoginAccountScreen::showSnackBar(const QString& text, const QColor& background)
{
    // White text accompanies a valid background only; otherwise both colours are passed on as
    // invalid.
    SnackBar::show(window(), text, background, background.isValid() ? QColor(Qt::white) : QColor(), m_timers);
}

// Overwrites whatever the fields hold, including edits not yet saved. It needs the fields from
// buildForm(), so it must not be called before build() has run.
void LoginAccountScreen::fillFields(const QString& fullName, const QString& phone, const QString& email)
{
    m_name->setText(fullName);
    m_phone->setText(phone);
    m_email->setText(email);
}

}  // namespace brix
