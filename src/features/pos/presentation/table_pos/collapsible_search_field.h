#pragma once

// The selling screen's search box on tablets and phones. When it may collapse, an empty box
// without the focus shrinks to a round search button so that a crowded header keeps room
// for its tabs; it opens on a click, on requestFocus, or as soon as text arrives. It does
// not search by itself: it reports changes and Enter to its owner.

#include <QWidget>

class QLineEdit;
class QAction;
class QToolButton;

namespace brix {

class CollapsibleSearchField : public QWidget {
    Q_OBJECT
public:
    enum class Layout { fillRow, constrained };
    enum class Variant { desktopOutlined, mobilePill };

    struct Options {
        QString hintText;
        bool collapsible = false;
        Layout layout = Layout::fillRow;
        Variant variant = Variant::desktopOutlined;
        int height = 38;
        int iconSize = 20;
        int minWidth = 160;  // constrained layout
        int maxWidth = 300;
        bool submits = true;        // Enter with text is reported
        bool emptySubmits = false;  // Enter on a blank box is reported
    };

    explicit CollapsibleSearchField(Options options, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    // Text put in by the owner: a collapsed box opens for it, an emptied unfocused box
    // collapses. No change is reported.
    void setText(const QString& text);

    // Opens a collapsed box, and gives the field the focus after the current event.
    void requestFocus();
    // Whether the text field is shown (not the round button).
    bool showsExpanded() const;
    bool isExpandedFlag() const { return m_expanded; }

signals:
    // Every change typed in the box, and "" after the box cleared itself.
    void changed(const QString& text);
    // Enter with text, as typed.
    void submitted(const QString& text);
    // Enter while the trimmed text is empty.
    void emptySubmitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void expand();
    void clearAndCollapse();
    void clearText();
    void handleFocusLost();
    void handleTextChanged();
    void refresh();
    void applyTheme();

    Options m_options;
    bool m_expanded = false;
    bool m_settingText = false;
    QToolButton* m_collapsedButton;
    QLineEdit* m_edit;
    QAction* m_searchIcon;
    QAction* m_clearAction;
    QAction* m_closeAction;
};

}  // namespace brix
