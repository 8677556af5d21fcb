/*
 * Shows one staff record for editing and forwards its input to a controller created as a child
 * object. State flows one way: the controller emits changed, the consumer schedules a render, and
 * render() copies flags, roles and error into the widgets. The text fields stand apart:
 * fillFields() writes them, the user edits them, and save() reads them back, so unsaved text lives
 * in the line edits alone. Messages, closing and the delete question come back from the controller
 * through the privately inherited view interface.
 */
#include "features/settings/presentation/staff/staff_edit_screen.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/app_theme_data.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/staff/staff_navigation.h"
#include "features/settings/presentation/staff/staff_role_check_list.h"
#include "features/settings/presentation/staff/staff_texts.h"
#include "features/settings/presentation/staff/staff_widgets.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace staffTexts = staff_texts;

// render() dereferences the widget members, and those assigned in the body hold no usable value
// before that. The consumer is therefore given its callback here, but the first render waits until
// everything is built.
StaffEditScreen::StaffEditScreen(ProviderContainer& container, Router* router, QString userId,
                                 std::optional<Json> listRow, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new StaffEditController(container, *this, std::move(userId), std::move(listRow), this)),
      m_consumer(container, this, [this] { render(); }),
      m_header(new AreaTableHeader(QStringLiteral("staffEdit"), AreaTableHeader::Action::save, this))
{
    setObjectName(QStringLiteral("staffEditScreen"));
    auto* form = new StaffCard(QStringLiteral("staffEditFormCard"), this);
    m_name = new StaffFieldTile(QStringLiteral("staffEditName"), form);
    m_phone = new StaffFieldTile(QStringLiteral("staffEditPhone"), form);
    m_phone->field()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Set once and not touched by render(), unlike the name and e-mail, whose read-only state
    // follows the loaded record.
    m_phone->setReadOnly(true);
    m_email = new StaffFieldTile(QStringLiteral("staffEditEmail"), form);
    m_email->field()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    form->rows()->addWidget(m_name);
    form->rows()->addWidget(new SettingsDivider(form));
    form->rows()->addWidget(m_phone);
    form->rows()->addWidget(new SettingsDivider(form));
    form->rows()->addWidget(m_email);
    for (StaffFieldTile* tile : {m_name, m_email})
        connect(tile->field(), &QLineEdit::returnPressed, this, [this] { save(); });

    m_rolesCard = new StaffCard(QStringLiteral("staffEditRolesCard"), this);
    m_roles = new StaffBoRoleCheckboxes(m_rolesCard);
    m_rolesCard->rows()->addWidget(m_roles);

    m_deleteCard = new StaffCard(QStringLiteral("staffEditDeleteCard"), this);
    m_delete = makeAreaTableDeleteButton(QStringLiteral("staffEditDelete"), m_deleteCard);
    m_deleteCard->rows()->addWidget(m_delete);
    // A child of the button rather than a layout item, so it is drawn on top of the button and
    // render() has to place it by hand.
    m_deleteRing = new ProgressRing(18, 2, m_delete);
    m_deleteRing->setObjectName(QStringLiteral("staffEditDeleteProgress"));
    m_deleteRing->setColor(AppThemeData::current().colors().error);
    m_deleteRing->hide();

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // A wider gap before the delete action.
    auto* spacer = new QWidget(content);
    spacer->setFixedHeight(8);
    contentLayout->addWidget(staffFormColumn(QStringLiteral("staffEdit"), {form, m_rolesCard, spacer, m_deleteCard}, content));
    m_body = new StaffStateStack(QStringLiteral("staffEdit"), content, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // The stretch of 1 gives the body all the height that the header leaves.
    layout->addWidget(m_body, 1);

    connect(m_header, &AreaTableHeader::backClicked, this, [this] { closePage(); });
    connect(m_header, &AreaTableHeader::actionClicked, this, [this] { save(); });
    connect(m_body, &StaffStateStack::retryClicked, this,
            [this] { async::detach(m_controller->load(), QStringLiteral("staff editor: retry")); });
    // The ticks are not kept here: a toggle goes to the controller's role set, and each render
    // writes that set back to the check boxes.
    connect(m_roles, &StaffBoRoleCheckboxes::roleToggled, m_controller, &StaffEditController::setRole);
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->confirmAndDelete(), QStringLiteral("staff editor: delete")); });
    connect(m_controller, &StaffEditController::changed, this, [this] { m_consumer.scheduleRender(); });
    setTabOrder(m_name->field(), m_email->field());
    // Needs every widget above to exist. The controller's loading flag starts out true, so the
    // first frame shows progress and neither the fields nor the save button.
    m_consumer.renderNow();
    // Loads after the first frame.
    QPointer<StaffEditController> controller(m_controller);
    // The zero timer fires once control is back in the event loop. With this screen as its context
    // it is dropped if the screen is destroyed first; the QPointer also covers a controller that
    // is gone by then.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("staff editor: load"));
    });
}

