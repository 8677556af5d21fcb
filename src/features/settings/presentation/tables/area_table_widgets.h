#pragma once

// The pieces the areas, tables and table layout pages share: the page header with its
// add or save action, the search field, the list model and its row painter, the body that
// switches between a progress ring, a centred text and the content, and the name dialogs.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"
#include "features/settings/presentation/tables/area_table_controllers.h"
#include "features/settings/presentation/widgets/settings_page_header.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyledItemDelegate>

#include <variant>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace brix {

class LoadFailureView;

class ProgressRing;

// The 48 px bar of the pages with a trailing action: a plus button ("add": children
// <prefix>AddButton and <prefix>AddProgress) or an outlined text button ("save":
// <prefix>SaveButton and <prefix>SaveProgress). While busy the action shows a small
// progress ring and is disabled; setBackEnabled also locks the back arrow.
class AreaTableHeader : public SettingsPageHeader {
    Q_OBJECT
public:
    enum class Action { add, save };
    AreaTableHeader(const QString& prefix, Action action, QWidget* parent = nullptr);

    void setActionText(const QString& text);  // the tooltip of add, the label of save
    void setBusy(bool busy);
    void setBackEnabled(bool enabled);
    QAbstractButton* actionButton() const;

signals:
    void actionClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyActionTheme();

    Action m_action;
    QToolButton* m_add = nullptr;
    QPushButton* m_save = nullptr;
    ProgressRing* m_ring;
    QString m_text;
    bool m_busy = false;
};

// The filled search field without a border, with a search icon before the text.
QLineEdit* makeAreaTableSearchField(const QString& name, QWidget* parent);

// A bare text field on a card (no label, no border), for the editors.
QLineEdit* makeAreaTableNameField(const QString& name, QWidget* parent);

// A card of the card colour holding `content` with the editors' padding.
QWidget* areaTableCard(QWidget* content, QWidget* parent);

// The centred red "Xóa" / "Delete" of the editors.
QPushButton* makeAreaTableDeleteButton(const QString& name, QWidget* parent);

// A progress ring, a centred text, a failed load with "Thử lại", or the content:
// <prefix>Progress, <prefix>StateText, <prefix>Failure (<prefix>FailureMessage,
// <prefix>FailureRetry).
class AreaTableBodyStack : public QStackedWidget {
    Q_OBJECT
public:
    AreaTableBodyStack(const QString& prefix, QWidget* content, QWidget* parent = nullptr);
    void show(const AreaTableBody& body);
    // The centred text, or the failure's message.
    QString stateText() const;

signals:
    void retryRequested();

private:
    QLabel* m_text;
    LoadFailureView* m_failure;
    QWidget* m_progressPage;
    QWidget* m_textPage;
    QWidget* m_content;
};

// The rows of the areas list, the all-tables list or another short list. Display role: the
// title; TrailingRole: the text at the right (the table's area); IdRole: the area or table
// id. Texts are cut to maxShownTextLength as they are read.
class AreaTableListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TrailingRole };
    struct Row {
        QString id;
        QString title;
        QString trailing;
        bool operator==(const Row&) const = default;
    };
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<Row> rows);
    // The store's areas or tables as their providers hold them: a list of a hundred
    // thousand is shared, not copied into rows of its own.
    void setRows(QList<PosArea> areas);
    void setRows(QList<PosTableWithArea> tables);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    template <class T>
    void replace(QList<T> rows);

    std::variant<QList<Row>, QList<PosArea>, QList<PosTableWithArea>> m_rows;
};

// One row on the card colour with a thin divider below: the title, and at the right the
// trailing text (at most 200 wide, two lines) or a chevron.
class AreaTableRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AreaTableRowDelegate(bool chevron, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_chevron;
    // Row heights by trailing text: a list lays out every row, most of them sharing a
    // handful of area names, and shaping each again would hold the window. Cleared when
    // the font or the theme changes.
    mutable QFont m_measuredFont;
    mutable QHash<QString, int> m_heights;
};

// A dialog with one text field (focused when it opens): Cancel, optionally a red delete
// action, and Save (also Enter); optionally an area choice above the field. Children:
// <name>Title, <name>Field, <name>Area, <name>CancelButton, <name>DeleteButton,
// <name>SaveButton.
class AreaTableNameDialog : public QDialog {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString hint;
        QString text;
        QString cancel;
        QString save;
        QString remove;              // empty: no delete action
        QString areaLabel;           // with areas: the label of the choice
        QList<PosArea> areas;        // empty: no area choice
        QString areaId;              // the area chosen first; empty: the first one
    };
    struct Answer {
        QString text;  // trimmed
        bool remove = false;
        QString areaId;
    };

    AreaTableNameDialog(const QString& name, const Content& content, QWidget* parent);

    // Opens the dialog (deleted when it closes); none when it was cancelled or closed.
    static QCoro::Task<std::optional<Answer>> ask(const QString& name, Content content, QWidget* parent);

private:
    void finish(bool remove);

    QLineEdit* m_field;
    QComboBox* m_areas = nullptr;
    std::optional<Answer> m_answer;
};

// The whole of a list page: the header with its add action ("<prefix>…"), the search
// field "<prefix>Search", a divider, and the body ("<prefix>Body") holding the list named
// `listName` (rows from `show`), a progress ring or a centred text.
class AreaTableListShell : public QWidget {
    Q_OBJECT
public:
    AreaTableListShell(const QString& prefix, const QString& listName, bool chevrons, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& backTooltip, const QString& addTooltip,
                  const QString& searchHint);
    void setAdding(bool adding);
    void show(const AreaTableBody& body, QList<PosArea> areas);
    void show(const AreaTableBody& body, QList<PosTableWithArea> tables);
    // A line over the list saying that it is cut ("<prefix>CutNote"); hidden when empty.
    void setCutNote(const QString& text);

signals:
    void backClicked();
    void addClicked();
    void searchChanged(const QString& text);
    void rowOpened(const QString& id);
    // "Thử lại" after a failed load.
    void retryRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AreaTableHeader* m_header;
    QLineEdit* m_search;
    AreaTableListModel* m_model;
    QLabel* m_cutNote;
    AreaTableBodyStack* m_body;
};

// The whole of an editor page: the header with its save action ("<prefix>…"), and the
// body ("<prefix>Body") holding the form: the cards given first, then the bare name field
// "<prefix>Name" and the red delete action "<prefix>Delete". Enter in the name saves.
class AreaTableEditorShell : public QWidget {
    Q_OBJECT
public:
    AreaTableEditorShell(const QString& prefix, QList<QWidget*> leadingCards, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& backTooltip, const QString& save, const QString& remove);
    // Locks the form and both header actions.
    void setBusy(bool busy);
    void show(const AreaTableBody& body);
    QLineEdit* nameField() const { return m_name; }

signals:
    void backClicked();
    void saveClicked();
    void deleteClicked();
    // "Thử lại" after a failed load.
    void retryRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AreaTableHeader* m_header;
    QLineEdit* m_name;
    QPushButton* m_delete;
    AreaTableBodyStack* m_body;
};

// Paints the small line icons of these pages in `box`.
enum class AreaTableIcon { add, addCircle, cancel, move };
void paintAreaTableIcon(QPainter& painter, AreaTableIcon icon, const QColor& color, const QRectF& box);
// The icon on a transparent pixmap (the circled icons cut their strokes out of the disc).
QPixmap areaTableIconPixmap(AreaTableIcon icon, const QColor& color, int size);

}  // namespace brix
