/*
 * Talks to the X server over the connection Qt already holds, to measure and move outer frames and
 * to recognise the window manager. Each query waits for its reply on the spot, a round trip to the
 * server, and nothing is cached between calls. No connection or no reply ends as false or nullopt,
 * so callers such as placeBeside can fall back to Qt's own geometry. The rectangle from of and the
 * point given to moveTo share one coordinate system, the root window's pixels.
 */
#include "platform/nativeframe.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(KIBORA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace nativeframe {
namespace {

// xcb hands over replies allocated with malloc, so they are released with free; a null reply is
// simply not freed.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *c, const char *name)
{
    // The 1 is only_if_exists: a name no client has interned gives XCB_ATOM_NONE instead of a new
    // atom.
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, quint16(qstrlen(name)), name), nullptr), &std::free);
    return atom ? xcb_atom_t(atom->atom) : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

bool managerIsWeston()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = atomNamed(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atomNamed(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atomNamed(c, "UTF8_STRING");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_property_reply_t> wm(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr), &std::free);
    // Lengths are asked in 4-byte units but reported in bytes: one window id is 4. A property of
    // another type comes back with no value and stops here too.
    if (!wm || xcb_get_property_value_length(wm.get()) != 4)
        return false;
    const xcb_window_t manager = *static_cast<const xcb_window_t *>(xcb_get_property_value(wm.get()));
    Reply<xcb_get_property_reply_t> named(
        xcb_get_property_reply(c, xcb_get_property(c, 0, manager, name, utf8, 0, 64), nullptr), &std::free);
    if (!named)
        return false;
    const QByteArray text(static_cast<const char *>(xcb_get_property_value(named.get())),
                          xcb_get_property_value_length(named.get()));
    return text.startsWith("Weston");
}

bool applies(const QWidget *w)
{
    return connection() && w->windowHandle() && w->windowHandle()->devicePixelRatio() != 1.0;
}

std::optional<QRect> of(const QWidget *w)
{
    xcb_connection_t *c = connection();
    // The handle is tested before winId(), which would otherwise create a native window.
    if (!c || !w->windowHandle())
        return std::nullopt;
    const auto id = xcb_window_t(w->winId());
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    // The geometry reply's position is relative to the parent, which may be the manager's frame,
    // so the client's corner is translated to the root.
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!at)
        return std::nullopt;
    // Left, right, top, bottom; none without a window manager.
    quint32 extents[4] = {0, 0, 0, 0};
    if (const xcb_atom_t atom = atomNamed(c, "_NET_FRAME_EXTENTS"); atom != XCB_ATOM_NONE) {
        Reply<xcb_get_property_reply_t> property(
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr), &std::free);
        if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 16) {
            const auto *v = static_cast<const quint32 *>(xcb_get_property_value(property.get()));
            for (int i = 0; i < 4; ++i)
                extents[i] = v[i];
        }
    }
    // A client at (102, 60) of 800x600 with extents 2, 2, 40, 2 gives (100, 20) and 804x642.
    return QRect(at->dst_x - int(extents[0]), at->dst_y - int(extents[2]),
                 geometry->width + int(extents[0] + extents[1]), geometry->height + int(extents[2] + extents[3]));
}

bool moveTo(QWidget *w, QPoint at)
{
    xcb_connection_t *c = connection();
    if (!c || !w->windowHandle())
        return false;
    // Qt gives its windows north-west gravity: a window manager puts the
    // outer frame's corner where such a request asks.
    const quint32 values[] = {quint32(at.x()), quint32(at.y())};
    xcb_configure_window(c, xcb_window_t(w->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // xcb only queues the request; the flush sends it. True means asked for, not yet moved.
    xcb_flush(c);
    return true;
}

} // namespace nativeframe

#else

namespace nativeframe {
// Built without xcb, these answer as if there were no connection.
bool applies(const QWidget *)
{
    return false;
}
std::optional<QRect> of(const QWidget *)
{
    return std::nullopt;
}
bool moveTo(QWidget *, QPoint)
{
    return false;
}
bool managerIsWeston()
{
    return false;
}
} // namespace nativeframe

#endif
