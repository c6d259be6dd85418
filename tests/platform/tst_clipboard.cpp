// The bounded clipboard read, against owners that answer in every way a real one may. On
// Linux each row starts one of clipboardowner's X clients (QUORVEL_CLIPBOARD_OWNER, on the
// display x11_clipboard.sh started); on Windows the clipboard is set, held open and
// rendered late by this very process.
#include "clipboardtexts.h"
#include "testtext.h"

#include <platform/clipboard.h>
#include <platform/textrules.h>

#include <chrono>
#include <cstdint>
#include <string>

using platform::clipboard::Outcome;
using platform::clipboard::Read;
using platform::clipboard::Request;
using platform::clipboard::Source;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Outcomes are compared by these words so that a failed check prints "Cut" or "TimedOut" and not a
// bare number.
std::string name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Text: return "Text";
    case Outcome::Cut: return "Cut";
    case Outcome::NoText: return "NoText";
    case Outcome::TimedOut: return "TimedOut";
    case Outcome::NotHere: return "NotHere";
    }
    // Reached only by a value outside the enumerators above. With no default in the switch, a
    // compiler can warn when a new outcome has no case.
    return "?";
}

// What a read gave together with how long it took, so that checkBound can judge both after the
// other checks.
struct Timed
{
    Read read;
    Clock::duration took;
};

// Times readText alone. The steady clock does not jump when the system time is set, and the end is
// taken before the result is handed on to the caller.
Timed timedRead(const Request &request)
{
    const Clock::time_point start = Clock::now();
    Read read = platform::clipboard::readText(request);
    return {std::move(read), Clock::now() - start};
}

// Builds a request from the fields the rows vary; the limit counts UTF-16 units. Fields not set
// here, such as display, keep the defaults of Request.
Request request(std::size_t limit, bool firstLine = false, std::chrono::milliseconds wait = 1000ms,
                Source source = Source::Clipboard)
{
    Request r;
    r.limit = limit;
    r.firstLine = firstLine;
    r.wait = wait;
    r.source = source;
    return r;
}

// No read may outlast its bound by more than the time to set up and tear down. How long
// it took is printed, for the record.
void checkBound(const Timed &timed, const Request &request)
{
    // Whole milliseconds are for the printed messages; the check below compares the unrounded
    // duration.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timed.took).count();
    MESSAGE(name(timed.read.outcome) << " with " << timed.read.text.size() << " units after " << ms << " ms");
    // With the usual wait of 1000 ms a read must return in under 2500 ms, and with 4000 ms in
    // under 5500 ms. A read that waited for the 3 s holder would fail here.
    CHECK_MESSAGE(timed.took < request.wait + 1500ms, "took " << ms << " ms");
}

} // namespace

TEST_CASE("the first line ends at CR, LF, U+2028, U+2029 and NUL, and nowhere else")
{
    for (const char16_t c : {u'\r', u'\n', u'\u2028', u'\u2029', u'\0'})
        CHECK(platform::clipboard::endsFirstLine(c));
    // Vertical tab, form feed and U+0085 count as line breaks in some other rules, so they are
    // named here as characters that must stay inside the first line.
    for (const char16_t c : {u' ', u'\t', u'\v', u'\f', u'\u0085', u'a', u'\uFFFD'})
        CHECK_FALSE(platform::clipboard::endsFirstLine(c));
}

#ifndef _WIN32

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the owner
// inherits the environment, and with it the display to connect to.
extern char **environ;

