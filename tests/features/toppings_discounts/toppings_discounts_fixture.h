#pragma once

// What the topping and discount tests share: a signed-in fake back office, a view that
// records what the form controllers ask, and small waits.

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"
#include "features/toppings_discounts/presentation/controllers/topping_discount_list_controllers.h"
#include "signed_in_back_office.h"
#include "task_wait.h"

#include <QCoreApplication>
#include <QStringList>

namespace brix::testing {

inline void settleToppingsDiscounts()
{
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Records the messages, the closing and the questions of a form; answers as told.
class RecordingCatalogueFormView final : public CatalogueFormView {
public:
    QStringList messages;
    std::optional<bool> closed;
    bool confirmAnswer = true;
    int questions = 0;
    std::optional<QStringList> pickAnswer;
    QList<QStringList> picks;

    void showMessage(const QString& text) override { messages << text; }
    void closeForm(bool changed) override { closed = changed; }
    QCoro::Task<bool> confirmDelete() override
    {
        ++questions;
        co_return confirmAnswer;
    }
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList selectedIds) override
    {
        picks << selectedIds;
        co_return pickAnswer;
    }
};

// Records the pages a list opened; the creation sheet answers as told.
class RecordingCatalogueListNavigation final : public CatalogueListNavigation {
public:
    QStringList pages;
    int sheets = 0;
    bool sheetAnswer = false;

    QCoro::Task<> openPage(QString location) override
    {
        pages << location;
        co_return;
    }
    QCoro::Task<bool> openCreateSheet() override
    {
        ++sheets;
        co_return sheetAnswer;
    }
};

// "METHOD path" of every request the fake got, oldest first, without the sign-in.
inline QStringList toppingDiscountRequestLines(const FakeBackOffice& server)
{
    QStringList lines;
    for (const RecordedRequest& request : server.requests())
        lines << request.method + QLatin1Char(' ') + request.path;
    return lines;
}

}  // namespace brix::testing
