#pragma once

// Typing into a screen as a person does: a mouse click on the field through its window (so
// every event filter and the focus policy see a real press), then keys sent to whatever
// widget has the focus afterwards. Nothing calls setFocus() or setText() on the field.
//
//   QVERIFY(brix::testing::clickInto(field));            click; true when the field took focus
//   brix::testing::typeText(QStringLiteral("abc"));     keys to the focused widget
//   QVERIFY(brix::testing::clickAndType(field, text));  click, select what is there, type
//   brix::testing::pasteText(QStringLiteral("abc"));    the clipboard's text, by Ctrl+V
//   QVERIFY(brix::testing::tabInto(widget));              Tab from the focused widget until it has it
//   QVERIFY(brix::testing::chooseInCombo(box, text));     open the list by a click, arrows and Enter
//   QVERIFY(brix::testing::clickTab(bar, index));         click the tab through the window
//   QVERIFY(brix::testing::arrowTo(view, row));           arrows in the focused list until row is current
//   QWidget* editor = brix::testing::clickCell(view, index);  click a cell; the editor it opened
//   QVERIFY(brix::testing::clickCellAndType(view, index, text));  click, select, type, Enter
//
// The functions return false (and say why with qWarning) when the click did not give the
// field the focus, so a form that cannot be typed into fails its test.

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace brix::testing {

namespace typing_detail {

inline bool ownsFocus(const QWidget* field, const QWidget* focused)
{
    if (!field || !focused)
        return false;
    if (focused == field || field->isAncestorOf(focused))
        return true;
    for (const QWidget* proxy = field->focusProxy(); proxy; proxy = proxy->focusProxy()) {
        if (proxy == focused || proxy->isAncestorOf(focused))
            return true;
    }
    return false;
}

inline QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                            widget->objectName());
}

// Scrolls every scroll area around the field so that its centre can be pressed.
inline void scrollIntoView(QWidget* field)
{
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(field);
    }
}

// Waits for `field` to be drawn: a widget put into a shown layout is shown only when the
// event loop next turns, and a person waits for it as well.
inline bool waitShown(QWidget* field)
{
    const QPointer<QWidget> guard(field);
    const auto shown = [&guard] { return guard && guard->isVisible() && guard->window()->windowHandle(); };
    return shown() || QTest::qWaitFor(shown, 5000);
}

// Makes the window of `field` the active one, as a person's click or Alt+Tab would.
inline bool activateWindowOf(QWidget* field)
{
    QWidget* top = field->window();
    if (!waitShown(field)) {
        qWarning("%s is not on screen", qPrintable(describe(field)));
        return false;
    }
    if (!top->isActiveWindow()) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top)) {
            qWarning("the window of %s does not become active", qPrintable(describe(field)));
            return false;
        }
    }
    return true;
}

}  // namespace typing_detail

// Presses and releases the left button at the centre of `field`, delivered through the
// field's window. True when the field (or its focus proxy) has the focus afterwards.
[[nodiscard]] inline bool clickInto(QWidget* field)
{
    if (!field) {
        qWarning("clickInto: no field");
        return false;
    }
    QWidget* top = field->window();
    if (!typing_detail::waitShown(field)) {
        qWarning("clickInto: %s is not on screen", qPrintable(typing_detail::describe(field)));
        return false;
    }
    if (!top->isActiveWindow()) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top)) {
            qWarning("clickInto: the window of %s does not become active",
                     qPrintable(typing_detail::describe(field)));
            return false;
        }
    }
    typing_detail::scrollIntoView(field);
    const QPoint inWindow = field->mapTo(top, field->rect().center());
    QWidget* hit = top->childAt(inWindow);
    if (hit != field && !field->isAncestorOf(hit)) {
        qWarning("clickInto: %s is covered by %s", qPrintable(typing_detail::describe(field)),
                 qPrintable(typing_detail::describe(hit)));
        return false;
    }
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    QCoreApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    if (!typing_detail::ownsFocus(field, focused)) {
        qWarning("clickInto: a click on %s left the focus on %s", qPrintable(typing_detail::describe(field)),
                 qPrintable(typing_detail::describe(focused)));
        return false;
    }
    return true;
}

// Types `text` key by key into the widget that has the focus. Letters outside ASCII (most
// Vietnamese ones) arrive as keys carrying their text, as a keyboard layout sends them.
inline void typeText(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            qWarning("typeText: no widget has the focus");
            return;
        }
        if (c.unicode() < 0x80)
            QTest::keyClick(focused, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Presses one key (with modifiers) on the widget that has the focus.
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClick(focused, key, modifiers);
    else
        qWarning("typeKey: no widget has the focus");
}

// Pastes `text` into the widget that has the focus, as Ctrl+V after copying it elsewhere:
// one change of the field, through the field's own paste (and its validator).
inline void pasteText(const QString& text)
{
    QApplication::clipboard()->setText(text);
    typeKey(Qt::Key_V, Qt::ControlModifier);
}

