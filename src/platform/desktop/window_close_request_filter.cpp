/*
 * Spots X11 close requests in the native event stream and passes the target window's id to a
 * callback. x11Atoms() first asks the X server for the two atoms that identify such a request;
 * nativeEventFilter() then compares each client message with them. The xcb functions are looked up
 * at run time and the message layouts are declared here, so no xcb header is included.
 */
#include "platform/desktop/window_close_request_filter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLibrary>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace brix {

namespace {

// The X protocol's client message as libxcb hands it over (32 bytes on the wire).
struct ClientMessage {
    quint8 responseType;
    quint8 format;
    quint16 sequence;
    quint32 window;
    quint32 type;
    quint32 data32[5];
};
// The fields add up to 1 + 1 + 2 + 4 + 4 + 5 * 4 = 32 bytes. Padding or a changed field would make
// the filter read the wrong words of the message.
static_assert(sizeof(ClientMessage) == 32);

constexpr quint8 kClientMessage = 33;

#if QT_CONFIG(xcb)
struct InternAtomCookie {
    unsigned int sequence;
};
struct InternAtomReply {
    quint8 responseType;
    quint8 pad0;
    quint16 sequence;
    quint32 length;
    quint32 atom;
};
using InternAtom = InternAtomCookie (*)(xcb_connection_t*, quint8, quint16, const char*);
using InternAtomReplyOf = InternAtomReply* (*)(xcb_connection_t*, InternAtomCookie, void**);

// libxcb is loaded already, by the platform plugin that talks to the X server.
std::optional<quint32> internAtom(xcb_connection_t* connection, const char* name)
{
    // Resolved on the first call and kept for later ones; a failed lookup is kept too.
    static const auto intern = reinterpret_cast<InternAtom>(QLibrary::resolve(QStringLiteral("xcb"), 1, "xcb_intern_atom"));
    static const auto replyOf =
        reinterpret_cast<InternAtomReplyOf>(QLibrary::resolve(QStringLiteral("xcb"), 1, "xcb_intern_atom_reply"));
    if (!intern || !replyOf)
        return std::nullopt;
    // The second argument 0 has the server create the atom if it does not exist. Fetching the
    // reply waits for the server, so each name costs a round trip.
    InternAtomReply* reply = replyOf(connection, intern(connection, 0, quint16(std::strlen(name)), name), nullptr);
    if (!reply)
        return std::nullopt;
    const quint32 atom = reply->atom;
    // libxcb allocates replies with malloc and leaves them to the caller, hence free() and not
    // delete. The atom is copied out first.
    std::free(reply);
    // Zero is X11's "None", never a valid atom.
    if (atom == 0)
        return std::nullopt;
    return atom;
}
#endif

}  // namespace

WindowCloseRequestFilter::WindowCloseRequestFilter(Atoms atoms, std::function<void(quintptr window)> onRequest)
    : m_atoms(atoms), m_onRequest(std::move(onRequest))
{
}

std::optional<WindowCloseRequestFilter::Atoms> WindowCloseRequestFilter::x11Atoms()
{
#if QT_CONFIG(xcb)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const std::optional<quint32> protocols = internAtom(connection, "WM_PROTOCOLS");
    const std::optional<quint32> deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    // One atom alone cannot identify a request, so a failed lookup of either gives none.
    if (!protocols || !deleteWindow)
        return std::nullopt;
    return Atoms{*protocols, *deleteWindow};
#else
    return std::nullopt;
#endif
}

bool WindowCloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
    if (eventType != "xcb_generic_event_t" || !message || !m_onRequest)
        return false;
    const auto* event = static_cast<const ClientMessage*>(message);
    // The top bit marks an event sent by another client, as close requests from a window manager
    // are: 161 & 0x7f = 33. The format must be 32 for data32 to be the valid view of the payload.
    if ((event->responseType & 0x7f) != kClientMessage || event->format != 32)
        return false;
    if (event->type == m_atoms.protocols && event->data32[0] == m_atoms.deleteWindow)
        m_onRequest(quintptr(event->window));
    return false;
}

}  // namespace brix
