#pragma once

// The store's sell VAT percent as the order panel uses it, without widgets: read from the
// session at once when the store (account and location) changes, then from the back office;
// a failed refresh keeps the session's percent and is kept to be said, with a retry. Whether
// the sale is taxed at it is read from the session each time, so a changed switch counts at
// once.

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace brix {

class ProviderContainer;

class OrderSellVat : public QObject {
    Q_OBJECT
public:
    // Nothing is read without a container.
    explicit OrderSellVat(ProviderContainer* container, QObject* parent = nullptr);

    double percent() const { return m_percent; }
    // The store sells with VAT (the session's switch).
    bool isOn() const;
    // The last back-office refresh for the current store failed.
    std::exception_ptr failure() const { return m_failure; }
    // When the session's store differs from the last one seen: the session's percent at once,
    // the back office's after this event-loop turn.
    void refreshIfStoreChanged();
    // Reads the percent from the back office again ("Thử lại" after a failure).
    void retry();

signals:
    // The percent or the failure changed.
    void changed();
    // A back-office refresh ended (applied or not).
    void refreshed();

private:
    QCoro::Task<> fetch(QString accountKey, qint64 locationId);

    ProviderContainer* m_container;
    double m_percent = 0;
    std::exception_ptr m_failure;
    std::optional<QString> m_lastScopeKey;
};

}  // namespace brix
