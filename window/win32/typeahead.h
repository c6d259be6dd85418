#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

// Keys typed into a multi-line EDIT faster than it keeps up, gathered from the message queue,
// for the window to put in with one EM_REPLACESEL: the very edit that the EDIT makes of each
// typed character, undoable as one run of typing. It takes no message from the queue and
// dispatches none; the message loop offers it each message while a run lasts. A timer
// ends it: its WM_TIMER comes only once no posted message and no input waits.
class TypeAhead
{
public:
    /// What the loop does with a message it offered.
    enum class Offer {
        Kept,      ///< a character of the run: nothing more
        Goes,      ///< a key that only types: handled as any other, the run goes on
        Ends,      ///< not part of the run: end() it, then handle the message as any other
    };

    /// Starts a run on a WM_CHAR that types itself into its EDIT; false, and no run, for
    /// any other message. A timer's message marks where the queue runs dry behind it.
    bool begin(const MSG &first);
    /// True from begin() to end().
    bool active() const { return m_active; }
    /// Whether message goes on with the run, which stays active when it does.
    Offer offer(const MSG &message);
    /// Ends the run: a character alone is handed back, to be dispatched as it came;
    /// otherwise nullptr, and typed() holds what the run gathered.
    MSG *end();
    /// The characters of the run, Enter as CR LF.
    const std::wstring &typed() const { return m_typed; }

private:
    MSG m_first{};
    std::wstring m_typed; // kept between runs, so that typing allocates nothing
    bool m_active = false;
    bool m_gathered = false;
    bool m_keysType = false;
    UINT_PTR m_timer = 0;
};
