#pragma once

#include "features/products/presentation/product_forms/product_form_ports.h"
#include "features/products/presentation/product_forms/product_form_support.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/state/state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace brix {

// What the product creation and editing forms share: the name and description, the
// topping and menu switches, the chosen picture and the saving flag.
class ProductFormController : public QObject {
    Q_OBJECT
public:
    QString name() const { return m_name; }
    QString description() const { return m_description; }
    void setName(const QString& text) { m_name = text; }
    void setDescription(const QString& text) { m_description = text; }

    const QList<product_forms::SwitchItem>& toppings() const { return m_toppings; }
    const QList<product_forms::SwitchItem>& menus() const { return m_menus; }
    void setToppingEnabled(int index, bool on);
    void setMenuEnabled(int index, bool on);

    bool saving() const { return m_saving; }

    const std::optional<QByteArray>& avatarBytes() const { return m_avatarBytes; }
    const std::optional<QString>& avatarFileName() const { return m_avatarFileName; }
    // "Chọn ảnh": the system's file dialog; `parent` places it.
    QCoro::Task<> pickAvatar(QWidget* parent = nullptr);

signals:
    void changed();

protected:
    ProductFormController(ProviderContainer& container, ProductFormHost& host, std::shared_ptr<FileOpenDialog> files,
                          QObject* parent);

    // A picture was chosen, before the form shows it.
    virtual void pictureChosen() {}

    ProviderContainer& m_container;
    ProductFormHost& m_host;
    std::shared_ptr<FileOpenDialog> m_files;
    QString m_name;
    QString m_description;
    QList<product_forms::SwitchItem> m_toppings;
    QList<product_forms::SwitchItem> m_menus;
    bool m_saving = false;
    std::optional<QByteArray> m_avatarBytes;
    std::optional<QString> m_avatarFileName;
};

}  // namespace brix
