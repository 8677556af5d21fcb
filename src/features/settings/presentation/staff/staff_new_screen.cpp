/*
 * Shows the form for a new staff member and hands its contents to a controller that checks and
 * saves them. The typed texts stay in the line edits until save() collects them, while the chosen
 * roles live in the controller and are written back to the check boxes on each render. Unlike the
 * editor it has nothing to load, so the form is usable from the first frame.
 */
#include "features/settings/presentation/staff/staff_new_screen.h"

#include "common_widgets/snack_bar.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/staff/staff_navigation.h"
#include "features/settings/presentation/staff/staff_role_check_list.h"
#include "features/settings/presentation/staff/staff_texts.h"
#include "features/settings/presentation/staff/staff_widgets.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace brix {

namespace staffTexts = staff_texts;

StaffNewScreen::StaffNewScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new StaffNewController(container, *this, this)),
      m_consumer(container, this, [this] { render(); }),
      m_header(new AreaTableHeader(QStringLiteral("staffNew"), AreaTableHeader::Action::save, this))
{
    setObjectName(QStringLiteral("staffNewScreen"));
    auto* form = new StaffCard(QStringLiteral("staffNewFormCard"), this);
    m_name = new StaffFieldTile(QStringLiteral("staffNewName"), form);
    m_phone = new StaffFieldTile(QStringLiteral("staffNewPhone"), form);
    m_phone->field()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = new StaffFieldTile(QStringLiteral("staffNewEmail"), form);
    m_email->field()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new StaffFieldTile(QStringLiteral("staffNewPassword"), form);
    m_password->field()->setEchoMode(QLineEdit::Password);
    // The echo mode masks the text on screen; these hints are for the input method, asking it not
    // to store or predict the password or capitalise its first letter.
    m_password->field()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                             | Qt::ImhNoAutoUppercase);
    // The order of this list is the order on the page. Dividers go between tiles only, so four
    // tiles get three, and Enter in any of them saves.
    const QList<StaffFieldTile*> tiles{m_name, m_phone, m_email, m_password};
    for (int i = 0; i < tiles.size(); ++i) {
        form->rows()->addWidget(tiles.at(i));
        if (i + 1 < tiles.size())
            form->rows()->addWidget(new SettingsDivider(form));
        connect(tiles.at(i)->field(), &QLineEdit::returnPressed, this, [this] { save(); });
    }
    auto* rolesCard = new StaffCard(QStringLiteral("staffNewRolesCard"), this);
    m_roles = new StaffBoRoleCheckboxes(rolesCard);
    rolesCard->rows()->addWidget(m_roles);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(staffFormColumn(QStringLiteral("staffNew"), {form, rolesCard}, this), 1);

    connect(m_header, &AreaTableHeader::backClicked, this, [this] { closePage(); });
    connect(m_header, &AreaTableHeader::actionClicked, this, [this] { save(); });
    // The controller owns the selection; the check boxes only report toggles and are set again
    // from roles() in render().
    connect(m_roles, &StaffBoRoleCheckboxes::roleToggled, m_controller, &StaffNewController::setRole);
    connect(m_controller, &StaffNewController::changed, this, [this] { m_consumer.scheduleRender(); });
    // Each call links one pair, and together they chain name, phone, e-mail and password in the
    // order shown.
    setTabOrder(m_name->field(), m_phone->field());
    setTabOrder(m_phone->field(), m_email->field());
    setTabOrder(m_email->field(), m_password->field());
    // Comes after the last widget is assigned, because render() dereferences the tiles and the
    // role list.
    m_consumer.renderNow();
    // The page is not visible yet; Qt remembers the focus widget and applies it once the window is
    // shown and active.
    m_name->field()->setFocus();
}

StaffNewScreen::~StaffNewScreen() = default;

// Sets labels, the busy mark and the roles but never the field texts, so a render during or after
// a save leaves the input in place.
void StaffNewScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(staffTexts::addStaff), t(staffTexts::back));
    m_header->setActionText(t(staffTexts::save));
    m_header->setBusy(m_controller->isSaving());
    m_name->setLabel(t(staffTexts::fullName));
    m_phone->setLabel(t(staffTexts::phone));
    m_email->setLabel(t(staffTexts::email));
    m_password->setLabel(t(staffTexts::password));
    m_roles->retranslate(t);
    m_roles->setSelected(m_controller->roles());
}

// Reached from the header button and from Enter in a field. The four strings are positional (name,
// phone, e-mail, password) and go out as typed; the checks are the controller's, which reports
// through showMessage().
void StaffNewScreen::save()
{
    StaffNewInput input{m_name->field()->text(), m_phone->field()->text(), m_email->field()->text(),
                        m_password->field()->text()};
    async::detach(m_controller->save(std::move(input)), QStringLiteral("new staff: save"));
}

void StaffNewScreen::keyPressEvent(QKeyEvent* event)
{
    // Handled here and not passed on, so a parent does not act on the same Escape as well.
    if (event->key() == Qt::Key_Escape) {
        closePage();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StaffNewScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

void StaffNewScreen::showMessage(const QString& text)
{
    // Hands over the top-level window instead of this page, so the message is not bound to the
    // page's own area.
    SnackBar::show(window(), text);
}

// Serves the back button, Escape and the controller alike, so leaving the page takes the same
// route in each case.
void StaffNewScreen::closePage()
{
    closeStaffPage(m_router);
}

}  // namespace brix