namespace {

// One clipboardowner, started for a row and ended with it.
class Owner
{
public:
    // Returns only once the owner holds both selections, so a read timed afterwards does not
    // include its start. A failed attempt is killed and reaped here, because FAIL throws and the
    // destructor does not run for an object whose constructor threw.
    explicit Owner(const char *mode)
    {
        const char *program = std::getenv("QUORVEL_CLIPBOARD_OWNER");
        REQUIRE_MESSAGE(program != nullptr, "QUORVEL_CLIPBOARD_OWNER names no owner: run through x11_clipboard.sh");
        // An owner that could not reach the X server (seen once in a run of every test side by
        // side) is started again: what is under test is the read, not the owner's connection.
        int status = 0;
        // An owner that stays silent costs a 10 s poll in start, so three such attempts take about
        // half a minute before the test fails.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // On success m_pid stays set, and the destructor ends that process.
            if (start(program, mode))
                return;
            ::kill(m_pid, SIGTERM); // it may still be waiting for its server
            ::waitpid(m_pid, &status, 0);
            // The process is reaped and the system may give its number to another, so it is
            // forgotten.
            m_pid = -1;
            ::usleep(200000);
        }
        // The status is the raw value from waitpid, not an exit code. It belongs to the last
        // attempt.
        FAIL("the " << mode << " owner did not take the clipboard (it ended with status " << status << ")");
    }
    // Ending the process closes its X connection, and the server then drops its selections.
    // Waiting for it leaves no zombie behind.
    ~Owner()
    {
        // kill with 0 signals the caller's own process group, and with -1 every process it may
        // signal, so neither value may reach it.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // A copy would carry the same process number, and two destructors would signal and wait for
    // it.
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;

private:
    // Spawns the owner; true once it says "ready", that is once it owns both selections.
    bool start(const char *program, const char *mode)
    {
        // out[0] is the end this process reads, out[1] the one the owner writes its "ready" to.
        int out[2];
        REQUIRE(::pipe(out) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, the pipe's write end becomes standard output, where the owner prints.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char *argv[] = {const_cast<char *>(program), const_cast<char *>(mode), nullptr};
        // posix_spawn returns the error number itself and 0 on success, which is why the result is
        // kept and checked after the clean-up.
        const int spawned = posix_spawn(&m_pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        REQUIRE(spawned == 0);
        // Output is gathered, since one read may bring only part of the word.
        std::string said;
        pollfd ready{out[0], POLLIN, 0};
        // Each poll waits up to 10 s; a timeout gives 0 and an error -1, and both end the loop.
        // This process has closed its own copy of the write end, so an owner that dies early is
        // seen as end of file rather than as a full timeout.
        while (said.find("ready") == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
            char buffer[64];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            // 0 is end of file: the owner ended without the word, and start returns false.
            if (got <= 0)
                break;
            said.append(buffer, std::size_t(got));
        }
        ::close(out[0]);
        return said.find("ready") != std::string::npos;
    }

    // -1 while there is no process to end.
    pid_t m_pid = -1;
};

// The owner sends UTF-8 bytes and the read returns UTF-16, so the expected text goes through the
// shared decoder, and its size counts units, not bytes.
std::u16string manyLinesText()
{
    return textrules::decodeUtf8(clipboardtexts::manyLines());
}

} // namespace

TEST_CASE("each owner's text is read as far as the request asks, within its bound")
{
    // Limits are set from this length: exactly many.size() must give Text, and one less must give
    // Cut with the last unit gone.
    const std::u16string many = manyLinesText();
    // 21 units, as U+884C is one unit in UTF-16 though three bytes in UTF-8. A limit of 5 leaves
    // "line ".
    const std::u16string firstLine = u"line 000001 \u884C of many";
    struct Row
    {
        const char *what;
        const char *mode;
        Request request;
        Outcome outcome;
        std::u16string text;
    };
    // A read that times out hands back no text, even when pieces had arrived: the endless owner
    // gives u"" without a limit, yet ten letters and Cut with a limit of 10. A limit equal to the
    // length is Text, because nothing was left out.
    const Row rows[] = {
        {"every piece of many lines, with no limit", "pieces", request(SIZE_MAX), Outcome::Text, many},
        {"many lines from the primary selection", "pieces", request(SIZE_MAX, false, 1000ms, Source::Primary),
         Outcome::Text, many},
        {"many lines to a limit of exactly their length", "pieces", request(many.size()), Outcome::Text, many},
        {"many lines to a limit one short of them", "pieces", request(many.size() - 1), Outcome::Cut,
         many.substr(0, many.size() - 1)},
        {"many lines to a limit inside the third piece", "pieces", request(10000), Outcome::Cut, many.substr(0, 10000)},
        {"the first line of many", "pieces", request(SIZE_MAX, true), Outcome::Text, firstLine},
        {"the first line to a limit of its length", "pieces", request(firstLine.size(), true), Outcome::Text,
         firstLine},
        {"the first line to a limit inside it", "pieces", request(5, true), Outcome::Cut, u"line "},
        {"an owner of STRING alone, read as Latin-1", "string", request(SIZE_MAX), Outcome::Text,
         clipboardtexts::Latin1Text},
        {"an owner of STRING alone, to a limit", "string", request(4, true), Outcome::Cut, u"caf\u00E9"},
        {"an owner of TEXT alone, answering in UTF-8", "text", request(SIZE_MAX), Outcome::Text,
         clipboardtexts::Utf8Text},
        {"an owner that never answers", "silent", request(SIZE_MAX), Outcome::TimedOut, u""},
        {"an owner that never answers, for the first line", "silent", request(60, true), Outcome::TimedOut, u""},
        {"endless pieces, with no limit", "endless", request(SIZE_MAX), Outcome::TimedOut, u""},
        {"endless pieces, for the first line, which never ends", "endless", request(SIZE_MAX, true),
         Outcome::TimedOut, u""},
        {"endless pieces, to a limit", "endless", request(10), Outcome::Cut, u"aaaaaaaaaa"},
        {"an owner that answers after 2 s, with a bound of 1 s", "slow", request(SIZE_MAX), Outcome::TimedOut, u""},
        {"an owner that answers after 2 s, with a bound of 4 s", "slow", request(SIZE_MAX, false, 4000ms),
         Outcome::Text, u"slow owner"},
    };
    for (const Row &row : rows) {
        const std::string what = row.what;
        CAPTURE(what);
        // A fresh owner for each row, alive until the end of the loop body and so through the
        // whole read. It is declared before the read is timed.
        const Owner owner(row.mode);
        const Timed timed = timedRead(row.request);
        CHECK(name(timed.read.outcome) == name(row.outcome));
        // The sizes are checked as well, because two long texts that differ are hard to tell apart
        // in a failure message.
        CHECK(timed.read.text.size() == row.text.size());
        CHECK(timed.read.text == row.text);
        checkBound(timed, row.request);
    }
}

TEST_CASE("with nobody owning the clipboard there is no text, and without a display no read")
{
    // This needs a display whose clipboard nobody holds, so the owners of the rows above must be
    // gone by now; the destructor of Owner waits for that.
    const Timed none = timedRead(request(SIZE_MAX));
    CHECK(name(none.read.outcome) == "NoText");
    checkBound(none, request(SIZE_MAX));
    Request elsewhere = request(SIZE_MAX);
    // No X server listens at this path. The read must say NotHere, which differs from NoText:
    // there the display was reached but had no owner.
    elsewhere.display = "unix:/nonexistent/quorvel-test/0";
    CHECK(name(platform::clipboard::readText(elsewhere).outcome) == "NotHere");
}

#endif

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <thread>

namespace {

// Only one window at a time can have the clipboard open, and other programs look at it briefly, so
// opening is tried 200 times, 10 ms apart, or about 2 s. On true the caller must close it.
bool openClipboard(HWND owner)
{
    for (int i = 0; i < 200; ++i) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

// Puts units on the clipboard as CF_UNICODETEXT, exactly as given: with its NUL, or
// without one when nul is false.
void setClipboard(std::u16string_view units, bool nul = true)
{
    // A failure throws out of the test here, before anything is changed.
    REQUIRE(openClipboard(nullptr));
    EmptyClipboard();
    // Counted in units: "no end" without its NUL takes 6 units, 12 bytes, while an empty text with
    // its NUL still takes one unit.
    const std::size_t count = units.size() + (nul ? 1 : 0);
    // SetClipboardData wants memory allocated as moveable, which has to be locked to get a pointer
    // and unlocked before it is handed over.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, count * sizeof(char16_t));
    REQUIRE(block != nullptr);
    auto *chars = static_cast<char16_t *>(GlobalLock(block));
    std::copy(units.begin(), units.end(), chars);
    if (nul)
        chars[units.size()] = u'\0';
    GlobalUnlock(block);
    // From here on the system owns the block, so it is not freed in this function.
    REQUIRE(SetClipboardData(CF_UNICODETEXT, block) != nullptr);
    CloseClipboard();
}

// Leaves the clipboard without any format, unlike setClipboard(u""), which leaves a text of length
// zero.
void emptyClipboard()
{
    REQUIRE(openClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// A window on a thread of its own that promises text (delayed rendering) and renders it
// only after renderAfter, or holds the clipboard open for that long with holdOpen.
class LateOwner
{
public:
    // Waits until run has set up the clipboard, so that the read starts against a promise already
    // made or a clipboard already held.
    LateOwner(DWORD renderAfter, bool holdOpen)
        : m_after(renderAfter)
        , m_holdOpen(holdOpen)
    {
        // The event must exist before the thread starts, since run sets it.
        m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this] { run(); });
        WaitForSingleObject(m_ready, 10000);
    }
    // The quit message ends the loop in run. The join also waits out a Sleep still going on, so
    // the handle is closed only when the thread can no longer use it.
    ~LateOwner()
    {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_ready);
    }

private:
    // Windows sends WM_RENDERFORMAT when a reader asks for a promised format. The reader has the
    // clipboard open at that moment, so the data is set here without opening it.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        if (message == WM_RENDERFORMAT && w == CF_UNICODETEXT) {
            // A window procedure is a plain function without an object, so run stores the pointer
            // in the window before it promises anything.
            auto *self = reinterpret_cast<LateOwner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // The reader's request for the data stays blocked for this long, which is the delay
            // the bound is tested against.
            Sleep(self->m_after);
            const char16_t late[] = u"late owner";
            // sizeof counts the closing NUL too: 11 units, 22 bytes.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof late);
            std::copy(std::begin(late), std::end(late), static_cast<char16_t *>(GlobalLock(block)));
            GlobalUnlock(block);
            SetClipboardData(CF_UNICODETEXT, block);
            return 0;
        }
        return DefWindowProcW(window, message, w, l);
    }

    // Everything that touches the window happens on this thread, because a window's messages go to
    // the thread that created it.
    void run()
    {
        // Set before m_ready is signalled, as the destructor posts to this thread by its number.
        m_threadId = GetCurrentThreadId();
        MSG message;
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // the queue, for WM_QUIT
        WNDCLASSW kind{};
        kind.lpfnWndProc = procedure;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.lpszClassName = L"QuorvelLateOwner";
        RegisterClassW(&kind);
        // A message-only window: it is not shown, but it can own the clipboard and be sent the
        // render request.
        HWND window = CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      kind.hInstance, nullptr);
        // Must come before the promise below, or a render request could find no object.
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(this));
        // Opened with the window as owner, since that is where the system sends the request to
        // render.
        if (openClipboard(window)) {
            EmptyClipboard();
            // A null handle is the promise to render later. With holdOpen a real, empty text is
            // set instead, so a reader that got in would report Text and not time out.
            if (!m_holdOpen)
                SetClipboardData(CF_UNICODETEXT, nullptr);
            else
                SetClipboardData(CF_UNICODETEXT, GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(char16_t)));
            if (!m_holdOpen)
                CloseClipboard();
        }
        // With holdOpen the clipboard is still open at this point, so the constructor returns
        // while it is held.
        SetEvent(m_ready);
        if (m_holdOpen) {
            Sleep(m_after);
            CloseClipboard();
        }
        // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop. While it waits,
        // it also lets the sent render request through to procedure.
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        DestroyWindow(window);
        // Each LateOwner registers the same class name in this process, so it is released for the
        // next one, after the window that uses it is gone.
        UnregisterClassW(kind.lpszClassName, kind.hInstance);
    }

    // In milliseconds: the delay before rendering, or the time the clipboard is held.
    DWORD m_after;
    bool m_holdOpen;
    HANDLE m_ready = nullptr;
    // Written by the thread and read by the destructor; the wait on m_ready in the constructor
    // puts the write first.
    DWORD m_threadId = 0;
    std::thread m_thread;
};

} // namespace

