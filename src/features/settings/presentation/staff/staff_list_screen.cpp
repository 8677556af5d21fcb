/*
 * Lists the store's users under a search field and forwards typing, clicks and buttons to a
 * controller. After the first frame bootstrap() runs once; later loads come from the search field
 * or the retry button. Each changed signal schedules a render, which refills the list model from
 * the controller's rows in the same order, so a row number is enough to name a user. The back
 * arrow depends on the window's device class as well, and is therefore also updated on resize and
 * show.
 */
#include "features/settings/presentation/staff/staff_list_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/staff/staff_navigation.h"
#include "features/settings/presentation/staff/staff_texts.h"
#include "features/settings/presentation/staff/staff_widgets.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace staffTexts = staff_texts;

StaffListScreen::StaffListScreen(ProviderContainer& container, Router* router, QWidget* parent, TimerFactory& timers)
    : QWidget(parent),
      m_router(router),
      m_controller(new StaffListController(container, *this, timers, this)),
      m_consumer(container, this, [this] { render(); }),
      m_header(new AreaTableHeader(QStringLiteral("staffList"), AreaTableHeader::Action::add, this)),
      m_search(makeAreaTableSearchField(QStringLiteral("staffListSearch"), this)),
      m_model(new AreaTableListModel(this)),
      m_list(new QListView(this))
{
    setObjectName(QStringLiteral("staffListScreen"));
    m_list->setObjectName(QStringLiteral("staffList"));
    m_list->setModel(m_model);
    // The view does not take ownership of a delegate, so the list is also made its parent.
    m_list->setItemDelegate(new AreaTableRowDelegate(false, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // Lets the view measure one row and reuse its size, which holds only while all rows are
    // equally high.
    m_list->setUniformItemSizes(true);
    // Leaves the viewport unfilled so that the page colour from paintEvent shows behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_body = new StaffStateStack(QStringLiteral("staffList"), m_list, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_search);
    layout->addWidget(new SettingsDivider(this));
    layout->addWidget(m_body, 1);

    connect(m_header, &AreaTableHeader::backClicked, this, [this] { goBack(); });
    connect(m_header, &AreaTableHeader::actionClicked, m_controller, &StaffListController::addUser);
    // Every edit is passed on at once; the waiting is the controller's. Changes at 0, 100 and 200
    // ms lead to one load at 550 ms.
    connect(m_search, &QLineEdit::textChanged, m_controller, &StaffListController::searchChanged);
    // The view's row serves directly as an index into the controller's rows. A sorting or
    // filtering proxy put between model and view would break this, and the index would have to be
    // mapped back first.
    auto openRow = [this](const QModelIndex& index) { m_controller->openUser(index.row()); };
    connect(m_list, &QListView::activated, this, openRow);
    connect(m_list, &QListView::clicked, this, openRow);
    connect(m_body, &StaffStateStack::retryClicked, this,
            [this] { async::detach(m_controller->load(), QStringLiteral("staff list: retry")); });
    connect(m_controller, &StaffListController::changed, this, [this] { m_consumer.scheduleRender(); });
    setTabOrder(m_header->actionButton(), m_search);
    setTabOrder(m_search, m_list);
    // At this point the controller is loading and the user type is unknown, so progress shows and
    // the add button is hidden.
    m_consumer.renderNow();
    // Asks who is signed in and loads after the first frame.
    QPointer<StaffListController> controller(m_controller);
    // Runs bootstrap() and not load(), because the add button depends on who is signed in. The
    // retry button calls load() alone and does not ask again.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->bootstrap(), QStringLiteral("staff list: open"));
    });
}

StaffListScreen::~StaffListScreen() = default;

void StaffListScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(staffTexts::listTitle), t(staffTexts::back));
    m_header->setActionText(t(staffTexts::addStaff));
    // An unset user type compares unequal to "1", so the button stays hidden until the owner is
    // confirmed.
    m_header->actionButton()->setVisible(m_controller->isOwner());
    m_search->setPlaceholderText(t(staffTexts::search));
    m_body->setTexts(t(staffTexts::listLoadFailed), t(staffTexts::retry));
    // The first value of a row is its position as text, not the user's id: three users give "0",
    // "1" and "2".
    QList<AreaTableListModel::Row> rows;
    const QList<StaffUser>& users = m_controller->rows();
    for (int i = 0; i < users.size(); ++i)
        rows.append({QString::number(i), staffDisplayName(users.at(i), t), {}});
    // Done before the state is chosen, during loading and errors too, so the model never lags
    // behind the rows that openUser() indexes.
    m_model->setRows(std::move(rows));
    if (m_controller->isLoading())
        m_body->showProgress();
    else if (m_controller->error())
        m_body->showError(*m_controller->error());
    else
        m_body->showContent();
    placeBackButton();
}

// The back arrow shows on tablets and phones; on desktop the menu column is beside the page.
void StaffListScreen::placeBackButton()
{
    // Found by object name among the header's descendants. If that name changes, the lookup gives
    // null and the arrow's visibility is silently left as it was.
    if (auto* back = m_header->findChild<QToolButton*>(QStringLiteral("staffListBackButton")))
        back->setVisible(SettingsViewport::of(this) != SettingsDeviceType::desktop);
}

void StaffListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBackButton();
}

// The constructor's render may run before the screen has its final place and size, so the device
// class is asked again here.
void StaffListScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeBackButton();
}

void StaffListScreen::keyPressEvent(QKeyEvent* event)
{
    // The same condition as for the back arrow: Escape leaves the page only where the arrow is
    // offered, and on desktop it passes on as an ordinary key.
    if (event->key() == Qt::Key_Escape && SettingsViewport::of(this) != SettingsDeviceType::desktop) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StaffListScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

void StaffListScreen::goBack()
{
    // The QPointer turns null when the router is destroyed, and going back then does nothing.
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings"));
}

void StaffListScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// Starts the push and returns without waiting for it. The location is copied, not moved, since the
// label needs it too.
void StaffListScreen::open(const QString& location, std::optional<Json> extra)
{
    async::detach(pushStaffPage(m_router, location, std::move(extra)), QStringLiteral("staff list: open ") + location);
}

}  // namespace brix
