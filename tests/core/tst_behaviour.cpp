// The window's behaviour without a window: the load and its warning, the search, and the
// pad commands, through the same cases the Qt and Win32 window tests drive by hand.
#include "temporaryfolder.h"
#include "testtext.h"
#include "windowcases.h"

#include <window/behaviour.h>
#include <window/form.h>
#include <window/texts.h>

#include <type_traits>

namespace {

// A behaviour loaded from a catalogue written for the test.
struct Loaded
{
    // The body runs after both members are built, so it can write the file into folder and load it
    // into behaviour at once. The folder stays a member so that a test can still ask for its path.
    explicit Loaded(const std::string &catalogue) { behaviour.apiLoad(folder.write("32bitapi.txt", catalogue).native()); }
    TemporaryFolder folder;
    form::Behaviour behaviour;
};

// The pad's text after typing, as an EDIT or a QPlainTextEdit holds it: Enter is CR LF.
std::u16string typedIntoPad(std::u16string_view typed)
{
    // For example "a\nb", three units, becomes "a\r\nb", four units.
    std::u16string pad;
    for (const char16_t c : typed) {
        if (c == u'\n')
            pad += cases::CRLF;
        else
            pad += c;
    }
    return pad;
}

} // namespace

TEST_CASE("the catalogue beside the executable")
{
    const platform::NativePath file = form::Behaviour::catalogueFile();
    const platform::NativePath directory = platform::executableDirectory();
    // With an empty directory the expected path below would begin at the separator, so the test
    // stops here instead.
    REQUIRE(!directory.empty());
    CHECK(file == directory + platform::PathSeparator.data() + platform::nativeName(u"32bitapi.txt"));
}

