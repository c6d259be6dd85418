# 32-bit Windows with the Debian mingw-w64 cross-compiler (g++-mingw-w64-i686).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUORVEL_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
