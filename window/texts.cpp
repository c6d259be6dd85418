/*
 * Builds the Chinese sentences the window shows: what went wrong with the declaration file, what
 * was cut or replaced in text, and what failed in the clipboard or the window. The functions keep
 * no state; they return finished strings and leave the showing to the caller. An empty string
 * means there is nothing to say, and the functions that join several messages rely on that to put
 * line breaks only between them.
 */
#include "texts.h"

namespace form {

namespace {

std::u16string decimal(std::size_t n)
{
    // Digits come out lowest first and go in at the front: 305 gives 5, then 05, then 305. The do
    // loop runs once even for 0, so that reads "0" and not an empty string.
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

std::u16string problemText(const catalogue::DeclarationLines &file)
{
    using catalogue::OpenProblem;
    switch (file.problem) {
    case OpenProblem::NotFound: return u"找不到这个文件";
    case OpenProblem::NoPermission: return u"没有读取这个文件的权限";
    case OpenProblem::TooLarge: return u"文件太大，无法打开";
    case OpenProblem::DanglingLink: return u"这是一个符号链接，但它指向的文件不存在";
    // The reason that came with the failure wins over the fixed sentence, which is there for when
    // there is none.
    case OpenProblem::PathTooLong: return file.reason.empty() ? std::u16string(u"路径太长，系统无法打开它") : file.reason;
    case OpenProblem::Directory: return u"这是一个文件夹，不是文件";
    case OpenProblem::Fifo: return u"这是命名管道，不是普通文件";
    case OpenProblem::CharacterDevice: return u"这是字符设备，不是普通文件";
    case OpenProblem::BlockDevice: return u"这是块设备，不是普通文件";
    case OpenProblem::Socket: return u"这是套接字，不是普通文件";
    case OpenProblem::NotRegular: return u"这不是普通文件";
    case OpenProblem::None:
    case OpenProblem::System: break;
    }
    // A problem without a sentence of its own shows the system's reason, or the bare error code
    // when that is empty.
    return file.reason.empty() ? systemError(file.code) : file.reason;
}

// What the warnings call a text that came in by way.
std::u16string_view cameIn(Way way)
{
    // All three ways of typing share one wording. What is left after the drop is the two pastes
    // and the primary selection, which all read as pasted text.
    if (typedWay(way))
        return u"输入的文本";
    if (way == Way::Drop)
        return u"拖放的文本";
    return u"粘贴的文本";
}

// "第 3、7 行": the first few line numbers, and how many there are in all.
std::u16string lineNumbers(const std::vector<int> &numbers)
{
    // Ten numbers at most are spelled out, so a file with thousands of bad lines still gives a
    // short message. With 12 numbers the first ten are listed and the total, 12, follows; with
    // exactly ten there is no total. An empty list would leave a gap where the number belongs, so
    // the callers test for that first.
    constexpr std::size_t named = 10;
    std::u16string text = u"第 ";
    for (std::size_t i = 0; i < numbers.size() && i < named; ++i) {
        if (i > 0)
            text += u"、";
        text += decimal(std::size_t(numbers[i]));
    }
    if (numbers.size() > named)
        return text + u" 等共 " + decimal(numbers.size()) + u" 行";
    return text + u" 行";
}

// What the warnings say of the characters replaceUncarried replaces.
constexpr std::u16string_view UncarriedSaid
    = u"文本框或剪贴板不能原样保存的字符（U+0000、U+2028、U+2029、U+FDD0、U+FDD1 或不成对的代理项），已替换为 U+FFFD（\uFFFD）。";

// The file as the warnings name it; a path the system could not give is not shown as “”.
std::u16string quoted(std::u16string_view path)
{
    if (path.empty())
        return std::u16string(CatalogueFileName);
    // Appended, not joined with +: GCC 12 takes that inlined insert for an overlapping copy.
    std::u16string text = u"“";
    text += path;
    text += u"”";
    return text;
}

// What to do about a catalogue that could not be read: where the file goes when it is
// not there, and what to mend when it is there and would not open.
std::u16string failureHint(const catalogue::DeclarationLines &file, std::u16string_view programFolder)
{
    using catalogue::OpenProblem;
#ifdef _WIN32
    constexpr unsigned long AccessDenied = 5; // ERROR_ACCESS_DENIED, which Windows words itself
    // On Windows a refusal can also arrive as a System problem with this code. Both must count, or
    // the user would be told to move a file that only lacks permission.
    const bool noPermission = file.problem == OpenProblem::NoPermission
        || (file.problem == OpenProblem::System && file.code == AccessDenied);
#else
    const bool noPermission = file.problem == OpenProblem::NoPermission;
#endif
    if (noPermission)
        return u"请让运行本程序的用户有权读取这个文件，然后重新启动程序。";
    if (file.problem == OpenProblem::DanglingLink)
        return u"请修复这个符号链接，或用声明文件本身替换它，然后重新启动程序。";
    if (file.problem == OpenProblem::PathTooLong)
        return u"请把程序连同 " + std::u16string(CatalogueFileName) + u" 移到路径较短的文件夹中，然后重新启动程序。";
    return placeHint(programFolder);
}

// What stopped the read before the end, if anything.
std::u16string stopWarning(const std::u16string &quoted, const catalogue::DeclarationLines &file,
                           bool folderKnown, std::u16string_view programFolder)
{
    using Stop = catalogue::DeclarationLines::Stop;
    // The parameter quoted hides the function of that name: the path arrives here already in its
    // quotation marks, and must not be quoted again.
    switch (file.stop) {
    case Stop::End:
        return {};
    case Stop::Failed:
        // With no path there was no file to try, so the message blames the program's folder, too
        // long or unknown, and not the file.
        return u"无法读取声明文件 " + quoted + u"："
            + (folderKnown ? problemText(file)
                           : std::u16string(file.problem == catalogue::OpenProblem::PathTooLong ? ProgramFolderTooLong
                                                                                                : UnknownProgramFolder))
            + u"。函数列表为空。\n" + failureHint(file, programFolder);
    case Stop::LineLimit: {
        // The table's slot count is both the limit and the number of lines kept, so one string
        // serves twice.
        const std::u16string slots = decimal(catalogue::DeclarationTable::SlotCount);
        return u"声明文件 " + quoted + u" 超过 " + slots + u" 行，只载入了前 " + slots + u" 行。";
    }
    case Stop::ByteLimit:
        // The shift turns bytes into MiB, rounding down: 8388608 >> 20 is 8. The line count is
        // taken from the lines actually kept.
        return u"声明文件 " + quoted + u" 大于 " + decimal(catalogue::DeclarationByteLimit >> 20)
            + u" MiB，只载入了其中完整的前 " + decimal(file.lines.size()) + u" 行。";
    }
    return {};
}

} // namespace

std::u16string placeHint(std::u16string_view programFolder)
{
    // The named folder ends in a space to set the closing quotation mark off from the word that
    // follows; the unnamed one needs none.
    const std::u16string folder = programFolder.empty()
        ? std::u16string(u"程序所在的文件夹")
        : u"程序所在的文件夹 “" + std::u16string(programFolder) + u"” ";
    return u"请把 " + std::u16string(CatalogueFileName) + u" 放在" + folder + u"中，然后重新启动程序。";
}

std::u16string replacedWarning(Way way, std::size_t count)
{
    if (count == 0)
        return {};
    return std::u16string(cameIn(way)) + u"中有 " + decimal(count) + u" 个" + std::u16string(UncarriedSaid);
}

std::u16string cutWarning(Way way, std::size_t kept, std::size_t line)
{
    return std::u16string(cameIn(way)) + u"超过了文本框一次能接收的长度：只放入了前 "
        + decimal(kept) + u" 个字符（到第 " + decimal(line) + u" 行），其后的文本没有放入。";
}

std::u16string copyFailed()
{
    return u"无法把文本放到剪贴板上：另一个程序正占用剪贴板，或系统拒绝了请求。文本框中的内容没有改变，请稍后再按“复制”。";
}

std::u16string pasteTimedOut(unsigned seconds)
{
    return u"剪贴板的所有者在 " + decimal(seconds) + u" 秒内没有交出文本，粘贴已放弃。";
}

std::u16string scaleFactorIgnored(std::u16string_view variable, std::u16string_view value)
{
    return u"quorvel: 缩放系数 " + std::u16string(variable) + u"=“" + std::u16string(value)
        + u"” 无法使用（须为 0.1 到 16 之间的数），已忽略。";
}

std::u16string fitWarning(std::u16string_view path, const FittedLines &fitted)
{
    std::u16string warning;
    // The two lists are independent, and a line can be in both: it was too long, and the part kept
    // held a character that had to be replaced.
    if (!fitted.cut.empty()) {
        const std::u16string limit = decimal(LineCharacterLimit);
        warning += u"声明文件 " + quoted(path) + u" 的" + lineNumbers(fitted.cut) + u"超过 " + limit
            + u" 个字符，列表和添加只取其前 " + limit + u" 个字符。";
    }
    if (!fitted.replaced.empty()) {
        if (!warning.empty())
            warning += MessageLineBreak;
        warning += u"声明文件 " + quoted(path) + u" 的" + lineNumbers(fitted.replaced)
            + u"含有" + std::u16string(UncarriedSaid);
    }
    return warning;
}

std::u16string loadWarning(std::u16string_view path, const catalogue::DeclarationLines &file,
                           std::u16string_view programFolder)
{
    // Several things can be true of one read, so each adds its own sentence, with a line break
    // before it only if something already stands there.
    std::u16string warning;
    if (file.shrank) {
        warning = u"声明文件 " + quoted(path) + u" 在读取时被改动：打开时有 " + decimal(std::size_t(file.sizeWhenOpened))
            + u" 字节，只读到 " + decimal(file.bytesRead) + u" 字节，最后一行可能不完整。";
    }
    if (file.changed) {
        if (!warning.empty())
            warning += MessageLineBreak;
        warning += u"声明文件 " + quoted(path) + u" 在读取时被改动，列表中可能混有改动前后两个版本的行，请在文件写完后重新启动程序。";
    }
    if (!file.marksDropped.empty()) {
        if (!warning.empty())
            warning += MessageLineBreak;
        warning += u"声明文件 " + quoted(path) + u" 的" + lineNumbers(file.marksDropped)
            + u"以字节顺序标记（多为拼接文件时留下）开头，已将其去掉。";
    }
    // Kept apart until it is known whether it is empty, so that a read that reached the end leaves
    // no line break hanging. An empty path is what tells stopWarning that the folder is not known.
    const std::u16string stopped = stopWarning(quoted(path), file, !path.empty(), programFolder);
    if (!warning.empty() && !stopped.empty())
        warning += MessageLineBreak;
    return warning + stopped;
}

// Gives the number only, with no wording from the system; problemText turns to it when no reason
// came along.
std::u16string systemError(unsigned long code)
{
#ifdef _WIN32
    return u"Windows 错误 " + decimal(code);
#else
    return u"系统错误 " + decimal(code);
#endif
}

std::u16string windowFailure(unsigned long code)
{
    return u"无法创建程序的窗口（" + systemError(code) + u"），程序无法运行。";
}

} // namespace form
