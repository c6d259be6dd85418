#include "clipboard.h"

#include <algorithm>
#include <atomic>

namespace clipboard {

namespace {

// Shared by the window's thread and the reader; the last of the two to let go frees it.
struct Read
{
    std::size_t most = 0;
    std::u16string text;
    Outcome outcome = Outcome::TimedOut;
    HANDLE done = nullptr;
    std::atomic<int> holders{2};

    void release()
    {
        if (--holders == 0) {
            CloseHandle(done);
            delete this;
        }
    }
};

DWORD WINAPI reader(void *parameter)
{
    auto *read = static_cast<Read *>(parameter);
    if (open(nullptr)) {
        read->outcome = Outcome::NoText;
        // The owner renders a text it put there late now, inside this call.
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto *chars = static_cast<const char16_t *>(GlobalLock(data))) {
                // Only the units kept are read: a paste of 100 MB into a box of 60 characters
                // copies 60, and a text without its NUL ends at the end of its block.
                const std::size_t units = std::min<std::size_t>(GlobalSize(data) / sizeof(char16_t), read->most);
                read->text.assign(chars, std::size_t(std::find(chars, chars + units, u'\0') - chars));
                read->outcome = Outcome::Text;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    SetEvent(read->done);
    read->release();
    return 0;
}

} // namespace

bool open(HWND owner)
{
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - start >= Wait)
            return false;
        Sleep(10);
    }
    return true;
}

Outcome readText(std::size_t most, std::u16string &text)
{
    auto *read = new Read;
    read->most = most;
    read->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = read->done ? CreateThread(nullptr, 0, reader, read, 0, nullptr) : nullptr;
    if (!thread) {
        if (read->done)
            CloseHandle(read->done);
        delete read;
        return Outcome::TimedOut;
    }
    CloseHandle(thread);
    // A little more than the reader's own wait to open, so that a busy clipboard is said
    // as the reader found it. A reader still held by its owner after that is left to end
    // on its own, and what it reads then is thrown away.
    const bool finished = WaitForSingleObject(read->done, Wait + Wait / 2) == WAIT_OBJECT_0;
    const Outcome outcome = finished ? read->outcome : Outcome::TimedOut;
    if (outcome == Outcome::Text)
        text = std::move(read->text);
    read->release();
    return outcome;
}

} // namespace clipboard
