# The Windows build's resources, install layout and zips, from packaging/CMakeLists.txt.
# The .ico is made when the build is configured (and again whenever a picture or the
# script changes), so that the resource compiler finds it from the first build on.
#
#   cpack --config <build>/CPackConfig.cmake   ->  quorvel-1.00-windows-x86_64.zip
#                                                  (quorvel-1.00-windows-x86.zip from i686)

file(MAKE_DIRECTORY ${QUORVEL_ICON_DIR})
execute_process(COMMAND ${QUORVEL_PYTHON3} ${make_icons} ${QUORVEL_ICON_DIR} ${QUORVEL_PICTURES}
                RESULT_VARIABLE ico_result)
if(NOT ico_result EQUAL 0)
    message(FATAL_ERROR "make_icons.py could not make ${QUORVEL_ICO} from the program's pictures")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${make_icons} ${QUORVEL_PICTURES})

# The icon and the version record go into the executable; the window tests link
# quorvel_resources too.
configure_file(quorvel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quorvel.rc @ONLY)
set(QUORVEL_RC ${CMAKE_CURRENT_BINARY_DIR}/quorvel.rc)
add_library(quorvel_resources OBJECT ${QUORVEL_RC})
set_source_files_properties(${QUORVEL_RC} PROPERTIES OBJECT_DEPENDS ${QUORVEL_ICO})
target_link_libraries(quorvel PRIVATE quorvel_resources)

# One folder: the program, its catalogue beside it, the documents, the constants and the notices. The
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
# The guides, in docs/ as in the sources, so that the links between them hold.
foreach(doc ${QUORVEL_SHIPPED_DOCS})
    file(READ ${PROJECT_SOURCE_DIR}/docs/${doc} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${text_dir}/docs/${doc} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/${doc})
    install(FILES ${text_dir}/docs/${doc} DESTINATION docs)
endforeach()
# Each document again as an HTML page beside it, which a double-click in Explorer opens in the
# browser: made at build time by cmark-gfm, never written by hand.
find_program(QUORVEL_CMARK_GFM NAMES cmark-gfm REQUIRED)
set(md_to_html ${CMAKE_CURRENT_SOURCE_DIR}/md_to_html.py)
set(doc_pages)
foreach(doc ${QUORVEL_SHIPPED_DOCS})
    string(REGEX REPLACE "\\.md$" ".html" page ${doc})
    add_custom_command(OUTPUT ${text_dir}/docs/${page}
        COMMAND ${QUORVEL_PYTHON3} ${md_to_html} ${QUORVEL_CMARK_GFM} ${PROJECT_SOURCE_DIR}/docs/${doc}
                ${text_dir}/docs/${page}
        DEPENDS ${md_to_html} ${PROJECT_SOURCE_DIR}/docs/${doc}
        COMMENT "Making docs/${page} from docs/${doc}"
        VERBATIM)
    list(APPEND doc_pages ${text_dir}/docs/${page})
endforeach()
add_custom_target(doc_pages ALL DEPENDS ${doc_pages})
install(FILES ${doc_pages} DESTINATION docs)
# The structures and the constants as PowerBuilder source files, already UTF-16LE with CR LF.
file(GLOB structure_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/structures/*.srs)
install(FILES ${structure_sources} DESTINATION docs/structures)
file(GLOB constant_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/constants/*.sru)
install(FILES ${constant_sources} DESTINATION docs/constants)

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
