#pragma once

// The focus bookkeeping of the application's widgets, checked after screens came and went: a
// widget freed while the focus chain or a focus child still names it is a write into freed
// memory the next time the chain changes.

#include <QApplication>
#include <QSet>
#include <QString>
#include <QWidget>

namespace brix::testing {

// What is wrong with the focus bookkeeping of the application's widgets: each widget's next
// and previous in the focus chain and its focus child must be live widgets, the next must
// have it as its previous, and the chain from `window` must come back to it through every
// widget in it.
inline QString focusChainFault(QWidget* window)
{
    const QWidgetList all = QApplication::allWidgets();
    const QSet<QWidget*> live(all.cbegin(), all.cend());
    const auto named = [](QWidget* w) {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    };
    for (QWidget* w : all) {
        if (!live.contains(w->nextInFocusChain()) || !live.contains(w->previousInFocusChain()))
            return QStringLiteral("%1 has a gone widget beside it in the focus chain").arg(named(w));
        if (w->focusWidget() && !live.contains(w->focusWidget()))
            return QStringLiteral("%1 keeps a gone focus child").arg(named(w));
        if (w->nextInFocusChain()->previousInFocusChain() != w)
            return QStringLiteral("the next of %1 goes back to another").arg(named(w));
    }
    QSet<QWidget*> reached;
    QWidget* w = window;
    do {
        if (reached.contains(w))
            return QStringLiteral("the chain loops at %1 without coming back to the window").arg(named(w));
        reached.insert(w);
        w = w->nextInFocusChain();
    } while (w != window);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->window() == window && !reached.contains(child))
            return QStringLiteral("%1 is not on the window's chain").arg(named(child));
    }
    return {};
}

}  // namespace brix::testing