// Presses Tab, as a keyboard-only person does, until `widget` (or its focus proxy) has the
// focus; starts from the widget that has it, else from the window. False (said with
// qWarning) when `presses` Tabs do not reach it: the widget is out of the keyboard's reach.
[[nodiscard]] inline bool tabInto(QWidget* widget, int presses = 60)
{
    if (!widget || !typing_detail::activateWindowOf(widget))
        return false;
    for (int i = 0; i <= presses; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (typing_detail::ownsFocus(widget, focused))
            return true;
        if (i == presses)
            break;
        QTest::keyClick(focused ? focused : widget->window(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    qWarning("tabInto: %d Tabs do not reach %s (the focus is on %s)", presses,
             qPrintable(typing_detail::describe(widget)), qPrintable(typing_detail::describe(QApplication::focusWidget())));
    return false;
}

// Opens the combo box's list with a click through its window, then moves to the entry that
// reads `text` with the arrow keys and takes it with Enter. True when the box shows that
// entry afterwards.
[[nodiscard]] inline bool chooseInCombo(QComboBox* box, const QString& text)
{
    if (!box || !typing_detail::activateWindowOf(box))
        return false;
    const int row = box->findText(text);
    if (row < 0) {
        qWarning("chooseInCombo: %s offers no \"%s\"", qPrintable(typing_detail::describe(box)), qPrintable(text));
        return false;
    }
    QWidget* top = box->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, box->mapTo(top, box->rect().center()));
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible() && QApplication::focusWidget() == list; }, 2000)) {
        qWarning("chooseInCombo: a click on %s opens no list", qPrintable(typing_detail::describe(box)));
        return false;
    }
    for (int guard = box->count(); guard > 0 && list->currentIndex().row() != row; --guard)
        QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    if (box->currentText() != text) {
        qWarning("chooseInCombo: %s shows \"%s\" after choosing \"%s\"", qPrintable(typing_detail::describe(box)),
                 qPrintable(box->currentText()), qPrintable(text));
        return false;
    }
    return true;
}

// Clicks the tab at `index` through the bar's window. True when it is the current tab then.
[[nodiscard]] inline bool clickTab(QTabBar* bar, int index)
{
    if (!bar || !typing_detail::activateWindowOf(bar))
        return false;
    if (index < 0 || index >= bar->count() || !bar->isTabVisible(index) || !bar->isTabEnabled(index)) {
        qWarning("clickTab: %s has no tab %d to click", qPrintable(typing_detail::describe(bar)), index);
        return false;
    }
    QWidget* top = bar->window();
    const QPoint at = bar->mapTo(top, bar->tabRect(index).center());
    QWidget* hit = top->childAt(at);
    if (hit != bar && !bar->isAncestorOf(hit)) {
        qWarning("clickTab: tab %d of %s is covered by %s", index, qPrintable(typing_detail::describe(bar)),
                 qPrintable(typing_detail::describe(hit)));
        return false;
    }
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    if (bar->currentIndex() != index) {
        qWarning("clickTab: a click on tab %d of %s left tab %d current", index,
                 qPrintable(typing_detail::describe(bar)), bar->currentIndex());
        return false;
    }
    return true;
}

// Presses Down or Up in the focused list `view` until `row` (of its top level) is current.
// False when the view does not have the focus or the arrows do not get there.
[[nodiscard]] inline bool arrowTo(QAbstractItemView* view, int row)
{
    if (!view || !typing_detail::ownsFocus(view, QApplication::focusWidget())) {
        qWarning("arrowTo: %s does not have the focus", qPrintable(typing_detail::describe(view)));
        return false;
    }
    for (int guard = view->model()->rowCount(view->rootIndex()) + 1; guard > 0; --guard) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid() && current.row() == row)
            return true;
        QTest::keyClick(view, current.isValid() && current.row() > row ? Qt::Key_Up : Qt::Key_Down);
    }
    qWarning("arrowTo: the arrows do not reach row %d of %s", row, qPrintable(typing_detail::describe(view)));
    return false;
}

// Selects what the focused field holds (Ctrl+A) and types `text` over it (an empty `text`
// deletes what was there).
inline void typeOver(const QString& text)
{
    typeKey(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        typeKey(Qt::Key_Delete);
    else
        typeText(text);
}

// Clicks into `field`, selects what it holds and types `text` over it.
[[nodiscard]] inline bool clickAndType(QWidget* field, const QString& text)
{
    if (!clickInto(field))
        return false;
    typeOver(text);
    return true;
}

// Clicks the cell `index` of `view` through its window, scrolled to it first as a person
// does. The editor the click opened, which has the focus; null (said with qWarning) when it
// opened none.
[[nodiscard]] inline QWidget* clickCell(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid() || !typing_detail::activateWindowOf(view))
        return nullptr;
    typing_detail::scrollIntoView(view);
    view->scrollTo(index);
    QCoreApplication::processEvents();
    QWidget* top = view->window();
    const QPoint at = view->viewport()->mapTo(top, view->visualRect(index).center());
    QWidget* hit = top->childAt(at);
    if (hit != view->viewport() && !view->viewport()->isAncestorOf(hit)) {
        qWarning("clickCell: cell %d,%d of %s is covered by %s", index.row(), index.column(),
                 qPrintable(typing_detail::describe(view)), qPrintable(typing_detail::describe(hit)));
        return nullptr;
    }
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !view->viewport()->isAncestorOf(focused)) {
        qWarning("clickCell: a click on cell %d,%d of %s opened no editor (the focus is on %s)", index.row(),
                 index.column(), qPrintable(typing_detail::describe(view)), qPrintable(typing_detail::describe(focused)));
        return nullptr;
    }
    return focused;
}

// Clicks the cell, selects what its editor holds (Ctrl+A), types `text` over it and presses
// Enter, which commits it.
[[nodiscard]] inline bool clickCellAndType(QAbstractItemView* view, const QModelIndex& index, const QString& text)
{
    if (!clickCell(view, index))
        return false;
    typeOver(text);
    typeKey(Qt::Key_Return);
    // The view commits after the editor has seen the key.
    QCoreApplication::processEvents();
    return true;
}

}  // namespace brix::testing
