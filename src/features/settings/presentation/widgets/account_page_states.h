#pragma once

#include <QStackedWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace brix {

// The states of an account page that loads its record before it shows the form: a progress
// ring, the failure (a title, the error text and a retry button) or the form. Children are
// named <prefix>States, <prefix>Loading, <prefix>Error, <prefix>ErrorTitle,
// <prefix>ErrorText and <prefix>RetryButton.
class AccountPageStates : public QStackedWidget {
public:
    AccountPageStates(const QString& prefix, QWidget* parent);

    void setForm(QWidget* form);
    QLabel* errorTitle() const { return m_errorTitle; }
    QLabel* errorText() const { return m_errorText; }
    QPushButton* retryButton() const { return m_retry; }

    // The ring while loading, else the error when there is one, else the form.
    void showState(bool loading, const std::optional<QString>& error);

private:
    QLabel* m_errorTitle;
    QLabel* m_errorText;
    QPushButton* m_retry;
};

}  // namespace brix
