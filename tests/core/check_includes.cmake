# Fails when a file of catalogue/, of the shared window description and behaviour, or the
# platform's headers includes a header
# that is not standard C++ or the project's own. Standard C++ headers are the names in
# lower case without a dot or a slash (<string_view>, <cstdint>); <QString>, <windows.h>
# and <sys/stat.h> are not.
file(GLOB sources ${ROOT}/catalogue/*.h ${ROOT}/catalogue/*.cpp ${ROOT}/window/*.h ${ROOT}/window/*.cpp
     ${ROOT}/platform/platform.h ${ROOT}/platform/textrules.h)
set(problems "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            set(header ${CMAKE_MATCH_1})
            if(NOT header MATCHES "^[a-z_]+$" AND NOT header MATCHES "^(catalogue|platform|window)/[a-z_]+\\.h$")
                string(APPEND problems "\n  ${source}: <${header}>")
            endif()
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "headers outside standard C++ in the core:${problems}")
endif()
list(LENGTH sources count)
message(STATUS "${count} core files include standard C++ and their own headers only")