TEST_CASE("start state: every name in file order, slot k + 1 behind entry k, no problem")
{
    Loaded l(cases::startCatalogue);
    const std::vector<std::u16string_view> &names = l.behaviour.names();
    // The names are views, so they are copied into strings to be compared with the expected list.
    CHECK(std::vector<std::u16string>(names.begin(), names.end()) == cases::startNames);
    // Entries count from 0 and slots from 1, so the first name belongs to slot 1.
    CHECK(l.behaviour.table().slot(1) == u"FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"");
    CHECK(l.behaviour.table().slot(3).empty());
    CHECK(l.behaviour.loadProblems().empty());
    // The answer is whether there is a warning to show, so it is false even at the first show when
    // the load had no problem.
    CHECK(!l.behaviour.windowShown());
}

TEST_CASE("a problem with the catalogue waits for the window's first show")
{
    for (const cases::LoadProblemCase &c : cases::loadProblemCases) {
        INFO(c.what);
        TemporaryFolder folder;
        // The unreadable case is a path in the new folder at which no file was written.
        const platform::NativePath path =
            (c.readable ? folder.write("big.txt", c.catalogue) : folder.path() / "absent.txt").native();
        form::Behaviour behaviour;
        behaviour.apiLoad(path);
        CHECK(int(behaviour.names().size()) == c.entries);
        CHECK(behaviour.loadProblems().find(c.mentions) != std::u16string::npos);
        CHECK(behaviour.loadProblems().find(platform::displayPath(path)) != std::u16string::npos);
        const std::u16string hint = form::placeHint(platform::displayPath(platform::executableDirectory()));
        // Comparing the two booleans checks both directions: the hint must be there when the case
        // says so, and must be absent otherwise.
        CHECK((behaviour.loadProblems().find(hint) != std::u16string::npos) == c.saysWhereItGoes);
        // The call changes the state: the first one reports the waiting warning and uses it up.
        // The two checks therefore depend on their order.
        CHECK(behaviour.windowShown());
        CHECK(!behaviour.windowShown()); // once only
    }
}

TEST_CASE("the find text selects the first name that begins with it, or leaves the selection")
{
    Loaded l(cases::findCatalogue);
    for (const cases::FindCase &c : cases::findCases) {
        INFO(c.what);
        // Stands for the list's selection. It lives outside the lambda because a text that matches
        // nothing leaves the earlier selection in place.
        int selected = -1;
        std::u16string text;
        const auto change = [&] {
            // find gives a negative row when no name begins with the text.
            const int row = l.behaviour.find(text);
            if (row >= 0)
                selected = row;
        };
        // The search runs after each letter, so a selection made by a shorter text can outlast a
        // longer one that matches nothing.
        for (const char16_t letter : c.typed) {
            text += letter;
            change();
        }
        if (!c.pasted.empty()) {
            const std::size_t limit = std::size_t(l.behaviour.findLimit());
            // Only the room left in the box is offered to the paste. The min keeps the unsigned
            // subtraction from wrapping: with a limit of 15, a text of 4 leaves 11 and a text of
            // 20 leaves 0.
            text += form::findLine(c.pasted, limit - std::min(limit, text.size()));
            change();
        }
        for (int i = 0; i < c.backspaces; ++i) {
            // pop_back needs a text that is not empty, so a case may not ask for more backspaces
            // than it has characters.
            text.pop_back();
            change();
        }
        CHECK(selected == c.selected);
    }
}

TEST_CASE("Add appends the whole line of slot k + 1, after an empty line unless the pad is empty")
{
    Loaded l(cases::padCatalogue);
    for (const cases::AddCase &c : cases::addCases) {
        INFO(c.what);
        std::u16string pad = typedIntoPad(c.typed);
        for (const int row : c.rows) {
            // The second argument tells add whether to leave out the empty line in front. It is
            // worked out anew for each row, since the first line added makes the pad non-empty.
            if (const std::optional<std::u16string> added = l.behaviour.add(row, pad.empty()))
                pad += *added;
        }
        CHECK(pad == c.copied); // Copy hands on the pad as it is
    }
    // A row without an entry gives no value at all, which the loop above takes as nothing to
    // append.
    CHECK(!l.behaviour.add(5, false)); // past the last entry
}

TEST_CASE("Copy hands on the whole pad as typed")
{
    // Only the helper's treatment of Enter is compared with the case here; no Behaviour takes
    // part.
    CHECK(typedIntoPad(cases::copyCase.typed) == cases::copyCase.copied);
}

TEST_CASE("characters no control can carry are replaced, and an overlong line cut, alike on every build, and said")
{
    Loaded l(cases::fittedCatalogue());
    // The loop pairs case k with entry k, so a differing count would compare the wrong lines or
    // run past the entries.
    REQUIRE(l.behaviour.names().size() == cases::fittedCases.size());
    for (std::size_t k = 0; k < cases::fittedCases.size(); ++k) {
        const cases::FittedCase &c = cases::fittedCases[k];
        INFO(c.what);
        // Passing true, as for an empty pad, leaves out the empty line in front, so the result can
        // be compared with the expected line directly.
        const std::optional<std::u16string> added = l.behaviour.add(int(k), true);
        REQUIRE(added);
        CHECK(*added == c.copied);
    }
    // The load's problems are one text that can hold several warnings, so each is searched for and
    // not compared whole.
    for (const std::u16string &warning : cases::fittedWarnings)
        CHECK(l.behaviour.loadProblems().find(warning) != std::u16string::npos);
    CHECK(l.behaviour.loadProblems().find(platform::displayPath(l.folder.path() / "32bitapi.txt")) != std::u16string::npos);
}

TEST_CASE("a paste into the pad: line breaks as CR LF, uncarried characters replaced and said")
{
    for (const cases::PasteCase &c : cases::pasteCases) {
        INFO(c.what);
        const form::Entry p = form::enter(form::Box::Pad, form::Way::KeyboardPaste, c.clipboard);
        CHECK(p.text == c.copied);
        // A warning must be present exactly when the case expects one, so a needless warning fails
        // as well.
        CHECK(p.warning.empty() == !c.warned);
    }
    // A NUL, which only Qt's clipboard can bring, goes the same way; the warning counts.
    const form::Entry nul = form::enter(form::Box::Pad, form::Way::KeyboardPaste, std::u16string(u"a\0b\u2028", 4));
    // The explicit length of 4 takes in a, NUL, b and U+2028; without it the string would end
    // before the NUL. Two of the four are replaced, which is the count the warning must carry.
    CHECK(nul.text == u"a\uFFFDb\uFFFD");
    CHECK(nul.warning == form::replacedWarning(form::Way::KeyboardPaste, 2));
    CHECK(nul.warning.find(u"有 2 个") != std::u16string::npos);
    // A count of zero gives no warning text.
    CHECK(form::replacedWarning(form::Way::KeyboardPaste, 0).empty());
}

TEST_CASE("the find box takes one character more than the longest name, and at least one")
{
    // The longest name has 14 characters, so the limit is 15.
    CHECK(Loaded(cases::findCatalogue).behaviour.findLimit() == int(std::u16string_view(u"GetWindowTextW").size()) + 1);
    // With no names the longest length is 0, and the one character more still leaves a box that
    // accepts typing.
    CHECK(Loaded("").behaviour.findLimit() == 1);
    CHECK(Loaded("\r\n").behaviour.findLimit() == 1);
    // An overlong line's name is cut with it.
    CHECK(Loaded(cases::utf8(cases::longLine)).behaviour.findLimit() == 4096 - 15 + 1);
}

TEST_CASE("a behaviour is neither copied nor moved, since its names point into its own table")
{
    // These are checked when the file is compiled, so a breach stops the build. The views in a
    // copied object would still point into the source's table and dangle once that object was
    // gone.
    static_assert(!std::is_copy_constructible_v<form::Behaviour> && !std::is_copy_assignable_v<form::Behaviour>);
    static_assert(!std::is_move_constructible_v<form::Behaviour> && !std::is_move_assignable_v<form::Behaviour>);
}

TEST_CASE("a load starts clean: nothing of an earlier load stays, its problems included")
{
    TemporaryFolder folder;
    const platform::NativePath absent = (folder.path() / "absent.txt").native();
    const platform::NativePath start = folder.write("start.txt", cases::startCatalogue).native();
    const platform::NativePath shorter = folder.write("short.txt", "FUNCTION long Beep(ulong a) LIBRARY \"kernel32.dll\"\r\n").native();
    form::Behaviour behaviour;
    behaviour.apiLoad(absent);
    // Kept as a copy, because the next load replaces the text in the behaviour.
    const std::u16string once = behaviour.loadProblems();
    REQUIRE(!once.empty());
    behaviour.apiLoad(absent);
    // Equality, and not a mere search, is what shows that the second failure was not appended to
    // the first.
    CHECK(behaviour.loadProblems() == once);

    behaviour.apiLoad(start);
    CHECK(behaviour.loadProblems().empty());
    // More than two entries means that slot 2 was filled, so finding it empty after the shorter
    // load proves that it was cleared.
    REQUIRE(behaviour.names().size() > 2);
    behaviour.apiLoad(shorter);
    CHECK(behaviour.loadProblems().empty());
    CHECK(std::vector<std::u16string>(behaviour.names().begin(), behaviour.names().end()) == std::vector<std::u16string>{u"Beep"});
    CHECK(behaviour.table().slot(2).empty());
    // "Beep" has 4 characters, so the limit follows the new, shorter names: 4 + 1.
    CHECK(behaviour.findLimit() == 5);
}

TEST_CASE("a window opens centred on the work area, or at its corner along a side it does not fit")
{
    for (const cases::OpeningCase &c : cases::openingCases) {
        INFO(c.what);
        const int width = form::pixels(form::ClientWidth, c.dpi);
        const int height = form::pixels(form::ClientHeight, c.dpi);
        // Neither corner coordinate is zero, so an origin worked out without adding the area's
        // left or top would show.
        const form::PixelRect area{7, 30, c.width, c.height - 30}; // a task bar at the top
        const auto [left, top] = form::frameOrigin(area, width, height);
        // For example a window 400 wide in an area 1000 wide opens at 7 + 300 = 307, and one 1200
        // wide opens at 7. Each side is decided by itself, so a window can be centred across and
        // still start at the top.
        CHECK(left == (width > area.width ? area.left : area.left + (area.width - width) / 2));
        CHECK(top == (height > area.height ? area.top : area.top + (area.height - height) / 2));
    }
}

TEST_CASE("a catalogue that is there but will not open says what to mend, not where it goes")
{
    const std::u16string folder = u"/where/the/program/is";
    const std::u16string whereItGoes = form::placeHint(folder);
    // Builds the result a failed open would leave, so each failure can be tried without bringing
    // it about on the disk.
    const auto failed = [](catalogue::OpenProblem problem, unsigned long code, std::u16string_view reason) {
        catalogue::DeclarationLines file;
        file.stop = catalogue::DeclarationLines::Stop::Failed;
        file.problem = problem;
        file.code = code;
        file.reason = reason;
        return file;
    };
    using catalogue::OpenProblem;
    struct Row
    {
        const char *what;
        catalogue::DeclarationLines file;
        // A part of the warning, not the whole of it. Two rows can therefore share one failure and
        // look for different sentences, such as the cause and the cure.
        std::u16string_view says;
        bool saysWhereItGoes;
    };
    // On Windows the unreadable and the missing file differ only in the system's code and reason,
    // while elsewhere each has its own OpenProblem value. That is why these rows come in two sets.
    const Row rows[] = {
        {"a link to nothing", failed(OpenProblem::DanglingLink, 0, u""), u"这是一个符号链接，但它指向的文件不存在", false},
        {"a link to nothing, mended", failed(OpenProblem::DanglingLink, 0, u""), u"请修复这个符号链接", false},
#ifdef _WIN32
        {"a file the user may not read", failed(OpenProblem::System, 5, u"拒绝访问。"), u"有权读取这个文件", false},
        {"a missing file", failed(OpenProblem::System, 2, u"系统找不到指定的文件。"), u"系统找不到指定的文件", true},
#else
        {"a file the user may not read", failed(OpenProblem::NoPermission, 0, u""), u"有权读取这个文件", false},
        {"a missing file", failed(OpenProblem::NotFound, 0, u""), u"找不到这个文件", true},
#endif
        {"a program folder the system cut", failed(OpenProblem::PathTooLong, 0, form::ProgramFolderTooLong),
         form::ProgramFolderTooLong, false},
        {"a program folder the system cut, moved", failed(OpenProblem::PathTooLong, 0, form::ProgramFolderTooLong),
         u"移到路径较短的文件夹中", false},
        {"a folder the system did not say", failed(OpenProblem::System, 0, form::UnknownProgramFolder),
         form::UnknownProgramFolder, true},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        // The catalogue's path and the program's folder are plain text here; the file's state
        // comes from the row alone.
        const std::u16string warning = form::loadWarning(u"/where/the/program/is/32bitapi.txt", row.file, folder);
        CHECK(warning.find(row.says) != std::u16string::npos);
        CHECK((warning.find(whereItGoes) != std::u16string::npos) == row.saysWhereItGoes);
    }
}

#ifndef _WIN32

#include "deepfolder.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/wait.h>

namespace {

// What startupfolder says when started from folder, by a path relative to it, as a
// program nested past PATH_MAX can only be started.
std::string startedIn(int folder, bool removeSelf)
{
    // The child's standard output is led into this pipe: out[0] is the end read here, out[1] the
    // end the child writes to.
    int out[2];
    REQUIRE(::pipe(out) == 0);
    const pid_t child = ::fork();
    REQUIRE(child >= 0);
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // The folder is entered through its descriptor, since a path longer than PATH_MAX cannot
        // be given to chdir. Without removeSelf the argument is null, which ends the list early,
        // so the program gets no option. If either call fails, the child leaves with 127 and the
        // exit status check below fails. _exit skips the exit handlers and buffered output
        // inherited from the test.
        if (::fchdir(folder) == 0)
            ::execl("./startupfolder", "./startupfolder", removeSelf ? "--remove-self" : nullptr, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // Reading ends only when no write end is open, which is why the parent closed its own first.
    // It comes before waitpid because a child that fills the pipe would block, and the two would
    // wait for each other.
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status means something only if the child ended by itself and not by a signal.
    CHECK(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 0);
    return said;
}

// The started program prints its messages as UTF-8, so the UTF-16 texts are converted before they
// are searched for.
std::string utf8(std::u16string_view text) { return textrules::encodeUtf8(text); }

} // namespace

TEST_CASE("a program nested past PATH_MAX finds its folder and its catalogue, or says the system cut the path")
{
    std::ifstream program(QUORVEL_STARTUP_FOLDER, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>()};
    // A program file that could not be opened also gives no bytes, so this covers both cases.
    REQUIRE(!bytes.empty());

    DeepFolder deep;
    // In a shorter folder the system could give the path as usual, and the test would pass without
    // trying the long one.
    REQUIRE(deep.path().size() > PATH_MAX);
    // The copy needs the execute permission, or the child could not start it.
    REQUIRE(deep.write("startupfolder", bytes, 0755));
    REQUIRE(deep.write("32bitapi.txt", cases::startCatalogue));
    // The four parts follow the program's output: folder, "said", number of names, and then
    // nothing, as the load has no problem to tell.
    const std::string found = deep.path() + "\nsaid\n" + std::to_string(cases::startNames.size()) + "\n";
    // This run must come first, because the next one deletes the copied program.
    CHECK(startedIn(deep.innermost(), false) == found);

    // A program whose file is gone leaves only a path marked deleted, which names nothing.
    const std::string cut = startedIn(deep.innermost(), true);
    // It begins with a line break because the folder's line is empty when the path was cut. No
    // catalogue is found then, hence 0 names.
    const std::string cutHead = "\ntoo long\n0\n";
    CHECK(cut.substr(0, cutHead.size()) == cutHead);
    CHECK(cut.find(utf8(form::ProgramFolderTooLong)) != std::string::npos);
    CHECK(cut.find(utf8(u"移到路径较短的文件夹中")) != std::string::npos);
    // A cut path and an unknown folder are told apart, so only the first message may appear.
    CHECK(cut.find(utf8(form::UnknownProgramFolder)) == std::string::npos);
}

TEST_CASE("a catalogue that is a link to nothing, or that the user may not read, is told so")
{
    TemporaryFolder folder;
    // A relative target is resolved from the link's own folder, where no absent.txt is created, so
    // the link itself exists and its target does not.
    std::filesystem::create_symlink("absent.txt", folder.path() / "32bitapi.txt");
    form::Behaviour dangling;
    dangling.apiLoad((folder.path() / "32bitapi.txt").native());
    CHECK(dangling.loadProblems().find(u"这是一个符号链接，但它指向的文件不存在") != std::u16string::npos);
    // The file is already in its place as a link, so the advice on where to put it must not
    // appear.
    CHECK(dangling.loadProblems().find(u"请把 32bitapi.txt 放在") == std::u16string::npos);

    // Permission bits do not stop root from reading, so the file would load and the checks below
    // would fail. The link part stands before this return and is run for every user.
    if (::geteuid() == 0) {
        MESSAGE("skipped: a file without read permission, which root reads anyway");
        return;
    }
    const std::filesystem::path locked = folder.write("locked.txt", "FUNCTION long A()\r\n");
    // Takes away every permission bit, the owner's included, so opening fails although the file
    // exists.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    form::Behaviour unreadable;
    unreadable.apiLoad(locked.native());
    CHECK(unreadable.loadProblems().find(u"有权读取这个文件") != std::u16string::npos);
    CHECK(unreadable.loadProblems().find(u"请把 32bitapi.txt 放在") == std::u16string::npos);
}

#endif
