// The window as it opens, under Wine: every name listed, the catalogue it looks for, a name
// too long to draw, and a problem with the catalogue shown once the window is up.
#include "windowfixture.h"

TEST_CASE("start state: every name listed in file order, none selected, focus in the find box")
{
    WindowFixture f(cases::startCatalogue);
    f.showAndActivate();
    CHECK(GetFocus() == f.find);
    CHECK(f.count() == int(cases::startNames.size()));
    CHECK(f.selectedRow() == LB_ERR);
    for (std::size_t i = 0; i < cases::startNames.size(); ++i)
        CHECK(f.entry(int(i)) == wide(cases::startNames[i]));
    CHECK(f.padText().empty());
    CHECK(WindowFixture::text(f.find).empty());
    CHECK(f.window->loadProblems().empty());
}

TEST_CASE("the catalogue beside the executable")
{
    // 32768 characters is room for the longest path Windows gives. GetModuleFileNameW returns the
    // length without the terminator, so the resize leaves the path alone.
    std::wstring exe(32768, L'\0');
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
    // The cut drops the last backslash as well, so it is put back: C:\t\a.exe gives
    // C:\t\32bitapi.txt.
    const std::wstring expected = exe.substr(0, exe.find_last_of(L'\\')) + L"\\32bitapi.txt";
    CHECK(frmQuorvel::catalogueFile() == expected);
}

TEST_CASE("a name too long to lay out is drawn cut with an ellipsis, and Add takes it whole")
{
    // Longer than the list draws, within what the table keeps.
    const std::wstring longName(3000, L'N');
    const std::wstring line = L"FUNCTION long " + longName + L"(long a)";
    // The long line is written first, which makes its name row 0.
    WindowFixture f(toUtf8(line) + "\r\n" + fixture);
    f.showAndActivate();
    // This holds only while ShownNameLimit is below the 3000 letters of the name.
    CHECK(f.entry(0) == std::wstring(form::ShownNameLimit, L'N') + L"\x2026");
    f.type(L"nnn");
    CHECK(f.selectedRow() == 0);
    f.click(f.add);
    CHECK(f.padText() == line);
}

TEST_CASE("a problem with the catalogue is shown in a message box once the window is up")
{
    for (const cases::LoadProblemCase &row : cases::loadProblemCases) {
        INFO(row.what);
        TemporaryFolder folder;
        const std::wstring path = (row.readable ? folder.write("big.txt", row.catalogue) : folder.path() / "absent.txt").native();
        WindowFixture f("");
        // Replaces the window the constructor opened on an empty catalogue, so the handle to watch
        // has to be taken after this.
        f.open(path);
        CHECK(f.window->loadProblems().find(row.mentions) != std::u16string::npos);
        BoxWatch watch{f.window->handle(), {}, {}};
        pump(f.window.get());
        CHECK(!watch.found); // not before the window is up

        // The box runs its own message loop inside this thread, so another thread has to find it
        // and press OK. It starts before show so that it is already looking when the box comes.
        const HANDLE thread = CreateThread(nullptr, 0, watchForMessageBox, &watch, 0, nullptr);
        REQUIRE(thread);
        f.window->show();
        // WAIT_OBJECT_0 + 1 means a message is waiting, WAIT_OBJECT_0 that the watching thread has
        // ended. Pumping with no quiet time returns to this wait as soon as the queue is empty.
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            pump(f.window.get(), 0);
        CloseHandle(thread);
        REQUIRE(watch.found);
        CHECK(watch.caption == L"Quorvel For PowerBuilder");
        CHECK(watch.text.find(wide(row.mentions)) != std::wstring::npos);
        CHECK(watch.text.find(path) != std::wstring::npos);
        const std::u16string hint = form::placeHint(platform::displayPath(platform::executableDirectory()));
        // Comparing the two truth values checks both ways: the hint must be there for the rows
        // that expect it and absent for the others.
        CHECK((watch.text.find(wide(hint)) != std::wstring::npos) == row.saysWhereItGoes);
        CHECK(f.count() == row.entries);
        pump(f.window.get());
        CHECK(IsWindowVisible(f.window->handle()));
    }
}

TEST_CASE("the title bar is inside the work area, the window centred when it fits and at the corner when not")
{
    WindowFixture f(fixture);
    f.showAndActivate();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(f.window->handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &area = monitor.rcWork;
    RECT frame{};
    GetWindowRect(f.window->handle(), &frame);
    INFO("frame ", frame.left, ",", frame.top, " to ", frame.right, ",", frame.bottom, " on ", area.left, ",", area.top,
         " to ", area.right, ",", area.bottom);
    const auto fits = [](LONG from, LONG to, LONG areaFrom, LONG areaTo) {
        return to - from <= areaTo - areaFrom;
    };
    // Left and top are checked even for a window larger than the work area, which may run over
    // only on the right and bottom.
    CHECK(frame.left >= area.left);
    CHECK(frame.top >= area.top);
    // Each axis is judged by itself. One pixel is allowed for halving: a frame from 361 to 662 in
    // an area from 0 to 1024 has its centre at 511, against 512.
    if (fits(frame.left, frame.right, area.left, area.right))
        CHECK(std::abs((frame.left + frame.right) / 2 - (area.left + area.right) / 2) <= 1);
    else
        CHECK(frame.left == area.left);
    if (fits(frame.top, frame.bottom, area.top, area.bottom))
        CHECK(std::abs((frame.top + frame.bottom) / 2 - (area.top + area.bottom) / 2) <= 1);
    else
        CHECK(frame.top == area.top);
}
