// The Windows window's long-text benchmarks, in the process under Wine: each interaction
// as the user meets it, painted, beside the same interaction on text of ordinary length.
// The goal for each row is 0.5 s.
//
// Usage: bench_window.exe <catalogue folder> [--quick]
// The folder holds long.txt (a 55-character declaration, then lines of 64 KB and 1 MB)
// and hugeline.txt (one line of 16 MB), written by bench/win32/run.sh. --quick: one
// round, 1000 characters and keys typed instead of 5000, a pad of 1 MB pasted and copied
// instead of the most one paste keeps.
#include <window/textentry.h>
#include <window/win32/frmquorvel.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    static LARGE_INTEGER frequency{};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Every message waiting, as the program's loop handles it.
void pump(frmQuorvel &window)
{
    window.handleWaiting();
}

void paint(frmQuorvel &window, HWND control)
{
    pump(window);
    UpdateWindow(control);
}

void press(frmQuorvel &window, const char *button)
{
    const HWND b = window.control(button);
    SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

void setClipboard(const std::wstring &text)
{
    while (!OpenClipboard(nullptr))
        Sleep(10);
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *chars = static_cast<wchar_t *>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = L'\0';
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

struct Case
{
    std::string name;
    std::function<void()> run;
    std::function<void()> prepare;
    std::vector<double> samples;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window <catalogue folder> [--quick]\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const bool quick = argc > 2 && std::wstring(argv[2]) == L"--quick";

    frmQuorvel longWindow(folder + L"\\long.txt");
    frmQuorvel hugeWindow(folder + L"\\hugeline.txt");
    // Shown without the load's warning box (it says the long lines were cut), which would
    // wait for a click: the window is shown as the program shows it, then its posted
    // message for the box taken away.
    for (frmQuorvel *w : {&longWindow, &hugeWindow}) {
        ShowWindow(w->handle(), SW_SHOWNORMAL);
        UpdateWindow(w->handle());
    }
    pump(longWindow);

    std::vector<std::unique_ptr<Case>> cases;
    std::vector<std::pair<Case *, Case *>> rows;
    const auto add = [&](std::string name, std::function<void()> run, std::function<void()> prepare) {
        cases.push_back(std::make_unique<Case>(Case{std::move(name), std::move(run), std::move(prepare), {}}));
        return cases.back().get();
    };

    const auto adder = [&](frmQuorvel &w, int entry, std::string name) {
        return add(
            std::move(name),
            [&w] {
                press(w, "CmdAppend");
                paint(w, w.control("TxtFunction"));
            },
            [&w, entry] {
                press(w, "cmdClear");
                SendMessageW(w.control("LstName"), LB_SETCURSEL, WPARAM(entry), 0);
                paint(w, w.control("TxtFunction"));
            });
    };
    Case *addFloor = adder(longWindow, 0, "floor: Add of a declaration of 55 characters, painted");
    rows.push_back({adder(longWindow, 1, "Add of a line of 64 KB, painted"), addFloor});
    rows.push_back({adder(longWindow, 2, "Add of a line of 1 MB, painted"), addFloor});
    rows.push_back({adder(hugeWindow, 0, "Add of a line of 16 MB (alone in its file), painted"), addFloor});

    const HWND find = longWindow.control("txtFind");
    const HWND pad = longWindow.control("TxtFunction");
    const auto key = [&](HWND control, wchar_t c) {
        SendMessageW(control, WM_CHAR, WPARAM(c), 1);
        paint(longWindow, control);
    };
    // A paste of text into an emptied control, painted.
    const auto pasting = [&](std::string name, HWND control, const std::wstring &text) {
        return add(
            std::move(name),
            [&, control] {
                SendMessageW(control, WM_PASTE, 0, 0);
                paint(longWindow, control);
            },
            [&, control] {
                SetWindowTextW(control, L"");
                setClipboard(text);
            });
    };
    const std::wstring tenMegabytes(10 << 20, L'x');
    Case *keyFloor = add("floor: a keystroke into the empty find box, painted", [&] { key(find, L'g'); },
                         [&] { SetWindowTextW(find, L""); });
    rows.push_back({pasting("paste of 10 MB into the find box, painted", find, tenMegabytes), keyFloor});
    rows.push_back({add("a keystroke after that paste, painted", [&] { key(find, L'g'); },
                        [&] {
                            SetWindowTextW(find, L"");
                            setClipboard(tenMegabytes);
                            SendMessageW(find, WM_PASTE, 0, 0);
                            paint(longWindow, find);
                        }),
                    keyFloor});

    const int typed = quick ? 1000 : 5000;
    // Typed faster than the pad keeps up: the keys wait in the queue, as they do behind
    // a busy window, and the pad paints once it has caught up.
    const auto typing = [&, typed](bool lines) {
        return [&, typed, lines] {
            for (int i = 1; i <= typed; ++i)
                PostMessageW(pad, WM_CHAR, WPARAM(lines && i % 100 == 0 ? L'\r' : L'w'), 1);
            paint(longWindow, pad);
        };
    };
    const auto emptyPad = [&] {
        SetWindowTextW(pad, L"");
        SetFocus(pad);
    };
    const std::string count = std::to_string(typed);
    Case *typeFloor = add("floor: " + count + " characters typed fast into the pad as lines of 100", typing(true), emptyPad);
    rows.push_back({add(count + " characters typed fast into the pad as one word", typing(false), emptyPad), typeFloor});
    // The same keys as the keyboard gives them: each pressed and let go through the input
    // queue, and its WM_CHAR made by TranslateMessage in the window's loop. Every key must
    // land: a pad short of them measured nothing.
    bool keysLost = false;
    const auto pressing = [&, typed](bool lines) {
        return [&, typed, lines] {
            std::vector<INPUT> keys;
            for (int i = 1; i <= typed; ++i) {
                const WORD vk = lines && i % 100 == 0 ? WORD(VK_RETURN) : WORD('W');
                for (const DWORD flags : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
                    INPUT input{};
                    input.type = INPUT_KEYBOARD;
                    input.ki.wVk = vk;
                    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
                    input.ki.dwFlags = flags;
                    keys.push_back(input);
                }
            }
            SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
            paint(longWindow, pad);
            keysLost = keysLost || GetWindowTextLengthW(pad) != typed + (lines ? typed / 100 : 0);
        };
    };
    const auto emptyActivePad = [&] {
        SetForegroundWindow(longWindow.handle());
        emptyPad();
    };
    Case *pressFloor = add("floor: " + count + " keys pressed fast in the pad as lines of 100", pressing(true), emptyActivePad);
    rows.push_back({add(count + " keys pressed fast in the pad as one word", pressing(false), emptyActivePad), pressFloor});
    Case *padKeyFloor = add("floor: a keystroke into the empty pad, painted", [&] { key(pad, L'w'); }, emptyPad);
    rows.push_back({add("a keystroke at the end of a word of 5000 characters in the pad, painted", [&] { key(pad, L'w'); },
                        [&] {
                            SetWindowTextW(pad, std::wstring(4999, L'w').c_str());
                            SendMessageW(pad, EM_SETSEL, 4999, 4999);
                            SetFocus(pad);
                            paint(longWindow, pad);
                        }),
                    padKeyFloor});

    // The full run pastes the most that one paste keeps (form::PadEntryLimit units, 8 MiB of
    // UTF-16): more would be cut, and the row would time the cut as well.
    std::wstring big;
    const std::wstring line = L"FUNCTION ulong GetSomethingW(ulong hWnd, ref string lpBuffer, long nSize) LIBRARY \"user32.dll\"\r\n";
    const std::size_t bigSize = quick ? std::size_t(1) << 20 : form::PadEntryLimit;
    while (big.size() + line.size() <= bigSize)
        big += line;
    std::wstring copiedOnce;
    const std::string bigName = quick ? "1 MB" : "4 Mi characters (the most one paste keeps)";
    Case *copyFloor = add("floor: one copy of " + bigName + " of text", [&] { copiedOnce.assign(big.data(), big.size()); },
                          [&] { std::wstring().swap(copiedOnce); });
    // Leaves the pad full for Copy, which then need not fill it again.
    rows.push_back({pasting("paste of " + bigName + " into the pad, painted", pad, big), copyFloor});
    rows.push_back({add("Copy of a pad of " + bigName, [&] { press(longWindow, "cmdCopy"); },
                        [&] {
                            // Filled again only after another row emptied it: filling
                            // takes a minute under Wine.
                            if (std::size_t(GetWindowTextLengthW(pad)) < big.size()) {
                                SetWindowTextW(pad, big.c_str());
                                paint(longWindow, pad);
                            }
                        }),
                    copyFloor});

    std::vector<Case *> order;
    for (const auto &[r, f] : rows) {
        if (std::find(order.begin(), order.end(), f) == order.end())
            order.push_back(f);
        order.push_back(r);
    }
    const int rounds = quick ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
        for (Case *c : order) {
            c->prepare();
            const double start = nowMs();
            c->run();
            c->samples.push_back(nowMs() - start);
        }
    }

    std::printf("== Long text under Wine, each row beside its floor (goal: 0.5 s each)\n");
    for (const auto &[r, f] : rows) {
        const double t = median(r->samples);
        std::printf("%10.2f ms  %s  (floor %.2f ms: %s; %.1f x)%s\n", t, r->name.c_str(), median(f->samples),
                    f->name.c_str() + 7, t / median(f->samples), t > 500 ? "  OVER 0.5 s" : "");
    }
    if (keysLost)
        std::printf("THE KEYS PRESSED DID NOT ALL REACH THE PAD: those rows measured nothing\n");
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
        std::printf("peak working set: %.0f MiB\n", double(memory.PeakWorkingSetSize) / (1 << 20));
    std::fflush(stdout);
    // The windows go without their warning boxes ever shown.
    ExitProcess(keysLost ? 1 : 0);
}
