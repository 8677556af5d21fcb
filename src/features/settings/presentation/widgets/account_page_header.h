#pragma once

#include "platform/routing/router.h"

#include <QCoroTask>
#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace brix {

class ProgressRing;

// The 48 px bar of the account pages: a back arrow at the left, the title in the middle
// and an outlined "Save" at the right that turns into a small progress ring while saving.
// Children are named <prefix>BackButton, <prefix>Title and <prefix>SaveButton.
class AccountPageHeader : public QFrame {
    Q_OBJECT
public:
    AccountPageHeader(const QString& prefix, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& backTooltip, const QString& saveText);
    void setSaving(bool saving);
    QPushButton* saveButton() const { return m_save; }

signals:
    void backClicked();
    void saveClicked();

private:
    QToolButton* m_back;
    QLabel* m_title;
    QPushButton* m_save;
    ProgressRing* m_ring;
    QString m_saveText;
};

// Pushes `location`; the page's result is not needed.
QCoro::Task<> pushAccountPage(Router* router, QString location);

// The 1 px grey line between the rows of the account pages.
QFrame* accountPageDivider(QWidget* parent);

}  // namespace brix
