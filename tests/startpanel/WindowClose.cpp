// Asks every top-level window of the given title on its display to close, as a window manager's close
// button does (WM_DELETE_WINDOW); there is no window manager on the test's virtual display.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter. A
// null reply is never passed to it.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server's answer; the 0 makes the server create an atom that does not exist yet. A
// failed request gives XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Only a WM_NAME of type STRING is compared; without one the value is empty and matches only an
// empty title. The length 256 counts four-byte units, so up to 1024 bytes are fetched.
bool hasTitle(xcb_connection_t* connection, xcb_window_t window, const std::string& title) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256),
                               nullptr),
        &std::free);
    if (!reply) {
        return false;
    }
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // The value has no terminating zero, so its length must be passed along.
    return std::string(value, xcb_get_property_value_length(reply.get())) == title;
}

void sendDelete(xcb_connection_t* connection, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return 1;
    }
    // Only direct children of the first screen's root are looked at; without a window manager,
    // top-level windows are not wrapped in frames and sit right there.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr),
                                             &std::free);
    int closed = 0;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (hasTitle(connection, children[i], argv[1])) {
                sendDelete(connection, children[i]);
                ++closed;
            }
        }
    }
    // Requests are only queued until now; disconnecting without the flush could lose them.
    xcb_flush(connection);
    xcb_disconnect(connection);
    // Counts requests sent, not windows gone. Exit code 1 tells the caller that no window matched,
    // so it can try again.
    return closed > 0 ? 0 : 1;
}
