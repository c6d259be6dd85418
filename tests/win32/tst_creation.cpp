// A window that Windows will not make: the program says so in a message box and ends with
// a non-zero status, instead of waiting for messages to a window that is not there.
#include "windowfixture.h"

#include <window/win32/creationfailure.h>

namespace {

// What the hook saw: the window refused, and the message box read and closed.
struct Refusal
{
    bool refused = false;
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
};
Refusal *refusal = nullptr;

// Reads the message box, once its loop runs and its text is in, and presses OK.
void CALLBACK readAndClose(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    refusal->caption = WindowFixture::text(refusal->box);
    refusal->text = WindowFixture::text(GetDlgItem(refusal->box, 0xFFFF));
    PostMessageW(refusal->box, WM_COMMAND, IDOK, 0);
}

// Refuses the program's window as the system refuses one it cannot make, and closes the
// message box once it is up.
LRESULT CALLBACK refuseWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW *create = reinterpret_cast<CBT_CREATEWNDW *>(lParam)->lpcs;
        if (!IS_INTRESOURCE(create->lpszClass) && std::wstring(create->lpszClass) == L"frmQuorvel") {
            refusal->refused = true;
            return 1;
        }
    } else if (code == HCBT_ACTIVATE && !refusal->box) {
        refusal->box = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 10, readAndClose);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TEST_CASE("a window Windows will not make ends the program with a message")
{
    Refusal seen;
    refusal = &seen;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, refuseWindow, nullptr, GetCurrentThreadId());
    REQUIRE(hook);
    {
        const frmQuorvel window(platform::NativePath{});
        CHECK(seen.refused);
        CHECK(!window.handle());
    }
    const int status = windowNotCreated(ERROR_NOT_ENOUGH_MEMORY);
    UnhookWindowsHookEx(hook);
    refusal = nullptr;
    CHECK(status != 0);
    CHECK(seen.caption == L"Quorvel For PowerBuilder");
    CHECK(seen.text == wide(form::windowFailure(ERROR_NOT_ENOUGH_MEMORY)));
}
