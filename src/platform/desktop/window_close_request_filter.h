#pragma once

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace brix {

// The window system's close requests (X11's WM_DELETE_WINDOW) as they arrive, before Qt
// drops those sent to a window that a modal one blocks. Only watches; Qt still handles
// every event.
class WindowCloseRequestFilter final : public QAbstractNativeEventFilter {
public:
    struct Atoms {
        quint32 protocols = 0;     // WM_PROTOCOLS
        quint32 deleteWindow = 0;  // WM_DELETE_WINDOW
    };

    // `onRequest` gets the native id of the window asked to close.
    WindowCloseRequestFilter(Atoms atoms, std::function<void(quintptr window)> onRequest);

    // The atoms of the running X11 connection; none on other window systems.
    static std::optional<Atoms> x11Atoms();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    Atoms m_atoms;
    std::function<void(quintptr)> m_onRequest;
};

}  // namespace brix
