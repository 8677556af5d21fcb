#pragma once

// Runs a data-source call to its end and describes its outcome in one line, so that the
// answer-rule tables can state what each reply gives:
//   "ok", "none", "list 2", "ids 5,7", "id 77", "product 101",
//   "ServerException: Invalid response format", "NotFoundException: Product not found [NOT_FOUND]".

#include "core/exceptions/app_exception.h"
#include "sales/data/dtos/customer_dto.h"
#include "sales/data/dtos/product_dto.h"
#include "sales/data/models/catalog_picker_item.h"
#include "task_wait.h"

#include <QCoroTask>
#include <QStringList>

namespace brix::testing {

inline QString describe(const QStringList& ids) { return QStringLiteral("ids ") + ids.join(QLatin1Char(',')); }
inline QString describe(const ProductDto& product) { return QStringLiteral("product ") + product.id.value_or(QStringLiteral("?")); }
inline QString describe(const CustomerDto& customer) { return QStringLiteral("customer ") + customer.id.value_or(QStringLiteral("?")); }
inline QString describe(const QString& id) { return QStringLiteral("id ") + id; }
inline QString describe(qint64 id) { return QStringLiteral("id ") + QString::number(id); }
template <class T>
QString describe(const QList<T>& list) { return QStringLiteral("list ") + QString::number(list.size()); }
template <class T>
QString describe(const std::optional<T>& value) { return value ? describe(*value) : QStringLiteral("none"); }

inline QString describeFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        QString text = QString::fromLatin1(e.className()) + QStringLiteral(": ") + e.message();
        if (e.code())
            text += QStringLiteral(" [") + *e.code() + QLatin1Char(']');
        return text;
    } catch (const std::exception& e) {
        return QStringLiteral("not of the family: ") + QString::fromUtf8(e.what());
    }
}

template <class T>
QString describeOutcome(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>) {
            wait(std::move(task));
            return QStringLiteral("ok");
        } else {
            return describe(wait(std::move(task)));
        }
    } catch (...) {
        return describeFailure(std::current_exception());
    }
}

}  // namespace brix::testing
