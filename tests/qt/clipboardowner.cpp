// An X client that takes the clipboard and the primary selection and then keeps a paste
// waiting: "silent" never answers a request, "endless" answers the text's with pieces of
// one letter, one after another, and never the last. Prints "ready" once it owns both.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Makes the atom if the server does not know it yet, and waits for the answer, so each call is a
// round trip. On failure the result is XCB_ATOM_NONE. The reply is the caller's to free, so the
// atom is copied out first.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool endless = argc > 1 && std::string(argv[1]) == "endless";
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect does not return null on failure but a connection in an error state, so this is
    // the test that counts.
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // The window is never shown. It exists because a selection needs a window as owner, and the
    // requests for the selection arrive there.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t targets = atom(c, "TARGETS");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t incr = atom(c, "INCR");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_set_selection_owner(c, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    // Requests wait in a buffer until flushed. The test may paste as soon as it reads "ready", so
    // the claims go out first, and stdout is flushed because output into a pipe is held back.
    xcb_flush(c);
    std::puts("ready");
    std::fflush(stdout);

    // The requestor's window and property that the pieces go to.
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        // The top bit only marks an event that another client sent, so it is masked off before
        // comparing.
        const uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_SELECTION_REQUEST && endless) {
            const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
            // An older client may name no property; by convention the target's atom then serves as
            // the property.
            const xcb_atom_t into = request->property == XCB_ATOM_NONE ? request->target : request->property;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, XCB_ATOM_ATOM, 32, 2, offered);
            } else {
                // An INCR reply announces a size instead of the data, here 1 GiB, and the
                // requestor starts the transfer by deleting the property.
                const uint32_t size = 1u << 30;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, incr, 32, 1, &size);
                // Those deletions are reported only to clients that ask for them. This must happen
                // before the notification below goes out, or the first deletion could be missed.
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &events);
                // Only the latest transfer is remembered; a new request for the text takes its
                // place.
                requestor = request->requestor;
                property = into;
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = into;
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
            xcb_flush(c);
        } else if (kind == XCB_PROPERTY_NOTIFY && endless) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            // Writing a piece raises the same event with the state "new value", so without the
            // test for a deletion this client would answer itself.
            if (change->window == requestor && change->atom == property && change->state == XCB_PROPERTY_DELETE) {
                // An empty piece would end the transfer, so every piece holds one letter.
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, utf8, 8, 1, "a");
                xcb_flush(c);
            }
        }
        std::free(event);
    }
    return 0;
}
