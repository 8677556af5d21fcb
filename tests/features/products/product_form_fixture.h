#pragma once

// What the product form tests share: the fake back office with the owner signed in, a host
// that records what the forms show and answers the delete confirmation, and a file dialog
// that gives a chosen file.

#include "features/products/presentation/product_forms/product_create_controller.h"
#include "features/products/presentation/product_forms/product_form_ports.h"
#include "platform/desktop/file_open_dialog.h"
#include "signed_in_back_office.h"
#include "small_picture.h"
#include "task_wait.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix::testing {

class RecordingProductFormHost final : public ProductFormHost {
public:
    QStringList messages;
    std::optional<bool> closedWith;
    QStringList confirmations;
    bool confirmAnswer = true;

    void showMessage(const QString& text) override { messages << text; }
    void close(bool changed) override { closedWith = changed; }
    QCoro::Task<bool> confirmDelete(QString productName) override
    {
        confirmations << productName;
        co_return confirmAnswer;
    }
};

class ChosenFileDialog final : public FileOpenDialog {
public:
    std::optional<OpenedFile> file;
    QStringList asked;

    QCoro::Task<std::optional<OpenedFile>> openFile(QWidget*, QString, QStringList extensions) override
    {
        asked = extensions;
        co_return file;
    }
};

// The office, the host and the file dialog a form is made with, and what the back office
// received from it.
struct ProductFormRig {
    SignedInBackOffice office;
    RecordingProductFormHost host;
    std::shared_ptr<ChosenFileDialog> files = std::make_shared<ChosenFileDialog>();

    // The writes the back office received, in order ("POST /api/product", ...).
    QStringList writes() const
    {
        QStringList calls;
        for (const auto& request : office.server->requests()) {
            if (request.method != QLatin1String("GET") && !request.path.endsWith(QLatin1String("/search")))
                calls << request.method + QLatin1Char(' ') + request.path;
        }
        return calls;
    }

    Json lastBody(const QString& method, const QString& path) const
    {
        const auto found = office.server->requests(method, path);
        return found.isEmpty() ? Json() : found.last().jsonBody();
    }
};

// The creation form made on the rig; load() reads its meta and extra data as the screen does.
struct ProductCreateRig : ProductFormRig {
    std::unique_ptr<ProductCreateController> form;

    explicit ProductCreateRig(std::optional<SystemParameters> parameters = std::nullopt, bool signIn = true)
    {
        if (signIn)
            office.signIn(1, std::move(parameters));
        form = std::make_unique<ProductCreateController>(*office.container, host, files);
    }

    void load()
    {
        brix::testing::wait(form->loadMeta());
        brix::testing::wait(form->loadExtraData());
    }

    // Name, first row and further rows as (size, code, price) triples.
    void fill(const QString& name, const QList<QStringList>& rows)
    {
        form->setName(name);
        for (int i = 0; i < rows.size(); ++i) {
            if (i >= form->priceRows().size())
                form->addPriceRow();
            form->setRowSizeName(i, rows.at(i).value(0));
            form->setRowCode(i, rows.at(i).value(1));
            form->setRowPrice(i, rows.at(i).value(2));
        }
    }
};

// A small PNG picture.
inline QByteArray productFormPicture()
{
    return smallPngPicture();
}

}  // namespace brix::testing
