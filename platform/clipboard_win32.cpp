// The Windows clipboard, read on a thread of the read's own: another program may hold the
// clipboard open, or have put its text there late and render it slowly or never inside
// GetClipboardData. The calling thread waits for the reader until the deadline alone.
#include "clipboard.h"
#include "textrules.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>

namespace platform::clipboard {

namespace {

// Shared by the caller and the reader; the last of the two to let go frees it.
struct Shared
{
    Request request;
    DWORD started = 0;
    Read read{Outcome::TimedOut, {}};
    HANDLE done = nullptr;
    std::atomic<int> holders{2};

    DWORD waited() const { return GetTickCount() - started; }
    DWORD wait() const
    {
        const auto ms = request.wait.count();
        return ms <= 0 ? 0 : ms >= 0x7FFFFFFF ? DWORD(0x7FFFFFFF) : DWORD(ms);
    }

    void release()
    {
        if (--holders == 0) {
            CloseHandle(done);
            delete this;
        }
    }
};

// The text at chars, of at most units units up to its NUL, kept as request asks.
Read keep(const char16_t *chars, std::size_t units, const Request &request)
{
    // Only what is kept is read, and one unit more to tell a cut: a paste of 100 MB into a
    // box of 60 characters looks at 61, and a text without its NUL ends with its block.
    const std::size_t look = request.limit < units ? request.limit + 1 : units;
    std::size_t end = std::size_t(std::find(chars, chars + look, u'\0') - chars);
    if (request.firstLine)
        end = std::size_t(std::find_if(chars, chars + end, endsFirstLine) - chars);
    const std::u16string_view text(chars, end);
    if (end > request.limit)
        return {Outcome::Cut, std::u16string(text.substr(0, textrules::cutLength(text, request.limit)))};
    return {Outcome::Text, std::u16string(text)};
}

DWORD WINAPI reader(void *parameter)
{
    auto *shared = static_cast<Shared *>(parameter);
    bool open = false;
    while (!(open = OpenClipboard(nullptr)) && shared->waited() < shared->wait())
        Sleep(10);
    if (open) {
        shared->read = {Outcome::NoText, {}};
        // An owner that put its text there late renders it now, inside this call.
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto *chars = static_cast<const char16_t *>(GlobalLock(data))) {
                shared->read = keep(chars, GlobalSize(data) / sizeof(char16_t), shared->request);
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    SetEvent(shared->done);
    shared->release();
    return 0;
}

} // namespace

Read readText(const Request &request)
{
    if (request.source != Source::Clipboard)
        return {Outcome::NotHere, {}};
    auto *shared = new Shared;
    shared->request = request;
    shared->started = GetTickCount();
    shared->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = shared->done ? CreateThread(nullptr, 0, reader, shared, 0, nullptr) : nullptr;
    if (!thread) {
        if (shared->done)
            CloseHandle(shared->done);
        delete shared;
        return {Outcome::NotHere, {}};
    }
    CloseHandle(thread);
    // A reader still held by the owner at the deadline is left to end on its own, and
    // what it reads then is thrown away. A little grace past the deadline lets a reader
    // that gave up opening at the deadline itself say so.
    const DWORD wait = shared->wait();
    const DWORD left = wait - std::min(wait, shared->waited());
    Read read{Outcome::TimedOut, {}};
    if (WaitForSingleObject(shared->done, left + 20) == WAIT_OBJECT_0)
        read = std::move(shared->read);
    shared->release();
    return read;
}

} // namespace platform::clipboard
