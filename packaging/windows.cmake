# The Windows build's resources, install layout and zips, from packaging/CMakeLists.txt.
# A cross build has no Qt, so the .ico comes from a small Python script, made when the
# build is configured (and again whenever a picture or the script changes).
#
#   cpack --config <build>/CPackConfig.cmake   ->  quorvel-1.00-windows-x86_64.zip
#                                                  (quorvel-1.00-windows-x86.zip from i686)

find_program(QUORVEL_PYTHON3 NAMES python3 REQUIRED)
set(QUORVEL_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(QUORVEL_ICO ${QUORVEL_ICON_DIR}/quorvel.ico)
set(xpm_16 ${PROJECT_SOURCE_DIR}/window/icons/quorvel-16.xpm)
set(xpm_32 ${PROJECT_SOURCE_DIR}/window/icons/quorvel-32.xpm)
file(MAKE_DIRECTORY ${QUORVEL_ICON_DIR})
execute_process(COMMAND ${QUORVEL_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/make_ico.py ${QUORVEL_ICO} ${xpm_16} ${xpm_32}
                RESULT_VARIABLE ico_result)
if(NOT ico_result EQUAL 0)
    message(FATAL_ERROR "make_ico.py could not make ${QUORVEL_ICO} from the window's pictures")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/make_ico.py ${xpm_16} ${xpm_32})

# The icon and the version record go into the executable; the window tests take them too.
configure_file(quorvel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quorvel.rc @ONLY)
set(QUORVEL_RC ${CMAKE_CURRENT_BINARY_DIR}/quorvel.rc)
set(QUORVEL_RC ${QUORVEL_RC} CACHE INTERNAL "icon and version record of quorvel.exe")
set(QUORVEL_ICO ${QUORVEL_ICO} CACHE INTERNAL "the program's icon")
target_sources(quorvel PRIVATE ${QUORVEL_RC})
set_source_files_properties(${QUORVEL_RC} TARGET_DIRECTORY quorvel PROPERTIES OBJECT_DEPENDS ${QUORVEL_ICO})

# One folder: the program, its catalogue beside it, the structures and the notices. The
# text files a user opens get Windows line breaks, so that any Notepad shows them.
set(text_dir ${CMAKE_CURRENT_BINARY_DIR}/windows-text)
foreach(pair "LICENSE;LICENSE.txt" "NOTICE;NOTICE.txt" "packaging/README-windows.txt;README.txt")
    list(GET pair 0 source)
    list(GET pair 1 target)
    file(READ ${PROJECT_SOURCE_DIR}/${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    if(target STREQUAL "README.txt")
        string(CONFIGURE "${text}" text @ONLY)
    endif()
    file(WRITE ${text_dir}/${target} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
    install(FILES ${text_dir}/${target} DESTINATION .)
endforeach()
install(TARGETS quorvel RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/32bitapi.txt DESTINATION .)
file(READ ${PROJECT_SOURCE_DIR}/docs/structures.md text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${text_dir}/structures.md "${text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/structures.md)
install(FILES ${text_dir}/structures.md DESTINATION docs)
# The structures as PowerBuilder source files, already UTF-16LE with CR LF.
file(GLOB structure_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/structures/*.srs)
install(FILES ${structure_sources} DESTINATION docs/structures)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(QUORVEL_WINDOWS_ARCH x86_64)
else()
    set(QUORVEL_WINDOWS_ARCH x86)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel authors")
set(CPACK_PACKAGE_VERSION ${QUORVEL_DISPLAY_VERSION})
set(CPACK_PACKAGE_FILE_NAME quorvel-${QUORVEL_DISPLAY_VERSION}-windows-${QUORVEL_WINDOWS_ARCH})
# Unpacked, the zip makes one folder named like itself.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