// Child objects, the controller among them, are deleted by QWidget's destructor, after this
// class's members and the view interface are gone. The controller's destructor must therefore not
// call its view.
StaffEditScreen::~StaffEditScreen() = default;

// Sets the whole visible state from the controller on each run, so it may run at any time and any
// number of times. It leaves the text of the fields alone, since writing it here would discard
// what the user is typing.
void StaffEditScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const bool owner = m_controller->isOwnerUser();
    // All three conditions count: a record kept from an earlier load must not offer saving while a
    // reload runs or after it has failed.
    const bool shown = m_controller->record() && !m_controller->isLoading() && !m_controller->error();
    m_header->setTexts(t(staffTexts::editStaff), t(staffTexts::back));
    m_header->setActionText(t(staffTexts::save));
    m_header->setBusy(m_controller->isSaving());
    // The header stays in every state so that the page can always be left.
    m_header->actionButton()->setVisible(shown && !owner);
    m_body->setTexts(t(staffTexts::staffLoadFailed), t(staffTexts::retry));
    m_name->setLabel(t(staffTexts::fullName));
    m_phone->setLabel(t(staffTexts::phone));
    m_email->setLabel(t(staffTexts::email));
    m_name->setReadOnly(owner);
    m_email->setReadOnly(owner);
    m_rolesCard->setVisible(!owner);
    m_roles->retranslate(t);
    m_roles->setSelected(m_controller->roles());
    m_deleteCard->setVisible(m_controller->canShowDelete());
    const bool deleting = m_controller->isDeleting();
    // The label is emptied while the ring turns, because both share the middle of the button.
    m_delete->setText(deleting ? QString() : t(staffTexts::remove));
    m_deleteRing->setVisible(deleting);
    // Centred from the sizes at this moment: a button 200 wide with a ring 20 wide puts the ring
    // at x = 90.
    m_deleteRing->move((m_delete->width() - m_deleteRing->width()) / 2, (m_delete->height() - m_deleteRing->height()) / 2);
    // Loading is tested before the error, so a retry shows progress even if the previous error is
    // still set.
    if (m_controller->isLoading())
        m_body->showProgress();
    else if (m_controller->error())
        m_body->showError(*m_controller->error());
    else
        m_body->showContent();
}

// Passes the texts exactly as typed; nothing is trimmed or checked here. The values are positional
// (name, phone, e-mail) and all strings, so a swapped pair would still compile. The input is moved
// into the call, so later typing does not alter a save under way.
void StaffEditScreen::save()
{
    StaffEditInput input{m_name->field()->text(), m_phone->field()->text(), m_email->field()->text()};
    async::detach(m_controller->save(std::move(input)), QStringLiteral("staff editor: save"));
}

void StaffEditScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closePage();
        return;
    }
    // Other keys go on to QWidget, which ignores what it does not use and so lets the parent see
    // them.
    QWidget::keyPressEvent(event);
}

void StaffEditScreen::paintEvent(QPaintEvent*)
{
    // The colour is looked up at each paint, so a changed theme shows with the next repaint.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

void StaffEditScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// The router pointer may have become null; closeStaffPage then does nothing.
void StaffEditScreen::closePage()
{
    closeStaffPage(m_router);
}

// Replaces whatever has been typed, and setText also clears the undo history, so the old input
// cannot be brought back with undo.
void StaffEditScreen::fillFields(const QString& fullName, const QString& phone, const QString& email)
{
    m_name->field()->setText(fullName);
    m_phone->field()->setText(phone);
    m_email->field()->setText(email);
}

// Not a coroutine itself: it builds the texts in the language current at the call and returns the
// dialog's own task, whose bool is the answer the controller awaits.
QCoro::Task<bool> StaffEditScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(staffTexts::deleteQuestion), t(staffTexts::deleteWarning),
                                           t(staffTexts::cancel), t(staffTexts::remove),
                                           AppThemeData::current().colors().error, {}};
    return SettingsConfirmDialog::ask(QStringLiteral("staffDeleteDialog"), content, this);
}

}  // namespace brix
