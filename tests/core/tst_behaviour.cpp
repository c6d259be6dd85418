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
    // Members are built in the order declared, so the folder exists before the behaviour, and both
    // before the load runs here. The folder also outlives the behaviour.
    explicit Loaded(const std::string &catalogue) { behaviour.apiLoad(folder.write("32bitapi.txt", catalogue).native()); }
    TemporaryFolder folder;
    form::Behaviour behaviour;
};

// The pad's text after typing, as an EDIT or a QPlainTextEdit holds it: Enter is CR LF.
std::u16string typedIntoPad(std::u16string_view typed)
{
    std::u16string pad;
    // Goes by UTF-16 unit, so surrogate pairs pass through unchanged.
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
    // An empty directory would make the expected path below start with the separator, so the test
    // stops here.
    REQUIRE(!directory.empty());
    CHECK(file == directory + platform::PathSeparator.data() + platform::nativeName(u"32bitapi.txt"));
}

TEST_CASE("start state: every name in file order, slot k + 1 behind entry k, no problem")
{
    Loaded l(cases::startCatalogue);
    const std::vector<std::u16string_view> &names = l.behaviour.names();
    // The names are views, so they are copied into strings to compare with the expected list.
    CHECK(std::vector<std::u16string>(names.begin(), names.end()) == cases::startNames);
    CHECK(l.behaviour.table().slot(1) == u"FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"");
    // The start catalogue has more than two entries, so slot 3 belongs to entry 2: an entry can
    // have an empty line behind it and still keep its place.
    CHECK(l.behaviour.table().slot(3).empty());
    CHECK(l.behaviour.loadProblems().empty());
    CHECK(!l.behaviour.windowShown());
}

TEST_CASE("a problem with the catalogue waits for the window's first show")
{
    for (const cases::LoadProblemCase &c : cases::loadProblemCases) {
        INFO(c.what);
        TemporaryFolder folder;
        const platform::NativePath path =
            (c.readable ? folder.write("big.txt", c.catalogue) : folder.path() / "absent.txt").native();
        form::Behaviour behaviour;
        behaviour.apiLoad(path);
        CHECK(int(behaviour.names().size()) == c.entries);
        CHECK(behaviour.loadProblems().find(c.mentions) != std::u16string::npos);
        CHECK(behaviour.loadProblems().find(platform::displayPath(path)) != std::u16string::npos);
        const std::u16string hint = form::placeHint(platform::displayPath(platform::executableDirectory()));
        // Compares two truth values, so the hint must be there when the case says so and absent
        // when it does not.
        CHECK((behaviour.loadProblems().find(hint) != std::u16string::npos) == c.saysWhereItGoes);
        // The call changes state: the first one reports the waiting problem and uses it up, so
        // these two lines cannot change places.
        CHECK(behaviour.windowShown());
        CHECK(!behaviour.windowShown()); // once only
    }
}

TEST_CASE("the find text selects the first name that begins with it, or leaves the selection")
{
    Loaded l(cases::findCatalogue);
    for (const cases::FindCase &c : cases::findCases) {
        INFO(c.what);
        int selected = -1;
        std::u16string text;
        // Runs after each key, as a change of the box would. A negative row leaves the selection
        // alone: if "ab" finds row 2 and "abx" finds nothing, row 2 stays selected.
        const auto change = [&] {
            const int row = l.behaviour.find(text);
            if (row >= 0)
                selected = row;
        };
        for (const char16_t letter : c.typed) {
            text += letter;
            change();
        }
        for (int i = 0; i < c.backspaces; ++i) {
            // A case may not ask for more backspaces than it has letters, since pop_back() on an
            // empty string is undefined. Deleting the last letter searches for the empty text.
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
            // Whether the pad is empty is asked anew for each row, so on an untouched pad the
            // first line goes in alone and the next after an empty line. A row that gives nothing
            // leaves the pad as it was.
            if (const std::optional<std::u16string> added = l.behaviour.add(row, pad.empty()))
                pad += *added;
        }
        CHECK(pad == c.copied); // Copy hands on the pad as it is
    }
    CHECK(!l.behaviour.add(5, false)); // past the last entry
}

TEST_CASE("Copy hands on the whole pad as typed")
{
    CHECK(typedIntoPad(cases::copyCase.typed) == cases::copyCase.copied);
}

TEST_CASE("characters no control can carry are replaced, and an overlong line cut, alike on every build, and said")
{
    Loaded l(cases::fittedCatalogue());
    // Case k is read from entry k below, so the counts must match before the loop starts.
    REQUIRE(l.behaviour.names().size() == cases::fittedCases.size());
    for (std::size_t k = 0; k < cases::fittedCases.size(); ++k) {
        const cases::FittedCase &c = cases::fittedCases[k];
        INFO(c.what);
        // Passing true stands for an empty pad, so the result is the line alone, without an empty
        // line before it.
        const std::optional<std::u16string> added = l.behaviour.add(int(k), true);
        REQUIRE(added);
        CHECK(*added == c.copied);
    }
    // All the warnings come from the single load above and must stand together in one text.
    for (const std::u16string &warning : cases::fittedWarnings)
        CHECK(l.behaviour.loadProblems().find(warning) != std::u16string::npos);
    CHECK(l.behaviour.loadProblems().find(platform::displayPath(l.folder.path() / "32bitapi.txt")) != std::u16string::npos);
}

TEST_CASE("a paste into the pad: line breaks as CR LF, uncarried characters replaced and said")
{
    for (const cases::PasteCase &c : cases::pasteCases) {
        INFO(c.what);
        const form::Behaviour::Paste p = form::Behaviour::pasted(c.clipboard);
        CHECK(p.text == c.copied);
        // A warning appears exactly when the case expects one; an unneeded one fails as well.
        CHECK(p.warning.empty() == !c.warned);
    }
    // A NUL, which only Qt's clipboard can bring, goes the same way; the warning counts.
    const form::Behaviour::Paste nul = form::Behaviour::pasted(std::u16string(u"a\0b\u2028", 4));
    // The length 4 given above keeps the NUL and what follows; without it the string would end
    // after "a". U+2028 is replaced rather than turned into CR LF, which makes two replacements.
    CHECK(nul.text == u"a\uFFFDb\uFFFD");
    CHECK(nul.warning == form::pasteWarning(2));
    CHECK(nul.warning.find(u"有 2 个") != std::u16string::npos);
    CHECK(form::pasteWarning(0).empty());
}

TEST_CASE("the find box takes one character more than the longest name, and at least one")
{
    // GetWindowTextW has 14 characters, so the limit is 15.
    CHECK(Loaded(cases::findCatalogue).behaviour.findLimit() == int(std::u16string_view(u"GetWindowTextW").size()) + 1);
    CHECK(Loaded("").behaviour.findLimit() == 1);
    // One empty line adds a name of length 0, which gives the same limit as no line at all.
    CHECK(Loaded("\r\n").behaviour.findLimit() == 1);
    // An overlong line's name is cut with it.
    CHECK(Loaded(cases::utf8(cases::longLine)).behaviour.findLimit() == 4096 - 15 + 1);
}

TEST_CASE("a behaviour is neither copied nor moved, since its names point into its own table")
{
    // Checked when the test is compiled, so making the class copyable or movable stops the build.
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
    // Kept as a string of its own, so that the second load is compared with the text of the first.
    // Problems that piled up would make the second text longer.
    const std::u16string once = behaviour.loadProblems();
    REQUIRE(!once.empty());
    behaviour.apiLoad(absent);
    CHECK(behaviour.loadProblems() == once);

    behaviour.apiLoad(start);
    CHECK(behaviour.loadProblems().empty());
    // The next catalogue has one line, so only a longer one before it can show leftovers: slot 2
    // must be empty afterwards.
    REQUIRE(behaviour.names().size() > 2);
    behaviour.apiLoad(shorter);
    CHECK(behaviour.loadProblems().empty());
    CHECK(std::vector<std::u16string>(behaviour.names().begin(), behaviour.names().end()) == std::vector<std::u16string>{u"Beep"});
    CHECK(behaviour.table().slot(2).empty());
    // Beep has 4 characters, plus one; a larger limit would come from the longer names loaded
    // before.
    CHECK(behaviour.findLimit() == 5);
}
