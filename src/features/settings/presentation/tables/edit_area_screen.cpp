#include "features/settings/presentation/tables/edit_area_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "features/pos/presentation/shared/providers/pos_table_providers.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "localization/localization_extension.h"
#include "platform/async/detach.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace floorTexts = area_table_texts;

EditAreaScreen::EditAreaScreen(ProviderContainer& container, Router* router, QString areaId, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new EditAreaController(container, *this, std::move(areaId), this)),
      m_header(new AreaTableHeader(QStringLiteral("editArea"), AreaTableHeader::Action::save, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("editAreaScreen"));
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("editAreaForm"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(16, 16, 16, 16);
    formLayout->setSpacing(12);
    m_name = makeAreaTableNameField(QStringLiteral("editAreaName"), form);
    m_delete = makeAreaTableDeleteButton(QStringLiteral("editAreaDelete"), form);
    formLayout->addWidget(areaTableCard(m_name, form));
    formLayout->addWidget(areaTableCard(m_delete, form));
    formLayout->addStretch(1);
    m_body = new AreaTableBodyStack(QStringLiteral("editArea"), form, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body, 1);

    connect(m_header, &AreaTableHeader::backClicked, this, [this] { closePage(); });
    auto save = [this] { async::detach(m_controller->save(m_name->text()), QStringLiteral("area editor: save")); };
    connect(m_header, &AreaTableHeader::actionClicked, this, save);
    connect(m_name, &QLineEdit::returnPressed, this, save);
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->confirmDelete(), QStringLiteral("area editor: delete")); });
    connect(m_controller, &EditAreaController::changed, this, [this] { m_consumer.scheduleRender(); });
    setTabOrder(m_name, m_delete);
    setTabOrder(m_delete, m_header->actionButton());
    m_consumer.renderNow();
}

void EditAreaScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const bool busy = m_controller->isBusy();
    m_header->setTexts(t(floorTexts::editArea), t(floorTexts::back));
    m_header->setActionText(t(floorTexts::save));
    m_header->setBusy(busy);
    m_header->setBackEnabled(!busy);
    m_delete->setText(t(floorTexts::remove));
    m_name->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    m_body->show(m_controller->update(m_consumer.watch(posAreasProvider)));
}

void EditAreaScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void EditAreaScreen::fillName(const QString& name)
{
    m_name->setText(name);
}

QCoro::Task<bool> EditAreaScreen::confirmDelete()
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(floorTexts::remove), t(floorTexts::deleteAreaQuestion), t(floorTexts::cancel),
                                           t(floorTexts::remove), AppThemeData::current().colors().error, {}};
    return SettingsConfirmDialog::ask(QStringLiteral("deleteAreaDialog"), content, this);
}

void EditAreaScreen::closePage()
{
    if (m_router)
        popOrGo(*m_router, QLatin1String(kAreasListLocation));
}

void EditAreaScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
