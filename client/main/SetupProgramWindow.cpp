/*
 * Looks for a window by its title among the direct children of the X root window and can bring it
 * to the front. find() asks the server for the children, compares their title properties and keeps
 * the first match; raise() acts on the id kept. Both borrow Qt's own X connection, which must not
 * be closed here.
 */
#include "main/SetupProgramWindow.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kSetupWindowTitle = "VADEdaza";
// Counted in 32-bit units, as the X protocol does, so up to 1024 bytes of a title are read.
constexpr uint32_t kTitleLength = 256;

// xcb replies are allocated with malloc and belong to the caller, hence free() as the deleter.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Null without an application object or when Qt does not run on X11; both callers then do nothing.
xcb_connection_t* applicationConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE here means that the
// request failed.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool titled(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    if (property == XCB_ATOM_NONE) {
        return false;
    }
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                kTitleLength),
                               nullptr),
        &std::free);
    if (!reply) {
        return false;
    }
    // The value has no terminating zero, so its reported length bounds the comparison. The whole
    // title must match: "VADEdaza 2" does not.
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string_view(value, static_cast<size_t>(xcb_get_property_value_length(reply.get()))) ==
           kSetupWindowTitle;
}

} // namespace

SetupProgramWindow SetupProgramWindow::find() {
    SetupProgramWindow found;
    xcb_connection_t* connection = applicationConnection();
    if (connection == nullptr) {
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree) {
        return found;
    }
    const xcb_atom_t netName = atomNamed(connection, "_NET_WM_NAME");
    // Points into the tree reply, so it is valid while tree lives and is not freed by itself.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // The UTF-8 title is tried first, then the older WM_NAME for windows that set just that.
        if (titled(connection, children[i], netName) || titled(connection, children[i], XCB_ATOM_WM_NAME)) {
            found.window_ = children[i];
            break;
        }
    }
    return found;
}

void SetupProgramWindow::raise() const {
    xcb_connection_t* connection = applicationConnection();
    if (connection == nullptr || window_ == 0) {
        return;
    }
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_map_window(connection, window_);
    xcb_configure_window(connection, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // No reply is awaited here, so without the flush the two requests could stay in the output
    // buffer.
    xcb_flush(connection);
}
