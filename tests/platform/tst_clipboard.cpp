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

std::string name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Text: return "Text";
    case Outcome::Cut: return "Cut";
    case Outcome::NoText: return "NoText";
    case Outcome::TimedOut: return "TimedOut";
    case Outcome::NotHere: return "NotHere";
    }
    return "?";
}

struct Timed
{
    Read read;
    Clock::duration took;
};

Timed timedRead(const Request &request)
{
    const Clock::time_point start = Clock::now();
    Read read = platform::clipboard::readText(request);
    return {std::move(read), Clock::now() - start};
}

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

// No read may outlast its bound by more than the time to set up and tear down.
void checkBound(const Timed &timed, const Request &request)
{
    CHECK_MESSAGE(timed.took < request.wait + 1500ms,
                  "took " << std::chrono::duration_cast<std::chrono::milliseconds>(timed.took).count() << " ms");
}

} // namespace

TEST_CASE("the first line ends at CR, LF, U+2028, U+2029 and NUL, and nowhere else")
{
    for (const char16_t c : {u'\r', u'\n', u'\u2028', u'\u2029', u'\0'})
        CHECK(platform::clipboard::endsFirstLine(c));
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

extern char **environ;

namespace {

// One clipboardowner, started for a row and ended with it.
class Owner
{
public:
    explicit Owner(const char *mode)
    {
        const char *program = std::getenv("QUORVEL_CLIPBOARD_OWNER");
        REQUIRE_MESSAGE(program != nullptr, "QUORVEL_CLIPBOARD_OWNER names no owner: run through x11_clipboard.sh");
        int out[2];
        REQUIRE(::pipe(out) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char *argv[] = {const_cast<char *>(program), const_cast<char *>(mode), nullptr};
        const int spawned = posix_spawn(&m_pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        REQUIRE(spawned == 0);
        // It says "ready" once it owns both selections.
        std::string said;
        pollfd ready{out[0], POLLIN, 0};
        while (said.find("ready") == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
            char buffer[64];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            said.append(buffer, std::size_t(got));
        }
        ::close(out[0]);
        REQUIRE_MESSAGE(said.find("ready") != std::string::npos, "the " << mode << " owner did not take the clipboard");
    }
    ~Owner()
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;

private:
    pid_t m_pid = -1;
};

std::u16string manyLinesText()
{
    return textrules::decodeUtf8(clipboardtexts::manyLines());
}

} // namespace

TEST_CASE("each owner's text is read as far as the request asks, within its bound")
{
    const std::u16string many = manyLinesText();
    const std::u16string firstLine = u"line 000001 \u884C of many";
    struct Row
    {
        const char *what;
        const char *mode;
        Request request;
        Outcome outcome;
        std::u16string text;
    };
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
        const Owner owner(row.mode);
        const Timed timed = timedRead(row.request);
        CHECK(name(timed.read.outcome) == name(row.outcome));
        CHECK(timed.read.text.size() == row.text.size());
        CHECK(timed.read.text == row.text);
        checkBound(timed, row.request);
    }
}

TEST_CASE("with nobody owning the clipboard there is no text, and without a display no read")
{
    const Timed none = timedRead(request(SIZE_MAX));
    CHECK(name(none.read.outcome) == "NoText");
    checkBound(none, request(SIZE_MAX));
    Request elsewhere = request(SIZE_MAX);
    elsewhere.display = "unix:/nonexistent/quorvel-test/0";
    CHECK(name(platform::clipboard::readText(elsewhere).outcome) == "NotHere");
}

#endif
