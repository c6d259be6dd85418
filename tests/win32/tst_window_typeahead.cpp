// Typing ahead on its own, without the window: which messages go on with a run, which end
// it, and what a run gathers for the window to put into its EDIT.
#include <window/win32/typeahead.h>

#include "windowfixture.h"

namespace {

// The message is built by hand and never queued, so each case reaches TypeAhead directly, with
// lParam, time and point left at zero.
MSG message(HWND to, UINT kind, WPARAM wParam)
{
    MSG m{};
    m.hwnd = to;
    m.message = kind;
    m.wParam = wParam;
    return m;
}

// One message offered to a run already begun on the pad, with the answer expected.
struct OfferCase
{
    const char *what;
    UINT kind;
    WPARAM wParam;
    // Sends the message to the second EDIT, which ends the run even for a letter that would
    // otherwise be kept.
    bool otherWindow;
    TypeAhead::Offer offer;
};

using Offer = TypeAhead::Offer;
const OfferCase offerCases[] = {
    {"a letter", WM_CHAR, L'b', false, Offer::Kept},
    {"a character beyond ASCII", WM_CHAR, 0x4E2D, false, Offer::Kept},
    {"Enter's CR", WM_CHAR, L'\r', false, Offer::Kept},
    {"Ctrl+Enter's LF", WM_CHAR, L'\n', false, Offer::Kept},
    {"Backspace's character", WM_CHAR, 0x08, false, Offer::Ends},
    {"Ctrl+Backspace's character", WM_CHAR, 0x7F, false, Offer::Ends},
    {"Tab's character", WM_CHAR, L'\t', false, Offer::Ends},
    {"a letter for another window", WM_CHAR, L'b', true, Offer::Ends},
    {"a letter's key pressed", WM_KEYDOWN, 'B', false, Offer::Goes},
    {"a digit's key let go", WM_KEYUP, '7', false, Offer::Goes},
    {"Shift let go", WM_KEYUP, VK_SHIFT, false, Offer::Goes},
    {"Enter pressed", WM_KEYDOWN, VK_RETURN, false, Offer::Goes},
    {"a letter's key pressed in another window", WM_KEYDOWN, 'B', true, Offer::Ends},
    {"the Left arrow pressed", WM_KEYDOWN, VK_LEFT, false, Offer::Ends},
    {"Backspace pressed", WM_KEYDOWN, VK_BACK, false, Offer::Ends},
    {"Delete let go", WM_KEYUP, VK_DELETE, false, Offer::Ends},
    {"Ctrl pressed", WM_KEYDOWN, VK_CONTROL, false, Offer::Ends},
    {"Alt with a letter", WM_SYSKEYDOWN, 'A', false, Offer::Ends},
    {"Alt's character", WM_SYSCHAR, L'a', false, Offer::Ends},
    {"a click", WM_LBUTTONDOWN, 0, false, Offer::Ends},
    {"a paint", WM_PAINT, 0, false, Offer::Ends},
};

} // namespace

TEST_CASE("typing ahead goes on with the keys that only type into its EDIT and ends on any other message")
{
    const HWND pad = CreateWindowExW(0, L"EDIT", L"", ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const HWND other = CreateWindowExW(0, L"EDIT", L"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(pad);
    REQUIRE(other);
    for (const OfferCase &c : offerCases) {
        INFO(c.what);
        // A new object for each row, so no row depends on what an earlier one gathered.
        TypeAhead typing;
        REQUIRE(typing.begin(message(pad, WM_CHAR, L'a')));
        CHECK(typing.offer(message(c.otherWindow ? other : pad, c.kind, c.wParam)) == c.offer);
        // Ends is only an answer: the run stays active until the caller calls end, whatever offer
        // returned.
        CHECK(typing.active());
        typing.end();
        CHECK(!typing.active());
    }
    DestroyWindow(other);
    DestroyWindow(pad);
}

TEST_CASE("a run starts only on a character that types itself, and gathers what the keys type")
{
    const HWND pad = CreateWindowExW(0, L"EDIT", L"", ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(pad);
    TypeAhead typing;
    for (const MSG &none : {message(pad, WM_CHAR, 0x08), message(pad, WM_CHAR, L'\r'), message(pad, WM_KEYDOWN, 'A'),
                            message(pad, WM_SYSCHAR, L'a')}) {
        CHECK(!typing.begin(none));
        CHECK(!typing.active());
    }

    // A character alone goes back to the loop, to be dispatched as it came.
    const MSG first = message(pad, WM_CHAR, L'x');
    REQUIRE(typing.begin(first));
    const MSG *alone = typing.end();
    REQUIRE(alone);
    CHECK(alone->hwnd == pad);
    CHECK(alone->wParam == WPARAM(L'x'));
    CHECK(WindowFixture::text(pad).empty());

    // A key that only types, gathered, also makes it a run: its character is the run.
    REQUIRE(typing.begin(first));
    CHECK(typing.offer(message(pad, WM_KEYUP, 'X')) == Offer::Goes);
    CHECK(typing.end() == nullptr);
    CHECK(typing.typed() == L"x");

    // Enter's CR and Ctrl+Enter's LF each as CR LF; a character the entry rule replaces is
    // gathered as it came, for the rule to see the run whole.
    REQUIRE(typing.begin(message(pad, WM_CHAR, L'a')));
    for (const wchar_t c : {L'b', L'\r', L'c', L'\n', L'\u2028', L'd'})
        CHECK(typing.offer(message(pad, WM_CHAR, c)) == Offer::Kept);
    CHECK(typing.end() == nullptr);
    CHECK(typing.typed() == L"ab\r\nc\r\n\u2028d");
    // Nothing went into the EDIT: that is the window's, through the rule.
    CHECK(WindowFixture::text(pad).empty());
    DestroyWindow(pad);
}
