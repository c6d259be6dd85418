#include "form.h"

#include <catalogue/namerule.h>

namespace form {

namespace {

std::u16string decimal(std::size_t n)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

std::u16string_view problemText(catalogue::OpenProblem problem, std::u16string_view reason)
{
    using catalogue::OpenProblem;
    switch (problem) {
    case OpenProblem::NotFound: return u"找不到这个文件";
    case OpenProblem::NoPermission: return u"没有读取这个文件的权限";
    case OpenProblem::TooLarge: return u"文件太大，无法打开";
    case OpenProblem::Directory: return u"这是一个文件夹，不是文件";
    case OpenProblem::Fifo: return u"这是命名管道，不是普通文件";
    case OpenProblem::CharacterDevice: return u"这是字符设备，不是普通文件";
    case OpenProblem::BlockDevice: return u"这是块设备，不是普通文件";
    case OpenProblem::Socket: return u"这是套接字，不是普通文件";
    case OpenProblem::NotRegular: return u"这不是普通文件";
    case OpenProblem::None:
    case OpenProblem::System: break;
    }
    return reason;
}

} // namespace

std::u16string spokenName(std::u16string_view caption)
{
    std::u16string name;
    for (const char16_t c : caption) {
        if (c != u'&')
            name += c;
    }
    if (!name.empty() && name.back() == u':')
        name.pop_back();
    return name;
}

std::u16string placeHint(std::u16string_view programFolder)
{
    const std::u16string folder = programFolder.empty()
        ? std::u16string(u"程序所在的文件夹")
        : u"程序所在的文件夹 “" + std::u16string(programFolder) + u"” ";
    return u"请把 " + std::u16string(CatalogueFileName) + u" 放在" + folder + u"中，然后重新启动程序。";
}

catalogue::DeclarationLines readCatalogue(const catalogue::NativePath &filename)
{
    if (filename.empty()) {
        catalogue::DeclarationLines file;
        file.stop = catalogue::DeclarationLines::Stop::Failed;
        file.problem = catalogue::OpenProblem::System;
        file.reason = u"系统没有告知程序所在的文件夹";
        return file;
    }
    return catalogue::readDeclarationLines(filename, catalogue::DeclarationTable::SlotCount);
}

std::vector<std::u16string_view> fillTable(catalogue::DeclarationTable &table, std::vector<std::u16string> &&lines)
{
    std::vector<std::u16string_view> names;
    names.reserve(lines.size());
    int n = 1;
    for (std::u16string &line : lines) {
        table.setSlot(n, std::move(line));
        names.push_back(catalogue::declaredName(table.slot(n)));
        ++n;
    }
    return names;
}

std::u16string loadWarning(std::u16string_view path, const catalogue::DeclarationLines &file,
                           std::u16string_view programFolder)
{
    using Stop = catalogue::DeclarationLines::Stop;
    const std::u16string quoted = u"“" + std::u16string(path) + u"”";
    switch (file.stop) {
    case Stop::End:
        return {};
    case Stop::Failed:
        return u"无法读取声明文件 " + quoted + u"：" + std::u16string(problemText(file.problem, file.reason))
            + u"。函数列表为空。\n" + placeHint(programFolder);
    case Stop::LineLimit: {
        const std::u16string slots = decimal(catalogue::DeclarationTable::SlotCount);
        return u"声明文件 " + quoted + u" 超过 " + slots + u" 行，只载入了前 " + slots + u" 行。";
    }
    case Stop::ByteLimit:
        return u"声明文件 " + quoted + u" 大于 " + decimal(catalogue::DeclarationByteLimit >> 20)
            + u" MiB，只载入了其中完整的前 " + decimal(file.lines.size()) + u" 行。";
    }
    return {};
}

} // namespace form
