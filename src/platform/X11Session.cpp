/*
 * Talks to the X server directly over Qt's own xcb connection, keeping clear of Qt's event queue.
 * Atoms are interned by name, properties are read and written directly, and each writing call
 * flushes on its own. Off X11 there is no connection, and every public call returns at once with
 * nothing. RequestFrameExtents checks _NET_SUPPORTED, sends the request to the root window, then
 * polls the window's _NET_FRAME_EXTENTS until it appears or time runs out. FrameExtents reads that
 * property only once.
 */
#include "platform/X11Session.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <cstring>

namespace quire {
namespace {

xcb_connection_t* Connection() {
    // qGuiApp is null before the application object exists, and nativeInterface gives null on any
    // other platform.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // only_if_exists is 0, so a missing atom is created; XCB_ATOM_NONE comes back only when the
    // reply fails.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The four CARDINALs of _NET_FRAME_EXTENTS (left, right, top, bottom), once the window
// manager has set them.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t extents) {
    // Offset 0 and length 4, counted in 32-bit units, which is the four values.
    const auto cookie = xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::optional<QMargins> margins;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // QMargins takes left, top, right, bottom, so the middle two are swapped: extents 2, 2,
        // 24, 2 give QMargins(2, 24, 2, 2).
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    free(reply);
    return margins;
}

// Whether the window manager lists `atom` in the root window's _NET_SUPPORTED.
bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE) return false;
    const auto cookie = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool found = false;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The byte length divided by 4 is the number of atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i) found = atoms[i] == atom;
    }
    free(reply);
    return found;
}

}  // namespace

bool X11Session::Active() { return Connection() != nullptr; }

std::optional<QMargins> X11Session::RequestFrameExtents(WId window, int timeoutMs) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window) return std::nullopt;
    const xcb_window_t id = xcb_window_t(window);
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return std::nullopt;

    // The root window of the window's screen: the request goes there, to the window manager.
    const auto tree = xcb_query_tree(connection, id);
    xcb_query_tree_reply_t* treeReply = xcb_query_tree_reply(connection, tree, nullptr);
    if (!treeReply) return std::nullopt;
    const xcb_window_t root = treeReply->root;
    free(treeReply);
    // Without a window manager that lists the request as supported, nobody would answer: do
    // not wait for nothing.
    if (!Supported(connection, root, request)) return std::nullopt;

    xcb_client_message_event_t message;
    // The zeroed data words are all the request carries; format 32 marks them as 32-bit values.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The event goes to the root with the substructure masks, so it reaches a window manager that
    // selects substructure redirect there.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property change; polling it keeps Qt's own event queue untouched.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (auto margins = ReadFrameExtents(connection, id, extents)) return margins;
        // With timeoutMs at 0 the property is still read once before giving up.
        if (waited.elapsed() >= timeoutMs) return std::nullopt;
        QThread::msleep(2);
    }
}

std::optional<QMargins> X11Session::FrameExtents(WId window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window) return std::nullopt;
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    return ReadFrameExtents(connection, xcb_window_t(window), extents);
}

void X11Session::ClearCaption(WId window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window) return;
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const xcb_window_t id = xcb_window_t(window);
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, "");
    // The old WM_NAME is emptied in every case.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, "");
    xcb_flush(connection);
}

}  // namespace quire
