#pragma once

#include <catalogue/platform.h>

/// The directory that holds the running executable, as GetModuleFileNameW spells it and
/// however long that is, without a final backslash; the empty path when Windows does not say.
catalogue::NativePath executableDirectory();

/// The text of a Windows error code, as the system words it in the user's language.
std::u16string systemMessage(unsigned long error);
