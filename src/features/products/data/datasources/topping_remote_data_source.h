#pragma once

#include "features/products/data/models/topping_records.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// The back-office client of the topping groups, on the account-keyed clients. Keeps no state.
// Failures: transport and HTTP failures become the AppException family (404 "Not found");
// the writes report a refused answer as a StateError with the server's message or their
// fixed code, and any answer but the acknowledgement as the unreadable answer
// (ensureWriteAcknowledged); anything else becomes a ServerException led by the
// operation's name.
// The "options" of a topping's create and update bodies.
Json toppingOptionsBody(const QList<ToppingOptionWrite>& options);

class ToppingRemoteDataSource {
public:
    explicit ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // A refused or unreadable answer gives no rows.
    QCoro::Task<QList<ToppingListRow>> searchToppings(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString searchText = {}, int itemsPerPage = 500);
    QCoro::Task<ToppingDetail> getTopping(QString accountKey, qint64 locationId, QString toppingId);
    // A refused or unreadable answer fails (ServerException), as a transport failure does.
    QCoro::Task<QList<ToppingLinkedProductRow>> getLinkedProducts(QString accountKey, qint64 locationId,
                                                                  QString toppingId);
    // The new topping's id, or nothing when the answer names none.
    QCoro::Task<std::optional<QString>> createTopping(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString name, std::optional<QString> description,
                                                      QList<ToppingOptionWrite> options);
    QCoro::Task<> updateTopping(QString accountKey, qint64 accountId, qint64 locationId, QString toppingId,
                                QString name, QString description, QList<ToppingOptionWrite> options);
    QCoro::Task<> deleteTopping(QString accountKey, qint64 locationId, QString toppingId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
