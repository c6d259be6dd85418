# The release number is set once, in project(): four parts for the Windows version record,
# shown to users as major.minor with two digits ("1.00"), the way PowerBuilder tools number
# their releases. Everything else (the Qt application version, the version record, the .deb,
# the zips' names, the AppStream release) takes these variables.
if(NOT DEFINED PROJECT_VERSION_TWEAK OR PROJECT_VERSION_MINOR GREATER 99
   OR NOT PROJECT_VERSION_PATCH EQUAL 0 OR NOT PROJECT_VERSION_TWEAK EQUAL 0)
    # "1.00" has no place for a third or fourth part, and a minor of 100 would read as 1.100.
    message(FATAL_ERROR "project(VERSION ${PROJECT_VERSION}): give four parts, M.N.0.0 with N < 100")
endif()
if(PROJECT_VERSION_MINOR LESS 10)
    set(QUORVEL_DISPLAY_VERSION "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
    set(QUORVEL_DISPLAY_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
# The copyright line, as LICENSE states it, for the Windows version record.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QUORVEL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT QUORVEL_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line beginning with \"Copyright \"")
endif()
# The day the release is made, for the AppStream release entry and the Debian changelog.
set(QUORVEL_RELEASE_DATE "2026-12-22")
