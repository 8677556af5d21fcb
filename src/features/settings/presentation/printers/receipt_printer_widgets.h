#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

class QPainter;
class QToolButton;
class QVBoxLayout;

namespace brix {

// A section header of the printer pages: upper-case secondary text.
class PrinterSectionLabel : public QLabel {
public:
    explicit PrinterSectionLabel(const QString& name, QWidget* parent = nullptr);
    void setSectionText(const QString& text);

private:
    void applyTheme();
};

// A rounded card on the card colour holding rows, a divider between each two.
class PrinterCard : public QWidget {
public:
    explicit PrinterCard(const QString& name, QWidget* parent = nullptr);
    void addRow(QWidget* row);
    // Removes and deletes every row.
    void clearRows();
    int rowCount() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
    int m_rows = 0;
};

// The pressed tint and the focus bar of a row on a printer card.
void paintPrinterRowState(QPainter& painter, const QAbstractButton& row);

// A row that can be chosen: the chosen mark (a filled check or an empty circle), an
// optional leading icon, the title with a subtitle under it, and an optional edit arrow
// (named <row name>Edit). A click, Enter, Return or Space chooses.
class PrinterChoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    PrinterChoiceRow(const QString& name, bool withPrinterIcon, bool withEdit, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle, const QString& editTooltip = {});
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QString subtitle() const { return m_subtitle; }
    QToolButton* editButton() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void editClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textRect(int width) const;

    bool m_withIcon;
    bool m_chosen = false;
    QString m_subtitle;
    QToolButton* m_edit = nullptr;
};

}  // namespace brix
