#pragma once

// Every sentence the program says, on every build, in the window's language: the warnings
// of the load and of a paste, what to do when the catalogue cannot be read, and the
// message when the window cannot be made. The layers below hand up facts (a problem, the
// system's own words, a number) and these word them.

#include "form.h"
#include "textentry.h"

#include <catalogue/declarationfile.h>
#include <catalogue/declarationtable.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace form {

/// Why the catalogue was not read when the system did not say where the program is.
constexpr std::u16string_view UnknownProgramFolder = u"系统没有告知程序所在的文件夹";

/// Why the catalogue was not read when the system cut the program folder's path.
constexpr std::u16string_view ProgramFolderTooLong = u"程序所在文件夹的路径太长，系统无法给出它";

/// What a user started without a display reads on the standard error, in the window's
/// language and in English, as UTF-8. Qt's own last words in that case ("Reinstalling the
/// application may fix this problem") send the user after a fault the installation does
/// not have.
constexpr char NoDisplayMessage[] = "quorvel: 本程序需要图形显示环境（X11 或 Wayland），但连接不到任何显示。"
                                    "请在桌面会话中运行，或先用 ssh -X 登录。\n"
                                    "quorvel: this program needs a graphical display (X11 or Wayland) and could not reach one. "
                                    "Run it in a desktop session, or log in with ssh -X first.\n";

/// The caption of the warning's one button, in the window's language whatever the
/// system's is.
constexpr std::u16string_view WarningButton = u"确定";

/// The captions of the text boxes' context menus, "&" marking the access key: the
/// window's language, whatever the system's, as on the Win32 build's own menus.
constexpr std::u16string_view MenuUndo = u"撤销(&U)";
constexpr std::u16string_view MenuRedo = u"重做(&R)";
constexpr std::u16string_view MenuCut = u"剪切(&T)";
constexpr std::u16string_view MenuCopy = u"复制(&C)";
constexpr std::u16string_view MenuPaste = u"粘贴(&P)";
constexpr std::u16string_view MenuDelete = u"删除(&D)";
constexpr std::u16string_view MenuSelectAll = u"全选(&A)";

/// The warning for a file that was not read whole, or the empty text when it was.
/// path is the file as the user would type it; a file that could not be read is
/// followed by what to do: placeHint(programFolder) when it is not there, or what to
/// mend when it is (a dangling link, a file the user may not read, a path too long).
std::u16string loadWarning(std::u16string_view path, const catalogue::DeclarationLines &file,
                           std::u16string_view programFolder);

/// What to do when the catalogue cannot be read: where 32bitapi.txt must stand, in
/// programFolder as the user reads it, or in words when the system did not say.
std::u16string placeHint(std::u16string_view programFolder);

/// The warning that names the lines fitToControls changed, or the empty text.
std::u16string fitWarning(std::u16string_view path, const FittedLines &fitted);

/// The warning after text that came into the pad by way had count characters replaced, or
/// the empty text when count is 0: the typed ways, a drop and the pastes each say it in
/// their own words.
std::u16string replacedWarning(Way way, std::size_t count);

/// The warning after text that came into the pad by way was cut: only its first kept
/// characters went in, up to line line of them, and nothing after.
std::u16string cutWarning(Way way, std::size_t kept, std::size_t line);

/// The warning when Copy could not put the pad on the clipboard, because another program
/// kept it open or the system refused it; the pad is unchanged.
std::u16string copyFailed();

/// The warning when a paste gave up on a clipboard whose owner did not hand over its text
/// within seconds.
std::u16string pasteTimedOut(unsigned seconds);

/// The scale factors the program lets Qt use; the warning below names them.
constexpr double ScaleFactorLowest = 0.1;
constexpr double ScaleFactorHighest = 16;

/// The warning of a scale factor that the program ignores, as the variable held it.
std::u16string scaleFactorIgnored(std::u16string_view variable, std::u16string_view value);

/// The system's error number code in words, for a failure it gave no text of its own for.
std::u16string systemError(unsigned long code);

/// The message of a program whose window the system would not make, with the system's
/// error number code.
std::u16string windowFailure(unsigned long code);

} // namespace form
