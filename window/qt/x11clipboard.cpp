/*
 * Reads another program's X selection over a connection of its own, so that a slow owner does not
 * hold a paste in Qt's longer wait. pasteText asks readText and turns its outcome into text,
 * nothing, a warning, or a second read through Qt. readText makes a small window, asks the owner
 * to convert the selection to UTF-8 into a property on it, and then takes events until the text is
 * whole, enough of it is held, or the deadline passes. Built without QUORVEL_X11_CLIPBOARD,
 * readText reports NotHere, so each paste goes to Qt.
 */
#include "x11clipboard.h"
#include "qtext.h"

#include <window/texts.h>

#include <QGuiApplication>

namespace x11clipboard {

// warning is written only on a timeout and otherwise keeps what the caller had in it. An owner
// without text gives an empty string, and Qt is not asked again.
QString pasteText(QClipboard::Mode mode, std::size_t enough, QString &warning)
{
    Read read = readText(mode == QClipboard::Selection, Wait, enough);
    switch (read.outcome) {
    case Outcome::Text:
        return read.text;
    case Outcome::NoText:
        return {};
    case Outcome::TimedOut:
        warning = qtext(form::pasteTimedOut(unsigned(std::chrono::duration_cast<std::chrono::seconds>(Wait).count())));
        return {};
    case Outcome::NotHere:
        break;
    }
    return QGuiApplication::clipboard()->text(mode);
}

} // namespace x11clipboard

#ifdef QUORVEL_X11_CLIPBOARD

#include <platform/textrules.h>

#include <QClipboard>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace x11clipboard {

namespace {

using Clock = std::chrono::steady_clock;

struct Connection
{
    xcb_connection_t *c;
    ~Connection() { xcb_disconnect(c); }
};

// The server answers these itself, at once: only the selection's owner may keep it waiting.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The next event, or nullptr once the deadline has passed or the connection broke.
xcb_generic_event_t *nextEvent(xcb_connection_t *c, Clock::time_point deadline)
{
    for (;;) {
        // The queue is looked at before the socket: xcb may have read an event in while it waited
        // for a reply, and poll would not wake for that one.
        if (xcb_generic_event_t *event = xcb_poll_for_event(c))
            return event;
        if (xcb_connection_has_error(c))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Less than a whole millisecond counts as none left. A negative value must not reach poll,
        // which would take it as no limit at all.
        if (left <= 0)
            return nullptr;
        pollfd ready{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&ready, 1, int(left));
    }
}

// Appends the property's bytes and deletes it, which asks an owner that sends pieces for
// the next one.
bool takeProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, std::string &bytes,
                  xcb_atom_t *type = nullptr)
{
    // The length counts units of four bytes, so 0x1FFFFFFF asks for up to 2147483644 bytes. The
    // server deletes a property only when the read reached its end.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1FFFFFFF), nullptr);
    if (!reply)
        return false;
    if (type)
        *type = reply->type;
    bytes.append(static_cast<const char *>(xcb_get_property_value(reply)),
                 std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return true;
}

// Decodes once, after the bytes are joined, since a piece may end in the middle of a UTF-8
// sequence.
Read text(const std::string &bytes)
{
    return {Outcome::Text, qtext(textrules::decodeUtf8(bytes))};
}

} // namespace

// An empty Read means NotHere and sends pasteText to Qt. Once the conversion has been requested,
// each return is Text, NoText or TimedOut, so Qt does not start waiting for the same owner over
// again.
Read readText(bool primary, std::chrono::milliseconds timeout, std::size_t enough)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (primary ? clipboard->ownsSelection() : clipboard->ownsClipboard())
        return {}; // Qt reads its own at once
    // Taken before connecting, so the set-up counts against it, and no piece renews it.
    const Clock::time_point deadline = Clock::now() + timeout;
    int screenNumber = 0;
    Connection connection{xcb_connect(nullptr, &screenNumber)};
    xcb_connection_t *c = connection.c;
    if (xcb_connection_has_error(c))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Never mapped: it only receives the property and its events. Property changes are selected
    // before the conversion is requested, so that no piece arrives unannounced.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t selection = primary ? xcb_atom_t(XCB_ATOM_PRIMARY) : atom(c, "CLIPBOARD");
    const xcb_atom_t incr = atom(c, "INCR");
    const xcb_atom_t property = atom(c, "QUORVEL_PASTE");
    xcb_convert_selection(c, window, selection, atom(c, "UTF8_STRING"), property, XCB_CURRENT_TIME);
    // Requests wait in xcb's buffer; without the flush the server would not see this one while
    // nextEvent polls.
    xcb_flush(c);

    std::string bytes;
    bool inPieces = false;
    // With enough at 60, 180 bytes will do: as three-byte Chinese characters they give 60 units,
    // as ASCII 180.
    const auto enoughHeld = [&] {
        // A UTF-8 sequence gives at most one unit to a byte and never fewer than one to three.
        return bytes.size() >= 3 * enough || bytes.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    };
    while (xcb_generic_event_t *event = nextEvent(c, deadline)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        // The top bit marks an event another client sent, as the owner sends its SelectionNotify;
        // left in, the kind would not match.
        const uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_SELECTION_NOTIFY && !inPieces) {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            if (notify->property == XCB_ATOM_NONE)
                return {Outcome::NoText, {}};
            xcb_atom_t type = XCB_ATOM_NONE;
            if (!takeProperty(c, window, property, bytes, &type))
                return {Outcome::NoText, {}};
            // Anything but INCR is the whole text, returned uncut even when it is longer than
            // enough.
            if (type != incr)
                return text(bytes);
            // Deleting the property, as takeProperty did, asks for the first piece.
            bytes.clear();
            // Writing the INCR marker raised a property event too, but that came before this flag
            // was set and was passed over.
            inPieces = true;
            xcb_flush(c);
        } else if (kind == XCB_PROPERTY_NOTIFY && inPieces) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            // Our own deletions come back as events as well, with the state for a deleted
            // property.
            if (change->atom != property || change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            const std::size_t before = bytes.size();
            if (!takeProperty(c, window, property, bytes))
                return {Outcome::NoText, {}};
            if (bytes.size() == before || enoughHeld())
                return text(bytes); // the empty piece ends the text
            xcb_flush(c);
        }
    }
    // A broken connection ends here too, and pieces already gathered are dropped.
    return {Outcome::TimedOut, {}};
}

} // namespace x11clipboard

#else

namespace x11clipboard {

Read readText(bool, std::chrono::milliseconds, std::size_t)
{
    return {};
}

} // namespace x11clipboard

#endif
