# The Debian package, made by CPack from the install layout above:
#   cpack --config <build>/CPackConfig.cmake -G DEB   ->  quorvel_1.00-1_amd64.deb
# Debian wants a compressed man page and changelog and a machine-readable copyright file
# under /usr/share/doc/quorvel; the library dependencies are computed by dpkg-shlibdeps. The
# program calls Qt's public API only, so they ask for a Qt 6 at least as new as the functions it
# uses, never one exact release (which a private symbol would bring, as qt6-base-abi (= X)).

set(deb_dir ${CMAKE_CURRENT_BINARY_DIR}/deb)
# The changelog's date in RFC 5322 form, from the release day.
execute_process(COMMAND date -u -R -d "${QUORVEL_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE QUORVEL_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(quorvel.1.in ${deb_dir}/quorvel.1 @ONLY)
configure_file(changelog.Debian.in ${deb_dir}/changelog.Debian @ONLY)
configure_file(copyright.in ${deb_dir}/copyright COPYONLY)
# gzip -n: no name or time stamp inside, so the package is the same for the same sources.
add_custom_command(OUTPUT ${deb_dir}/quorvel.1.gz ${deb_dir}/changelog.Debian.gz
    COMMAND gzip -9nkf ${deb_dir}/quorvel.1 ${deb_dir}/changelog.Debian
    DEPENDS ${deb_dir}/quorvel.1 ${deb_dir}/changelog.Debian
    VERBATIM)
add_custom_target(deb_files ALL DEPENDS ${deb_dir}/quorvel.1.gz ${deb_dir}/changelog.Debian.gz)

install(FILES ${deb_dir}/quorvel.1.gz DESTINATION share/man/man1)
install(FILES ${deb_dir}/copyright ${deb_dir}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/NOTICE
        DESTINATION share/doc/quorvel)
list(TRANSFORM QUORVEL_SHIPPED_DOCS PREPEND ${PROJECT_SOURCE_DIR}/docs/ OUTPUT_VARIABLE shipped_docs)
install(FILES ${shipped_docs} DESTINATION share/doc/quorvel)
file(GLOB structure_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/structures/*.srs)
install(FILES ${structure_sources} DESTINATION share/doc/quorvel/structures)
file(GLOB constant_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/constants/*.sru)
install(FILES ${constant_sources} DESTINATION share/doc/quorvel/constants)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${QUORVEL_DISPLAY_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel authors")
set(CPACK_PACKAGE_CONTACT "The Quorvel authors <quorvel@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quorvel_1.00-1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are Chinese: either CJK font renders them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/quorvel/quorvel")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ready-written Win32 API declarations for PowerBuilder")
# CPack puts the summary first and indents every line of this below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvel keeps a catalogue of ${QUORVEL_DECLARATION_COUNT} PowerBuilder external function
declarations of the Windows API, for PowerBuilder 12.6 or later, for 32-bit
and 64-bit applications (a line for each where one cannot serve both), with
the ${QUORVEL_STRUCTURE_COUNT} structures they pass.
Type the first letters of a function's name to find it, add its declaration
to the pad, and copy the pad to the clipboard, ready to paste into a
PowerBuilder script. Guides in English and Simplified Chinese.")
include(CPack)
