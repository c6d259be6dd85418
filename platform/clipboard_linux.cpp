// The X11 clipboard, read through xcb over a connection of the read's own: a toolkit's
// reader waits for each request as long as it likes (Qt five seconds a request, and as long
// as an owner goes on sending pieces), where this one keeps one deadline for everything.
// Built without xcb (QUORVEL_XCB unset), every read is NotHere.
#include "clipboard.h"
#include "textrules.h"

#ifdef QUORVEL_XCB

#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply, to wait for a reply no longer than the deadline

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::clipboard {

namespace {

using Clock = std::chrono::steady_clock;

// The text as it comes in, kept to what the request wants: it says when nothing more
// needs to be read, so that an owner sending 100 MB is read no further than the limit.
class Collector
{
public:
    enum class Encoding { Utf8, Latin1 };

    explicit Collector(const Request &request)
        : m_limit(request.limit)
        , m_firstLine(request.firstLine)
    {
    }

    void start(Encoding encoding)
    {
        m_encoding = encoding;
        m_text.clear();
        m_held.clear();
        m_scanned = 0;
        m_done = false;
        m_cut = false;
    }

    /// Takes the next bytes; true once the text is complete as far as the request goes.
    bool add(const char *bytes, std::size_t size)
    {
        if (m_done)
            return true;
        if (m_encoding == Encoding::Latin1) {
            for (std::size_t i = 0; i < size; ++i)
                m_text.push_back(char16_t(static_cast<unsigned char>(bytes[i])));
        } else {
            m_held.append(bytes, size);
            // A sequence that the next piece may complete waits for it; a byte that is not
            // a continuation byte always starts a sequence of its own, so cutting before
            // it decodes the rest exactly as a whole would.
            std::size_t cut = m_held.size();
            for (std::size_t back = 1; back <= 4 && back <= m_held.size(); ++back) {
                if ((static_cast<unsigned char>(m_held[m_held.size() - back]) & 0xC0) != 0x80) {
                    cut = m_held.size() - back;
                    break;
                }
            }
            textrules::appendUtf8(std::string_view(m_held).substr(0, cut), m_text, true);
            m_held.erase(0, cut);
        }
        return check();
    }

    /// The transfer has ended: what was held decodes as it stands.
    void finish()
    {
        if (m_done)
            return;
        textrules::appendUtf8(m_held, m_text, true);
        m_held.clear();
        check();
        m_done = true;
    }

    Read result()
    {
        return {m_cut ? Outcome::Cut : Outcome::Text, std::move(m_text)};
    }

private:
    bool check()
    {
        std::size_t end = m_text.size();
        bool lineEnded = false;
        if (m_firstLine) {
            for (; m_scanned < m_text.size(); ++m_scanned) {
                if (endsFirstLine(m_text[m_scanned])) {
                    end = m_scanned;
                    lineEnded = true;
                    break;
                }
            }
        }
        if (end > m_limit) {
            m_text.resize(textrules::cutLength(m_text, m_limit));
            m_cut = true;
            m_done = true;
        } else if (lineEnded) {
            m_text.resize(end);
            m_done = true;
        }
        return m_done;
    }

    std::size_t m_limit;
    bool m_firstLine;
    Encoding m_encoding = Encoding::Utf8;
    std::u16string m_text;
    std::string m_held;       // UTF-8 bytes of a sequence the next piece may complete
    std::size_t m_scanned = 0; // units of m_text already searched for a line break
    bool m_done = false;
    bool m_cut = false;
};


template<class T>
using Owned = std::unique_ptr<T, decltype(&std::free)>;

template<class T>
Owned<T> owned(T *p)
{
    return Owned<T>(p, &std::free);
}

struct Connection
{
    xcb_connection_t *c;
    ~Connection() { xcb_disconnect(c); }
};

// Waits on the connection's socket until something arrives or the deadline; false once
// the deadline has passed or the connection broke.
bool waitForInput(xcb_connection_t *c, Clock::time_point deadline)
{
    if (xcb_connection_has_error(c))
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return false;
    pollfd ready{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&ready, 1, int(left));
    return true;
}

// The reply to request sequence, or nullptr at the deadline: a server grabbed by another
// client answers nobody else, and that must not hold the read past its bound either.
template<class Reply>
Owned<Reply> reply(xcb_connection_t *c, unsigned int sequence, Clock::time_point deadline)
{
    xcb_flush(c);
    for (;;) {
        void *answer = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(c, sequence, &answer, &error)) {
            std::free(error);
            return owned(static_cast<Reply *>(answer));
        }
        if (!waitForInput(c, deadline))
            return owned<Reply>(nullptr);
    }
}

// The next event, or nullptr once the deadline has passed or the connection broke.
Owned<xcb_generic_event_t> nextEvent(xcb_connection_t *c, Clock::time_point deadline)
{
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(c))
            return owned(event);
        if (!waitForInput(c, deadline))
            return owned<xcb_generic_event_t>(nullptr);
    }
}

