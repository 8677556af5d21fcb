#pragma once

#include "common_widgets/load_failure.h"

#include <QWidget>

#include <exception>

class QLabel;
class QPushButton;

namespace brix {

// The one look of a failed load: a title, the short message for the kind of failure and
// "Thử lại". Its children are named after the view: "<name>Title", "<name>Message" and
// "<name>Retry". Enter or Space on the focused button retries; the view takes the focus
// for its button when it is shown, so the keyboard reaches it at once.
class LoadFailureView : public QWidget {
    Q_OBJECT
public:
    explicit LoadFailureView(const QString& objectName, QWidget* parent = nullptr);

    // Shows the mapped failure (internals go to the log under `tag`) under `title`
    // (the generic "Không tải được dữ liệu" when empty).
    void setFailure(const std::exception_ptr& error, const QString& tag, const QString& title = {});
    // Shows a failure that was mapped already.
    void setFailure(const LoadFailure& failure, const QString& title = {});
    // Shows a message that was mapped already (a state that keeps only the text).
    void setMessage(const QString& message, const QString& title = {});

    LoadFailureKind kind() const { return m_kind; }
    QString title() const;
    QString message() const;
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_retry;
    LoadFailureKind m_kind = LoadFailureKind::unreadable;
};

}  // namespace brix
