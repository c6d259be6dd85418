// Text coming into the window under Wine, each text of the shared table by each way the
// Windows build has: a key at a time, a run of keys waiting in the queue, an input
// method's WM_IME_CHAR, Ctrl+V, and the EDIT menu's Paste (its WM_PASTE). What each box
// then holds, and how the user is told, come from the row alone.
#include "windowfixture.h"

#include "entrycases.h"

namespace {

const form::Way win32Ways[] = {form::Way::Key, form::Way::TypedRun, form::Way::InputMethod,
                               form::Way::KeyboardPaste, form::Way::MenuPaste};

const char *nameOf(form::Way way)
{
    switch (way) {
    case form::Way::Key: return "a key at a time";
    case form::Way::TypedRun: return "a run of keys";
    case form::Way::InputMethod: return "an input method";
    case form::Way::KeyboardPaste: return "Ctrl+V";
    case form::Way::MenuPaste: return "the menu's Paste";
    default: return "another way";
    }
}

// What the user was told of the text that just came in.
struct Told
{
    bool tip = false;
    bool message = false;
};

// Brings text into the focused box by way; a message box that comes is read and closed.
Told bringIn(WindowFixture &f, HWND box, form::Way way, const std::u16string &text)
{
    f.focus(box);
    BoxWatch watch{f.window->handle(), {}, {}};
    watch.every = true;
    const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
    REQUIRE(thread);
    switch (way) {
    case form::Way::Key:
        for (const char16_t unit : text)
            f.type(std::wstring(1, wchar_t(unit)));
        break;
    case form::Way::TypedRun:
        f.type(wide(text));
        break;
    case form::Way::InputMethod:
        for (const char16_t unit : text)
            PostMessageW(box, WM_IME_CHAR, WPARAM(unit), 1);
        pump(f.window.get());
        break;
    case form::Way::KeyboardPaste:
        setClipboardText(wide(text));
        f.key('V', Control);
        break;
    default:
        setClipboardText(wide(text));
        SendMessageW(box, WM_PASTE, 0, 0);
        pump(f.window.get());
        break;
    }
    watch.stop = true;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pump(f.window.get(), 0);
    CloseHandle(thread);
    Told told;
    told.message = watch.count > 0;
    told.tip = !takeBalloon().empty();
    return told;
}

} // namespace

TEST_CASE("every text comes into both boxes by every way as the shared table says")
{
    WindowFixture f(cases::entryCatalogue);
    f.showAndActivate();
    for (const cases::EntryText &t : cases::entryTexts) {
        // 8 MiB, more than the pad takes in one go: Wine's EDIT lays out a paste of that
        // for longer than a test waits. The cut is the shared rule's, which the core's
        // test of form::enter covers with this row.
        if (t.padCut)
            continue;
        for (const form::Way way : win32Ways) {
            if (form::typedWay(way) && !t.typeable)
                continue;
            INFO(t.what, ", by ", nameOf(way));
            SetWindowTextW(f.pad, L"");
            SetWindowTextW(f.find, L"");
            const Told pad = bringIn(f, f.pad, way, t.text);
            f.click(f.copy);
            CHECK(clipboardText() == wide(t.pad));
            CHECK(pad.tip == t.padWarns);
            CHECK(!pad.message); // a box would take the keys typed behind the text

            const Told find = bringIn(f, f.find, way, t.text);
            CHECK(WindowFixture::text(f.find) == wide(form::typedWay(way) ? t.findTyped : t.find));
            CHECK(!find.tip);
            CHECK(!find.message);
        }
    }
}
