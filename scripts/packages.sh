# The Debian packages each purpose needs, one list a purpose, sourced (through
# scripts/ensure-packages.sh) by every script that installs any; a script names the lists of
# what it does and ensure_packages installs only the missing ones. cjk-font, wine-x11 and
# wine32-x11 stand for groups (see ensure-packages.sh); wine32-x11 is the one that adds dpkg's
# i386 architecture, so only the Windows tests name it.

# Building and running the Qt program: run.sh, bench/run.sh, the Debian package.
QUORVEL_PACKAGES_PROGRAM=(cmake g++ make python3 qt6-base-dev libxcb1-dev cjk-font)

# Turning the Markdown documents into the HTML pages the Windows zips carry.
QUORVEL_PACKAGES_DOCS=(cmark-gfm)

# What the Linux tests need beyond the program (test.sh): the test framework, private X
# servers and their tools, the mingw-w64 compilers and import libraries the catalogue is
# checked against, the desktop files' validators, clang for the fuzzer, the Debian package's
# tools, and the accessibility bus the screen-reader test reads the window through.
QUORVEL_PACKAGES_TESTS=(doctest-dev xvfb xdotool xclip
    binutils-mingw-w64-i686 mingw-w64-i686-dev gcc-mingw-w64-i686 g++-mingw-w64-i686
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64
    desktop-file-utils appstream clang lintian dpkg-dev file dbus-daemon at-spi2-core python3-pyatspi
    "${QUORVEL_PACKAGES_DOCS[@]}")

# Making the Debian package (scripts/release.sh), on top of the program's list.
QUORVEL_PACKAGES_DEB=(dpkg-dev file)

# Cross-building the Windows program, its tests and its zips with mingw-w64.
QUORVEL_PACKAGES_WINDOWS_BUILD=(cmake ninja-build python3 doctest-dev g++-mingw-w64-x86-64 g++-mingw-w64-i686
    "${QUORVEL_PACKAGES_DOCS[@]}")

# A private X server and the tool that types into its windows (scripts/screenshots.sh).
QUORVEL_PACKAGES_XVFB=(xvfb xdotool)

# Running the 64-bit Windows program under Wine on a private X server (bench/win32/run.sh,
# scripts/screenshots.sh).
QUORVEL_PACKAGES_WINE64=(wine-x11 "${QUORVEL_PACKAGES_XVFB[@]}")

# The Windows tests (scripts/test-windows.sh): both programs under Wine, 32-bit ones on Wine's
# 32-bit side (wine32:i386), the executables read back with pefile, and the Chinese locale.
QUORVEL_PACKAGES_WINDOWS_TESTS=("${QUORVEL_PACKAGES_WINE64[@]}" wine32-x11 python3-pefile xclip locales cjk-font)