enum class Step { Done, Refused, TimedOut, Broken };

class Reader
{
public:
    Reader(xcb_connection_t *c, xcb_window_t window, const Request &request, Clock::time_point deadline)
        : m_c(c)
        , m_window(window)
        , m_deadline(deadline)
        , m_text(request)
    {
    }

    bool internAtoms(bool primary)
    {
        const char *const names[] = {"CLIPBOARD", "UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "INCR",
                                     "QUORVEL_PASTE"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(m_c, 0, uint16_t(std::strlen(names[i])), names[i]);
        xcb_flush(m_c);
        xcb_atom_t atoms[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const auto answer = reply<xcb_intern_atom_reply_t>(m_c, cookies[i].sequence, m_deadline);
            if (!answer)
                return false;
            atoms[i] = answer->atom;
        }
        m_selection = primary ? xcb_atom_t(XCB_ATOM_PRIMARY) : atoms[0];
        m_utf8 = atoms[1];
        m_plainUtf8 = atoms[2];
        m_textTarget = atoms[3];
        m_incr = atoms[4];
        m_property = atoms[5];
        return true;
    }

    xcb_atom_t selection() const { return m_selection; }

    /// Asks the owner for its text, one target after another until one gives text.
    Read read()
    {
        for (const xcb_atom_t target : {m_utf8, m_plainUtf8, xcb_atom_t(XCB_ATOM_STRING), m_textTarget}) {
            switch (convert(target)) {
            case Step::Done:
                return m_text.result();
            case Step::Refused:
                continue;
            case Step::TimedOut:
                return {Outcome::TimedOut, {}};
            case Step::Broken:
                return {Outcome::NotHere, {}};
            }
        }
        return {Outcome::NoText, {}};
    }

private:
    Step convert(xcb_atom_t target)
    {
        xcb_convert_selection(m_c, m_window, m_selection, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        for (;;) {
            const auto event = nextEvent(m_c, m_deadline);
            if (!event)
                return lost();
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
            if (notify->requestor != m_window || notify->selection != m_selection || notify->target != target)
                continue; // the late answer to a target given up on
            if (notify->property == XCB_ATOM_NONE)
                return Step::Refused;
            break;
        }
        bool pieces = false;
        const Step first = takeProperty(pieces);
        if (first != Step::Done || !pieces)
            return first;
        // takeProperty deleted the INCR announcement, which asks the owner for the first piece.
        for (;;) {
            const auto event = nextEvent(m_c, m_deadline);
            if (!event)
                return lost();
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (change->window != m_window || change->atom != m_property || change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            bool empty = false;
            const Step step = takePiece(empty);
            if (step != Step::Done)
                return step;
            if (empty || m_finished) {
                m_text.finish();
                return Step::Done;
            }
        }
    }

    Step lost() const { return xcb_connection_has_error(m_c) ? Step::Broken : Step::TimedOut; }

    // The property the owner answered with: the whole text, or the announcement of pieces.
    Step takeProperty(bool &pieces)
    {
        const auto head = property(0, 1, false);
        if (!head)
            return lost();
        if (head->type == m_incr) {
            pieces = true;
            xcb_delete_property(m_c, m_window, m_property);
            xcb_flush(m_c);
            if (!start(xcb_atom_t(XCB_ATOM_NONE), 8))
                return Step::Refused;
            return Step::Done;
        }
        if (!start(head->type, head->format))
            return deleteRefused();
        bool empty = false;
        const Step step = readAll(empty);
        if (step == Step::Done)
            m_text.finish();
        return step;
    }

    // One piece of a transfer in pieces; empty says it was the empty one that ends it.
    Step takePiece(bool &empty)
    {
        if (!m_typeKnown) {
            const auto head = property(0, 1, false);
            if (!head)
                return lost();
            if (head->value_len == 0 && head->bytes_after == 0) {
                empty = true;
                xcb_delete_property(m_c, m_window, m_property);
                xcb_flush(m_c);
                return Step::Done;
            }
            if (!start(head->type, head->format))
                return deleteRefused();
        }
        return readAll(empty);
    }

    // Reads the property in bounded chunks, the last of which the server deletes, which
    // asks an owner that sends pieces for the next one. Stops when the text has enough.
    Step readAll(bool &empty)
    {
        constexpr uint32_t Chunk = 1u << 16; // in 32-bit units: 256 KiB a reply
        uint32_t offset = 0;
        empty = true;
        for (;;) {
            const auto part = property(offset, Chunk, true);
            if (!part)
                return lost();
            const auto size = std::size_t(xcb_get_property_value_length(part.get()));
            if (size != 0)
                empty = false;
            if (m_text.add(static_cast<const char *>(xcb_get_property_value(part.get())), size)) {
                m_finished = true;
                return Step::Done;
            }
            if (part->bytes_after == 0 || size == 0)
                return Step::Done;
            offset += uint32_t(size / 4);
        }
    }

    Owned<xcb_get_property_reply_t> property(uint32_t offset, uint32_t length, bool remove)
    {
        const xcb_get_property_cookie_t cookie
            = xcb_get_property(m_c, remove, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, offset, length);
        xcb_flush(m_c);
        return reply<xcb_get_property_reply_t>(m_c, cookie.sequence, m_deadline);
    }

    // Sets the collector to the property's type; false for a type that is not text.
    bool start(xcb_atom_t type, uint8_t format)
    {
        if (type == XCB_ATOM_NONE) { // the pieces' type comes with the first of them
            m_typeKnown = false;
            return true;
        }
        if (format != 8)
            return false;
        if (type == m_utf8 || type == m_plainUtf8)
            m_text.start(Collector::Encoding::Utf8);
        else if (type == XCB_ATOM_STRING)
            m_text.start(Collector::Encoding::Latin1);
        else
            return false; // COMPOUND_TEXT and the rest, which the next target may avoid
        m_typeKnown = true;
        return true;
    }

    Step deleteRefused()
    {
        xcb_delete_property(m_c, m_window, m_property);
        xcb_flush(m_c);
        return Step::Refused;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_window;
    Clock::time_point m_deadline;
    Collector m_text;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_plainUtf8 = XCB_ATOM_NONE;
    xcb_atom_t m_textTarget = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    bool m_typeKnown = false;
    bool m_finished = false; // the text had enough before the transfer ended
};

} // namespace

Read readText(const Request &request)
{
    const Clock::time_point deadline = Clock::now() + request.wait;
    int screenNumber = 0;
    Connection connection{xcb_connect(request.display.empty() ? nullptr : request.display.c_str(), &screenNumber)};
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
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    Reader reader(c, window, request, deadline);
    if (!reader.internAtoms(request.source == Source::Primary))
        return {xcb_connection_has_error(c) ? Outcome::NotHere : Outcome::TimedOut, {}};
    // The server knows whether anybody owns the selection: no owner, no request to wait on.
    const auto owner
        = reply<xcb_get_selection_owner_reply_t>(c, xcb_get_selection_owner(c, reader.selection()).sequence, deadline);
    if (!owner)
        return {xcb_connection_has_error(c) ? Outcome::NotHere : Outcome::TimedOut, {}};
    if (owner->owner == XCB_WINDOW_NONE)
        return {Outcome::NoText, {}};
    return reader.read();
}

} // namespace platform::clipboard

#else

namespace platform::clipboard {

Read readText(const Request &)
{
    return {};
}

} // namespace platform::clipboard

#endif
