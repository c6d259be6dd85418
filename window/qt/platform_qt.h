#pragma once

#include <catalogue/platform.h>

/// The directory that holds the running executable, as the system spells it (the bytes
/// of /proc/self/exe), or the empty path when the system does not say.
catalogue::NativePath executableDirectory();
