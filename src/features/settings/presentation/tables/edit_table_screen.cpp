#include "features/settings/presentation/tables/edit_table_screen.h"

#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/shared/providers/pos_table_providers.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "localization/localization_extension.h"
#include "platform/async/detach.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace floorTexts = area_table_texts;

EditTableScreen::EditTableScreen(ProviderContainer& container, Router* router, QString tableId, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new EditTableController(container, *this, std::move(tableId), this)),
      m_header(new AreaTableHeader(QStringLiteral("editTable"), AreaTableHeader::Action::save, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("editTableScreen"));
    const SettingsColors colors = SettingsColors::current();
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("editTableForm"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(16, 16, 16, 16);
    formLayout->setSpacing(12);

    auto* areaRow = new QWidget(form);
    areaRow->setObjectName(QStringLiteral("editTableAreaRow"));
    auto* areaLayout = new QHBoxLayout(areaRow);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    auto* areaLabel = new QLabel(areaRow);
    areaLabel->setObjectName(QStringLiteral("editTableAreaLabel"));
    applyTextStyle(areaLabel, AppThemeData::current().typo().bodyMedium.withColor(colors.textSecondary));
    m_area = new QComboBox(areaRow);
    m_area->setObjectName(QStringLiteral("editTableArea"));
    m_area->setMinimumHeight(40);
    m_area->setFrame(false);
    m_area->setStyleSheet(QStringLiteral("QComboBox#editTableArea, QComboBox#editTableArea:focus, "
                                         "QComboBox#editTableArea:hover { background: transparent; border: none; }"));
    areaLayout->addWidget(areaLabel);
    areaLayout->addWidget(m_area, 1);
    m_name = makeAreaTableNameField(QStringLiteral("editTableName"), form);
    m_delete = makeAreaTableDeleteButton(QStringLiteral("editTableDelete"), form);
    formLayout->addWidget(areaTableCard(areaRow, form));
    formLayout->addWidget(areaTableCard(m_name, form));
    formLayout->addWidget(areaTableCard(m_delete, form));
    formLayout->addStretch(1);
    m_body = new AreaTableBodyStack(QStringLiteral("editTable"), form, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body, 1);

    connect(m_header, &AreaTableHeader::backClicked, this, [this] { closePage(); });
    auto save = [this] { async::detach(m_controller->save(m_name->text()), QStringLiteral("table editor: save")); };
    connect(m_header, &AreaTableHeader::actionClicked, this, save);
    connect(m_name, &QLineEdit::returnPressed, this, save);
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->remove(), QStringLiteral("table editor: delete")); });
    connect(m_area, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            m_controller->selectArea(m_area->itemData(index).toString());
    });
    connect(m_controller, &EditTableController::changed, this, [this] { m_consumer.scheduleRender(); });
    setTabOrder(m_area, m_name);
    setTabOrder(m_name, m_delete);
    setTabOrder(m_delete, m_header->actionButton());
    m_consumer.renderNow();
}

void EditTableScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const bool busy = m_controller->isBusy();
    m_header->setTexts(t(floorTexts::editTable), t(floorTexts::back));
    m_header->setActionText(t(floorTexts::save));
    m_header->setBusy(busy);
    m_header->setBackEnabled(!busy);
    if (auto* label = findChild<QLabel*>(QStringLiteral("editTableAreaLabel")))
        label->setText(t(floorTexts::areasTitle));
    m_delete->setText(t(floorTexts::remove));
    m_name->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    m_area->setEnabled(!busy);

    const auto areas = m_consumer.watch(posAreasProvider);
    const AreaTableBody body = m_controller->update(m_consumer.watch(posAllTablesFlatProvider), areas);
    // The choice lists the areas in order, showing the selected one.
    m_filling = true;
    const QList<PosArea> shown = areas.valueOr({});
    bool same = m_area->count() == shown.size();
    for (int i = 0; same && i < shown.size(); ++i)
        same = m_area->itemData(i).toString() == shown[i].areaId && m_area->itemText(i) == shown[i].areaName;
    if (!same) {
        m_area->clear();
        for (const PosArea& area : shown)
            m_area->addItem(area.areaName, area.areaId);
    }
    int selected = -1;
    if (const auto& id = m_controller->selectedAreaId()) {
        // By position: two areas may share a name, never an id.
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i].areaId == *id) {
                selected = i;
                break;
            }
    }
    m_area->setCurrentIndex(selected);
    m_filling = false;
    m_body->show(body);
}

void EditTableScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void EditTableScreen::fillName(const QString& name)
{
    m_name->setText(name);
}

QCoro::Task<bool> EditTableScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(floorTexts::remove), t(floorTexts::remove), t(floorTexts::cancel), t(floorTexts::remove),
                                           AppThemeData::current().colors().error, {}};
    return SettingsConfirmDialog::ask(QStringLiteral("deleteTableDialog"), content, this);
}

void EditTableScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QLatin1String(kAllTablesLocation));
}

void EditTableScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
