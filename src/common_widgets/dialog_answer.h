#pragma once

#include <QObject>

namespace brix {

// A dialog's answer, given once: a dialog both finishes and is destroyed, and a second
// queued emission would reach the signal awaiter after the awaiting coroutine has ended.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void give(bool confirmed)
    {
        if (m_given)
            return;
        m_given = true;
        emit answered(confirmed);
    }

signals:
    void answered(bool confirmed);

private:
    bool m_given = false;
};

}  // namespace brix
