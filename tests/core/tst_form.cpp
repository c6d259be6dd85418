/*
 * Checks the window's layout tables and the texts built around the declaration file by calling the
 * form functions directly. The layout tests walk the constant tables and look the same controls up
 * by name, so table, lookup and focus order have to agree. The file tests fill in result records
 * by hand, or get them from readCatalogue and fitToControls, and compare the Chinese warnings
 * mostly as whole strings, so a changed word, number or message order fails a row. The test cases
 * share no state and can run in any order.
 */
#include "testtext.h"

#include <window/form.h>
#include <window/load.h>
#include <window/texts.h>

#include <set>
#include <string>

TEST_CASE("the window's size in pixels")
{
    // With no second argument the scale is 96 dots per inch: the width doubles from 505 to 1010
    // when 192 is passed.
    CHECK(form::pixels(form::ClientWidth) == 505);
    CHECK(form::pixels(form::ClientHeight) == 346);
    // One and a half times 505 is 757.5, so this value also pins which way the fraction goes.
    CHECK(form::pixels(form::ClientWidth, 144) == 757);
    CHECK(form::pixels(form::ClientHeight, 144) == 519);
    CHECK(form::pixels(form::ClientWidth, 192) == 1010);
    // Layout units are 1440 to the inch, so one inch at 120 dots per inch has to be 120 pixels.
    CHECK(form::pixels(1440, 120) == 120);
}

TEST_CASE("every control has its own name and place in the tab order")
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < form::Controls.size(); ++i) {
        const form::Control &c = form::Controls[i];
        INFO(std::string(c.name));
        // insert() reports false for a name already in the set, which is how a duplicate shows.
        CHECK(names.insert(c.name).second);
        // The array's order is the tab order, so moving an entry means renumbering its neighbours.
        CHECK(c.tabIndex == int(i));
        // Addresses are compared, not values: the lookup must return the table's own element, and
        // a second control of the same name would fail here too.
        CHECK(&form::control(c.name) == &c);
        // Inside the client area.
        CHECK(c.left >= 0);
        CHECK(c.top >= 0);
        CHECK(c.left + c.width <= form::ClientWidth);
        CHECK(c.top + c.height <= form::ClientHeight);
        // The equality works both ways: a push button without a command fails, and so does any
        // other kind of control that carries one.
        CHECK((c.command != form::Command::None) == (c.kind == form::Kind::PushButton));
    }
    // The focus goes find box, list, pad, then the three buttons.
    const char *const focusOrder[] = {"txtFind", "LstName", "TxtFunction", "CmdAppend", "cmdClear", "cmdCopy"};
    // Starts below the lowest index, 0, so the first control in the list passes wherever it
    // stands.
    int previous = -1;
    for (const char *name : focusOrder) {
        INFO(std::string(name));
        // Only a strict rise is asked for, not consecutive numbers, because the labels hold places
        // in the same table.
        CHECK(form::control(name).tabIndex > previous);
        previous = form::control(name).tabIndex;
    }
}

TEST_CASE("what Add puts before a declaration")
{
    CHECK(form::addSeparator(true).empty());
    // Two CR LF pairs: the first ends the line before, the second leaves an empty line between the
    // declarations.
    CHECK(form::addSeparator(false) == u"\r\n\r\n");
}