TEST_CASE("the clipboard's text is read as far as the request asks")
{
    const std::u16string lines = u"first line\r\nsecond line\r\nthird";
    // Five units, with the pair at the third and fourth. A limit of 3 falls between its halves, so
    // the read keeps two.
    const std::u16string pair = u"ab\U0001F600c";
    struct Row
    {
        const char *what;
        std::u16string clipboard;
        bool nul;
        Request request;
        Outcome outcome;
        std::u16string text;
    };
    // A first line of 10 units with a limit of 10 is Text, as the line ends right there; a limit
    // of 5 is Cut. The text with a NUL inside is given its length, 12, or the literal would end at
    // "before".
    const Row rows[] = {
        {"the whole text, with no limit", lines, true, request(SIZE_MAX), Outcome::Text, lines},
        {"the whole text, to a limit of its length", lines, true, request(lines.size()), Outcome::Text, lines},
        {"the whole text, to a limit one short of it", lines, true, request(lines.size() - 1), Outcome::Cut,
         lines.substr(0, lines.size() - 1)},
        {"the first line", lines, true, request(SIZE_MAX, true), Outcome::Text, u"first line"},
        {"the first line, to a limit of its length", lines, true, request(10, true), Outcome::Text, u"first line"},
        {"the first line, to a limit inside it", lines, true, request(5, true), Outcome::Cut, u"first"},
        {"a first line that ends at U+2028", u"one\u2028two", true, request(SIZE_MAX, true), Outcome::Text, u"one"},
        {"a text that ends at its NUL", std::u16string(u"before\0after", 12), true, request(SIZE_MAX), Outcome::Text,
         u"before"},
        {"a text without its NUL ends with its block", u"no end", false, request(SIZE_MAX), Outcome::Text,
         u"no end"},
        {"a cut never splits a surrogate pair", pair, true, request(3), Outcome::Cut, u"ab"},
        {"an empty text", u"", true, request(SIZE_MAX), Outcome::Text, u""},
    };
    for (const Row &row : rows) {
        const std::string what = row.what;
        CAPTURE(what);
        setClipboard(row.clipboard, row.nul);
        const Timed timed = timedRead(row.request);
        CHECK(name(timed.read.outcome) == name(row.outcome));
        if (row.nul) {
            CHECK(timed.read.text == row.text);
        } else {
            // The read stops at the end of the block, which may be larger than asked for and
            // hold anything past the text; Wine writes a NUL over the text's last unit.
            const std::u16string &read = timed.read.text;
            // One unit fewer than was set is accepted: for "no end", 5 or more.
            CHECK(read.size() + 1 >= row.text.size());
            // Compares the part both have: with 5 units read, the first 5 of each, and with 6 or
            // more, the first 6.
            CHECK(read.substr(0, row.text.size()) == row.text.substr(0, read.size()));
        }
    }
}

