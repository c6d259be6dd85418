#pragma once

#include <platform/clipboard.h>
#include <window/behaviour.h>
#include <window/form.h>
#include <window/textentry.h>
#include <window/win32/typeahead.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The program's only window on plain Win32 controls: the find box, the list of declared
// names, the pad that gathers declarations, and the three pad commands. Built from the
// shared description in window/form.h, in the window's own DPI; what the window does is
// form::Behaviour's, and this class forwards the controls' events to it.
class frmQuorvel
{
public:
    /// Creates the window, hidden, on the catalogue beside the executable.
    frmQuorvel();
    /// Creates the window, hidden, on the catalogue at filename (tests use their own).
    explicit frmQuorvel(const platform::NativePath &filename);
    ~frmQuorvel();
    frmQuorvel(const frmQuorvel &) = delete;
    frmQuorvel &operator=(const frmQuorvel &) = delete;

    /// The catalogue beside the running executable; the empty path when Windows does not
    /// tell where the executable is.
    static platform::NativePath catalogueFile();

    /// Fills the declaration table and the name list from the file; runs once, at load.
    void apiLoad(const platform::NativePath &filename);

    /// Shows the window, centred, with the focus in the find box; a problem met while
    /// loading is then shown in a message box in front of it.
    void show(int showCommand = SW_SHOWNORMAL);

    /// Runs the message loop until the window is closed; returns the program's exit code.
    int run();

    /// Handles every message waiting, as run() does, and returns once the queue is empty
    /// (a WM_QUIT is taken and ends it too): how tests and benchmarks drive the window.
    /// True when there was any message.
    bool handleWaiting();

    HWND handle() const { return m_window; }
    /// The control of that name in window/form.h, or nullptr.
    HWND control(std::string_view name) const;
    /// The DPI the window is laid out in.
    int dpi() const { return m_dpi; }
    /// What went wrong while loading, as the message box shows it; empty when nothing did.
    const std::u16string &loadProblems() const { return m_behaviour.loadProblems(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK padProc(HWND pad, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    static LRESULT undoWithCaret(HWND pad, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK findProc(HWND find, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    static LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void layOut(int dpi);
    // clipped: the labels may have regions from an earlier layout, which a label no
    // longer covered loses.
    void clipLabels(bool clipped);
    void applyFont(int dpi);
    void runCommand(int controlIndex);
    void showLoadProblems();
    // Puts what came in into edit, and says what the entry says, as it asks.
    void apply(HWND edit, const form::Entry &entry);
    // Says text at edit without taking the keys typed behind it.
    void tell(HWND edit, std::u16string_view text);
    // A message taken from the queue: offered to the run of typing ahead, then to dispatch().
    void handle(MSG &message);
    // The dialog manager's, or translated and dispatched when it is not.
    void dispatch(MSG &message);
    void endTyping();

    void Form_Load(const platform::NativePath &filename);
    void txtFind_Change();
    void CmdAppend_Click();
    void cmdClear_Click();
    void cmdCopy_Click();
    void TxtFunction_Paste();
    bool TxtFunction_Char(wchar_t c);
    bool txtFind_Char(wchar_t c);
    // A character typed into edit, through the entry rule of box; false for a command key's
    // character, which stays the EDIT's.
    bool typeInto(HWND edit, form::Box box, form::Way way, wchar_t c);
    // How many characters box takes in place of its selection.
    std::size_t room(HWND edit, form::Box box) const;
    void txtFind_Paste();
    // The clipboard's text as request asks for it; false, and the user told at edit when it
    // took too long, when there is none to paste.
    bool readClipboard(HWND edit, const platform::clipboard::Request &request, std::u16string &text, bool &truncated);
    int selectedPosition() const;

    form::Behaviour m_behaviour; // holds apiDecl and the names

    HWND m_window = nullptr;
    std::array<HWND, form::Controls.size()> m_controls{};
    HWND txtFind = nullptr;
    HWND LstName = nullptr;
    HWND TxtFunction = nullptr;
    HFONT m_font = nullptr;
    HWND m_balloon = nullptr; // made the first time a warning is said at an edit
    int m_dpi = 96;
    bool m_quitOnDestroy = false;
    std::wstring m_findText; // kept between keystrokes, so that typing allocates nothing
    TypeAhead m_typing; // the keys typed into the pad that wait in the queue
    // The first half of a pair typed into the find box and the pad, until its second.
    std::array<wchar_t, 2> m_highHalf{};
};