TEST_CASE("the warnings for a file that was not read whole")
{
    using catalogue::DeclarationLines;
    using catalogue::OpenProblem;
    using Stop = DeclarationLines::Stop;
    // Builds the record a read would leave behind, so that results such as a socket or a block
    // device need no such thing on the test machine. The lines themselves stay blank; what the
    // warnings quote is their count, as in the row with 7.
    const auto lines = [](Stop stop, std::size_t count, OpenProblem problem = OpenProblem::None,
                          std::u16string reason = {}) {
        DeclarationLines file;
        file.stop = stop;
        file.lines.resize(count);
        file.problem = problem;
        file.reason = std::move(reason);
        return file;
    };
    // What to do, after every file that could not be read.
    const std::u16string hint = u"\n请把 32bitapi.txt 放在程序所在的文件夹 “/opt/q” 中，然后重新启动程序。";
    // Takes the record by value and returns the altered copy, so these helpers can be nested, as
    // in changed(shrunk(...)). The sizes 900 and 40 reappear in the expected text.
    const auto shrunk = [](DeclarationLines file) {
        file.shrank = true;
        file.sizeWhenOpened = 900;
        file.bytesRead = 40;
        return file;
    };
    const auto changed = [](DeclarationLines file) {
        file.changed = true;
        return file;
    };
    // The numbers are lines counted from 1, and the warning prints them as they are given.
    const auto marked = [](DeclarationLines file, std::vector<int> numbers) {
        file.marksDropped = std::move(numbers);
        return file;
    };
    const std::u16string changedSaid = u"声明文件 “/opt/q/32bitapi.txt” 在读取时被改动，列表中可能混有改动前后两个版本的行，"
                                       u"请在文件写完后重新启动程序。";
    struct Row
    {
        const char *what;
        DeclarationLines file;
        std::u16string warning;
    };
    // Where several things happened, the messages stand one to a line in a set order: the
    // shrinking comes before the note of a change, and both the shrinking and the dropped marks
    // come before the line limit. A missing permission and a dangling link bring advice of their
    // own instead of the shared hint.
    const Row rows[] = {
        {"read whole", lines(Stop::End, 3), u""},
        {"read whole, empty", lines(Stop::End, 0), u""},
        {"more than 1500 lines", lines(Stop::LineLimit, 1500),
         u"声明文件 “/opt/q/32bitapi.txt” 超过 1500 行，只载入了前 1500 行。"},
        {"over the byte limit", lines(Stop::ByteLimit, 7),
         u"声明文件 “/opt/q/32bitapi.txt” 大于 16 MiB，只载入了其中完整的前 7 行。"},
        {"over the byte limit, no whole line", lines(Stop::ByteLimit, 0),
         u"声明文件 “/opt/q/32bitapi.txt” 大于 16 MiB，只载入了其中完整的前 0 行。"},
        {"the system's reason", lines(Stop::Failed, 0, OpenProblem::System, u"No such file or directory"),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：No such file or directory。函数列表为空。" + hint},
        {"not found", lines(Stop::Failed, 0, OpenProblem::NotFound),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：找不到这个文件。函数列表为空。" + hint},
        {"no permission", lines(Stop::Failed, 0, OpenProblem::NoPermission),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：没有读取这个文件的权限。函数列表为空。\n"
         u"请让运行本程序的用户有权读取这个文件，然后重新启动程序。"},
        {"a link to nothing", lines(Stop::Failed, 0, OpenProblem::DanglingLink),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这是一个符号链接，但它指向的文件不存在。函数列表为空。\n"
         u"请修复这个符号链接，或用声明文件本身替换它，然后重新启动程序。"},
        {"too large to open", lines(Stop::Failed, 0, OpenProblem::TooLarge),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：文件太大，无法打开。函数列表为空。" + hint},
        {"a folder", lines(Stop::Failed, 0, OpenProblem::Directory),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这是一个文件夹，不是文件。函数列表为空。" + hint},
        {"a FIFO", lines(Stop::Failed, 0, OpenProblem::Fifo),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这是命名管道，不是普通文件。函数列表为空。" + hint},
        {"a character device", lines(Stop::Failed, 0, OpenProblem::CharacterDevice),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这是字符设备，不是普通文件。函数列表为空。" + hint},
        {"a block device", lines(Stop::Failed, 0, OpenProblem::BlockDevice),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这是块设备，不是普通文件。函数列表为空。" + hint},
        {"a socket", lines(Stop::Failed, 0, OpenProblem::Socket),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这是套接字，不是普通文件。函数列表为空。" + hint},
        {"something else", lines(Stop::Failed, 0, OpenProblem::NotRegular),
         u"无法读取声明文件 “/opt/q/32bitapi.txt”：这不是普通文件。函数列表为空。" + hint},
        {"shrank while it was read", shrunk(lines(Stop::End, 2)),
         u"声明文件 “/opt/q/32bitapi.txt” 在读取时被改动：打开时有 900 字节，只读到 40 字节，最后一行可能不完整。"},
        {"shrank, and more than 1500 lines", shrunk(lines(Stop::LineLimit, 1500)),
         u"声明文件 “/opt/q/32bitapi.txt” 在读取时被改动：打开时有 900 字节，只读到 40 字节，最后一行可能不完整。\n"
         u"声明文件 “/opt/q/32bitapi.txt” 超过 1500 行，只载入了前 1500 行。"},
        {"written while it was read, its size the same", changed(lines(Stop::End, 3)), changedSaid},
        {"written while it was read, and shorter at the end", changed(shrunk(lines(Stop::End, 2))),
         u"声明文件 “/opt/q/32bitapi.txt” 在读取时被改动：打开时有 900 字节，只读到 40 字节，最后一行可能不完整。\n"
             + changedSaid},
        {"byte-order marks at line starts", marked(lines(Stop::End, 5), {2, 5}),
         u"声明文件 “/opt/q/32bitapi.txt” 的第 2、5 行以字节顺序标记（多为拼接文件时留下）开头，已将其去掉。"},
        {"a byte-order mark, and more than 1500 lines", marked(lines(Stop::LineLimit, 1500), {1}),
         u"声明文件 “/opt/q/32bitapi.txt” 的第 1 行以字节顺序标记（多为拼接文件时留下）开头，已将其去掉。\n"
         u"声明文件 “/opt/q/32bitapi.txt” 超过 1500 行，只载入了前 1500 行。"},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        CHECK(form::loadWarning(u"/opt/q/32bitapi.txt", row.file, u"/opt/q") == row.warning);
    }
}

TEST_CASE("a program that does not know its own folder reads nothing and says why")
{
    // Never the current directory: that would silently load another folder's catalogue.
    const catalogue::DeclarationLines file = form::readCatalogue({});
    // An empty folder has to end as a failed read with no lines, since the warning below is chosen
    // from that state.
    CHECK(file.stop == catalogue::DeclarationLines::Stop::Failed);
    CHECK(file.lines.empty());
    // With no path the file is named bare, without quotation marks, and the advice speaks of the
    // program's folder without quoting one.
    CHECK(form::loadWarning(u"", file, u"")
          == u"无法读取声明文件 32bitapi.txt：系统没有告知程序所在的文件夹。函数列表为空。\n"
             u"请把 32bitapi.txt 放在程序所在的文件夹中，然后重新启动程序。");
}

TEST_CASE("how much of a name the list draws")
{
    const std::size_t limit = form::ShownNameLimit;
    // Five units longer than the limit, so the rows can take views of exactly the limit and of one
    // more. The views point into this string, which therefore has to outlive the rows.
    const std::u16string letters(limit + 5, u'a');
    // A pair of surrogates (U+1F600) whose first half is the last unit within the limit.
    std::u16string straddling(limit - 1, u'a');
    // The pair's first half lands at index limit - 1 and its second at index limit. A plain cut at
    // the limit would keep half a character, so the expected length is limit - 1.
    straddling += u"\U0001F600b";
    struct Row
    {
        const char *what;
        std::u16string_view name;
        std::size_t shown;
    };
    const Row rows[] = {
        {"empty", u"", 0},
        {"short", u"GetTickCount", 12},
        {"exactly the limit", std::u16string_view(letters).substr(0, limit), limit},
        {"one over the limit", std::u16string_view(letters).substr(0, limit + 1), limit},
        {"a character across the cut is left out whole", straddling, limit - 1},
    };
    for (const Row &row : rows) {
        INFO(std::string(row.what));
        CHECK(form::shownNameLength(row.name) == row.shown);
    }
}

TEST_CASE("each label names the one control under it, in the words a screen reader says")
{
    std::set<std::string> labels;
    for (const form::Labelled &l : form::LabelledControls) {
        INFO(std::string(l.control));
        const form::Control &label = form::control(l.label);
        const form::Control &control = form::control(l.control);
        CHECK(label.kind == form::Kind::Label);
        // A label used for two controls would fail here, so the pairing is one to one.
        CHECK(labels.insert(l.label).second);
        CHECK(form::labelOf(l.control) == &label);
        // Sharing the left edge and starting higher is what places the label above its control.
        CHECK(label.left == control.left);
        CHECK(label.top < control.top);
    }
    CHECK(labels.size() == 3); // every label names a control
    // A control that is missing from the pairing gives a null pointer, which callers have to
    // expect.
    CHECK(form::labelOf("CmdAppend") == nullptr);
    // A colon at the end is dropped and the ampersand that marks the access key is removed, while
    // a colon inside the text stays.
    CHECK(form::spokenName(u"函数:") == u"函数");
    CHECK(form::spokenName(u"添加(&A)") == u"添加(A)");
    CHECK(form::spokenName(u"a:b") == u"a:b");
}

TEST_CASE("lines fitted to the controls: cut to the limit, uncarried characters replaced, each named")
{
    const std::size_t limit = form::LineCharacterLimit;
    std::u16string straddling(limit - 1, u'a');
    straddling += u"\U0001F600b";
    std::vector<std::u16string> lines = {
        u"plain",
        std::u16string(limit, u'x'),
        std::u16string(limit + 1, u'y'),
        straddling,
        std::u16string(u"a\0b\u2028c\u2029d\uFDD0e\uFDD1f\uFDD2", 12),
        std::u16string(limit + 5, u'\0'),
        // Halves of surrogate pairs alone, at either end and between a whole pair.
        std::u16string{0xDC00, u'a', 0xD800, 0xD83D, 0xDE00, 0xDFFF, u'b', 0xDBFF},
    };
    // The lines are changed in place, and the returned record holds only the numbers of the
    // affected lines, so the checks below read both.
    const form::FittedLines fitted = form::fitToControls(lines);
    CHECK(lines[0] == u"plain");
    CHECK(lines[1].size() == limit);
    CHECK(lines[2] == std::u16string(limit, u'y'));
    CHECK(lines[3] == std::u16string(limit - 1, u'a')); // the pair across the cut is left out whole
    // The source line is built with its length, 12, because a NUL would otherwise end it. U+FDD2
    // comes through unchanged, which marks the upper edge of the replaced noncharacters.
    CHECK(lines[4] == u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFDD2");
    CHECK(lines[5] == std::u16string(limit, u'\uFFFD'));
    // Numbers count from 1, so indexes 2, 3 and 5 become 3, 4 and 6. The line at index 1 is
    // exactly the limit long and is not listed.
    CHECK(fitted.cut == std::vector<int>{3, 4, 6});
    CHECK(lines[6] == u"\uFFFDa\uFFFD\U0001F600\uFFFDb\uFFFD");
    CHECK(fitted.replaced == std::vector<int>{5, 6, 7});
    CHECK(form::fitWarning(u"/q/32bitapi.txt", fitted)
          == u"声明文件 “/q/32bitapi.txt” 的第 3、4、6 行超过 4096 个字符，列表和添加只取其前 4096 个字符。\n"
             u"声明文件 “/q/32bitapi.txt” 的第 5、6、7 行含有文本框或剪贴板不能原样保存的字符（U+0000、U+2028、U+2029、"
             u"U+FDD0、U+FDD1 或不成对的代理项），已替换为 U+FFFD（\uFFFD）。");

    form::FittedLines many;
    // Twelve numbers, 2 to 24: the message spells out the first ten, up to 20, and then gives the
    // total of 12 instead of naming 22 and 24.
    for (int n = 1; n <= 12; ++n)
        many.cut.push_back(n * 2);
    CHECK(form::fitWarning(u"f", many)
          == u"声明文件 “f” 的第 2、4、6、8、10、12、14、16、18、20 等共 12 行超过 4096 个字符，列表和添加只取其前 4096 个字符。");
    CHECK(form::fitWarning(u"f", {}).empty());
}

TEST_CASE("a failure the system has no words for is named by its number")
{
    catalogue::DeclarationLines file;
    file.stop = catalogue::DeclarationLines::Stop::Failed;
    file.problem = catalogue::OpenProblem::System;
    // The reason is left empty on purpose, so the message has to be made from this number.
    file.code = 1234;
#ifdef _WIN32
    const std::u16string named = u"Windows 错误 1234";
#else
    const std::u16string named = u"系统错误 1234";
#endif
    CHECK(form::systemError(1234) == named);
    // Only the part around the reason is searched for; the full sentence is already covered by the
    // table of warnings.
    CHECK(form::loadWarning(u"f", file, u"").find(u"“f”：" + named + u"。") != std::u16string::npos);
    CHECK(form::windowFailure(1234) == u"无法创建程序的窗口（" + named + u"），程序无法运行。");
}
