// An X client that takes the clipboard and the primary selection and then answers a paste
// in one of the ways a real owner may, each a case the bounded read must survive:
//   silent   never answers a request
//   endless  answers with pieces (INCR) of one letter, one after another, and never the last
//   slow     answers with "slow owner" in one property, but only 2 s after the request
//   pieces   answers with clipboardtexts.h's many lines in pieces of PieceSize bytes, cut
//            anywhere, inside a line or a UTF-8 sequence
//   string   offers STRING alone (Latin-1 bytes) and refuses UTF8_STRING and every other target
// Prints "ready" once it owns both selections.
#include "clipboardtexts.h"

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

void notify(xcb_connection_t *c, const xcb_selection_request_event_t *request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request->time;
    event.requestor = request->requestor;
    event.selection = request->selection;
    event.target = request->target;
    event.property = property;
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// One transfer in pieces, to one requestor's property.
struct Transfer
{
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::size_t sent = 0;
    bool over = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "silent";
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t targets = atom(c, "TARGETS");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t incr = atom(c, "INCR");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_set_selection_owner(c, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::puts("ready");
    std::fflush(stdout);

    const std::string pieces = clipboardtexts::manyLines();
    Transfer transfer;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_SELECTION_REQUEST && mode != "silent") {
            const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
            const xcb_atom_t into = request->property == XCB_ATOM_NONE ? request->target : request->property;
            const xcb_atom_t text = mode == "string" ? xcb_atom_t(XCB_ATOM_STRING) : utf8;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, text};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, XCB_ATOM_ATOM, 32, 2, offered);
                notify(c, request, into);
            } else if (request->target != text) {
                notify(c, request, XCB_ATOM_NONE);
            } else if (mode == "slow") {
                ::sleep(2);
                const std::string slow = "slow owner";
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, utf8, 8, uint32_t(slow.size()),
                                    slow.data());
                notify(c, request, into);
            } else if (mode == "string") {
                const std::string latin1 = clipboardtexts::Latin1;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, XCB_ATOM_STRING, 8,
                                    uint32_t(latin1.size()), latin1.data());
                notify(c, request, into);
            } else { // endless and pieces: announce the pieces, then send one per deletion
                const uint32_t size = mode == "endless" ? 1u << 30 : uint32_t(pieces.size());
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &events);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, incr, 32, 1, &size);
                transfer = Transfer{request->requestor, into, text, 0, false};
                notify(c, request, into);
            }
        } else if (kind == XCB_PROPERTY_NOTIFY && transfer.requestor != XCB_WINDOW_NONE && !transfer.over) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (change->window == transfer.requestor && change->atom == transfer.property
                && change->state == XCB_PROPERTY_DELETE) {
                std::string piece = "a";
                if (mode == "pieces") {
                    piece = pieces.substr(transfer.sent, clipboardtexts::PieceSize);
                    transfer.sent += piece.size();
                    transfer.over = piece.empty(); // the empty piece ends the transfer
                }
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                                    uint32_t(piece.size()), piece.data());
                xcb_flush(c);
            }
        }
        std::free(event);
    }
    return 0;
}
