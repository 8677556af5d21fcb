#pragma once

// The pieces the staff pages share: the form's field rows with their labels above the
// text, the card that holds rows, and the body that switches between a progress ring, the
// failure view with its retry button and the content.

#include <QList>
#include <QStackedWidget>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brix {

// A borderless text field under its small label, on the card colour ("<name>Row",
// "<name>Label", "<name>Field"). A read-only field shows its text in the secondary colour.
class StaffFieldTile : public QWidget {
    Q_OBJECT
public:
    StaffFieldTile(const QString& name, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    void setLabel(const QString& text);
    void setReadOnly(bool readOnly);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_label;
    QLineEdit* m_field;
};

// A rounded block of the card colour holding rows one under the other ("<name>").
class StaffCard : public QWidget {
    Q_OBJECT
public:
    StaffCard(const QString& name, QWidget* parent = nullptr);
    QVBoxLayout* rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

// The scrolling column of the staff forms: the blocks one under the other with the page's
// margins and gaps ("<name>Scroll", "<name>Column").
QWidget* staffFormColumn(const QString& name, QList<QWidget*> blocks, QWidget* parent);

// A progress ring, the failure view (a title, the failure text and a retry button) or the
// content: "<prefix>Progress", "<prefix>ErrorTitle", "<prefix>ErrorText",
// "<prefix>RetryButton".
class StaffStateStack : public QStackedWidget {
    Q_OBJECT
public:
    StaffStateStack(const QString& prefix, QWidget* content, QWidget* parent = nullptr);

    void setTexts(const QString& errorTitle, const QString& retry);
    void showProgress();
    void showError(const QString& text);
    void showContent();
    bool showsError() const;
    QString errorText() const;

signals:
    void retryClicked();

private:
    void applyTheme();

    QWidget* m_progress;
    QWidget* m_errorPage;
    QLabel* m_errorTitle;
    QLabel* m_errorText;
    QPushButton* m_retry;
    QWidget* m_content;
};

}  // namespace brix
