#include "typeahead.h"

namespace {

// A character that types itself, as a run gathers it; Backspace, Tab and the Ctrl letters
// below 0x20, and the 0x7F of Ctrl+Backspace, are commands. What the pad keeps of the
// rest is the entry rule's, once the run is in.
bool typesItself(WPARAM c)
{
    return c >= 0x20 && c != 0x7F;
}

// A key whose press and release do nothing in the pad but type the character that
// TranslateMessage makes of it: no key that moves the caret, deletes, or goes to the IME.
bool onlyTypes(WPARAM vk)
{
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE || vk == VK_RETURN
        || vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_PACKET
        || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) || (vk >= VK_OEM_1 && vk <= VK_OEM_3)
        || (vk >= VK_OEM_4 && vk <= VK_OEM_8) || vk == VK_OEM_102;
}

} // namespace

bool TypeAhead::begin(const MSG &first)
{
    if (first.message != WM_CHAR || !typesItself(first.wParam))
        return false;
    m_first = first;
    m_typed.assign(1, wchar_t(first.wParam));
    m_active = true;
    m_gathered = false;
    // With Ctrl or Alt held a key may be a command. Neither is pressed or let go within
    // a run, which a key of either ends, so they are asked once: each GetKeyState is a
    // call to Wine's server, tens of microseconds.
    m_keysType = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    m_timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
    return true;
}

TypeAhead::Offer TypeAhead::offer(const MSG &message)
{
    if (message.hwnd != m_first.hwnd)
        return Offer::Ends;
    switch (message.message) {
    case WM_CHAR:
        // Enter in the pad, ES_WANTRETURN, types CR LF; Ctrl+Enter types LF, the same.
        if (message.wParam == L'\r' || message.wParam == L'\n')
            m_typed += L"\r\n";
        else if (typesItself(message.wParam))
            m_typed += wchar_t(message.wParam);
        else
            return Offer::Ends;
        m_gathered = true;
        return Offer::Kept;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // A key-down or key-up of a key that only types: no access key, Tab or Esc, so
        // the dialog manager only hands it on to the EDIT, which does nothing with it: it
        // may come before the characters gathered land. Its WM_CHAR is
        // posted, and comes before the input behind it.
        if (!onlyTypes(message.wParam) || (message.message == WM_KEYDOWN && !m_keysType))
            return Offer::Ends;
        m_gathered = true;
        return Offer::Goes;
    default:
        return Offer::Ends;
    }
}

MSG *TypeAhead::end()
{
    m_active = false;
    KillTimer(nullptr, m_timer);
    m_timer = 0;
    return m_gathered ? nullptr : &m_first;
}