TEST_CASE("an empty clipboard has no text, and Windows has no primary selection")
{
    emptyClipboard();
    CHECK(name(platform::clipboard::readText(request(SIZE_MAX)).outcome) == "NoText");
    // With a text present, NotHere can only be about the source asked for and not about an empty
    // clipboard.
    setClipboard(u"text");
    CHECK(name(platform::clipboard::readText(request(SIZE_MAX, false, 1000ms, Source::Primary)).outcome) == "NotHere");
}

TEST_CASE("a clipboard held open, or rendered late, gives up at the bound")
{
    struct Row
    {
        const char *what;
        DWORD after;
        bool holdOpen;
        Request request;
        Outcome outcome;
        std::u16string text;
    };
    // The first two rows outlast the wait of 1 s that request gives by default. The third is late
    // as well but within its 4 s, so its text must arrive.
    const Row rows[] = {
        {"held open for 3 s, with a bound of 1 s", 3000, true, request(SIZE_MAX), Outcome::TimedOut, u""},
        {"rendered after 2 s, with a bound of 1 s", 2000, false, request(SIZE_MAX), Outcome::TimedOut, u""},
        {"rendered after 1 s, with a bound of 4 s", 1000, false, request(SIZE_MAX, false, 4000ms), Outcome::Text,
         u"late owner"},
    };
    for (const Row &row : rows) {
        const std::string what = row.what;
        CAPTURE(what);
        // The owner is declared before the read, so its set-up is not part of the time measured.
        const LateOwner owner(row.after, row.holdOpen);
        const Timed timed = timedRead(row.request);
        CHECK(name(timed.read.outcome) == name(row.outcome));
        CHECK(timed.read.text == row.text);
        checkBound(timed, row.request);
        // The reader that gave up ends once the owner lets go; the next row needs the clipboard.
        Sleep(row.after + 200);
    }
}

#endif
