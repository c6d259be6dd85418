// Starts Windows programs one after another from inside the same Wine prefix and reports,
// for each start, how long it took from CreateProcessW until the program's top-level
// window was visible, and the program's peak working set once it has settled.
//
// Usage: startup_probe <rounds> <program.exe> <floor.exe> [<other.exe>...]
// Prints one line a round: "<ms> <peak KiB>" for each program, in the order given. The
// first two take turns at starting first, so that neither always gets the warmer caches;
// any others follow them. One unrecorded start of each comes before the first round:
// the first process of a fresh prefix reads fonts and DLLs from disk that the rest find
// in memory.
//
// Measuring from in here rather than from the host leaves out what only the host's side
// of a start costs (the wine launcher script and its checks, which vary by tens of
// milliseconds), while every cost of the new process itself, Wine's loader included, is
// still counted. A window becomes visible in the same ShowWindow call in which Wine's X11
// driver maps it: checked against the X server's MapNotify (Wine's performance counter is
// the host's CLOCK_MONOTONIC_RAW), the two moments lie within a millisecond of each other,
// the step of the polling. The peak working set is what Wine reads from the process's
// VmHWM, the figure bench/run.sh gives on Linux.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Start
{
    double milliseconds = 0;
    unsigned long peakKiB = 0;
};

struct Search
{
    DWORD processId;
    HWND found;
};

BOOL CALLBACK noteShownWindow(HWND window, LPARAM lParam)
{
    auto *search = reinterpret_cast<Search *>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

double millisecondsSince(const LARGE_INTEGER &begin)
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - begin.QuadPart) * 1000.0 / double(frequency);
}

bool startOnce(const std::wstring &program, Start &result)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER begin;
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "startup_probe: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return false;
    }
    CloseHandle(process.hThread);

    // Polled every millisecond; the wait in between also notices a program that ends.
    Search search{process.dwProcessId, nullptr};
    bool ended = false;
    while (!search.found && !ended) {
        EnumWindows(noteShownWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            break;
        ended = WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0;
        if (millisecondsSince(begin) > 20000)
            break;
    }
    result.milliseconds = millisecondsSince(begin);
    if (!search.found) {
        std::fprintf(stderr, "startup_probe: %ls %s\n", program.c_str(),
                     ended ? "ended without showing a window" : "showed no window within 20 s");
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        return false;
    }

    // Let it settle (first paint, the rest of start-up) before reading its peak.
    Sleep(300);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool read = GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
    result.peakKiB = read ? static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024) : 0;

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "startup_probe: %ls did not close; ended\n", program.c_str());
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hProcess);
    if (!read) {
        std::fprintf(stderr, "startup_probe: no memory counters for %ls (error %lu)\n", program.c_str(), GetLastError());
        return false;
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    const int rounds = argc >= 4 ? _wtoi(argv[1]) : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: startup_probe <rounds> <program.exe> <floor.exe> [<other.exe>...]\n");
        return 2;
    }
    const std::vector<std::wstring> programs(argv + 2, argv + argc);

    Start start;
    for (const std::wstring &program : programs) {
        if (!startOnce(program, start))
            return 1;
    }
    std::vector<Start> round(programs.size());
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::size_t> order;
        order.push_back(r % 2 ? 1 : 0);
        order.push_back(r % 2 ? 0 : 1);
        for (std::size_t i = 2; i < programs.size(); ++i)
            order.push_back(i);
        for (const std::size_t i : order) {
            if (!startOnce(programs[i], round[i]))
                return 1;
        }
        for (std::size_t i = 0; i < round.size(); ++i)
            std::printf("%s%.1f %lu", i ? " " : "", round[i].milliseconds, round[i].peakKiB);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
