# cmake -DSOURCE=<root> -DHEADER=<path in the tree> -DOUTPUT=<file> -DHEADERS=<a,b,...>
#       -P install_header.cmake
# Writes the installed form of one public header: every quoted include names another public
# header and is rewritten to the name that header has under <includedir>; an include of any
# other header of the tree is an error, since a host would not find it.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_header_name.cmake)
string(REPLACE "," ";" headers "${HEADERS}")
file(READ ${SOURCE}/${HEADER} text)
string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
list(REMOVE_DUPLICATES includes)
foreach(directive ${includes})
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" name "${directive}")
    if(name MATCHES "^quire/")
        set(path include/${name})
    else()
        set(path ${name})
    endif()
    if(NOT path IN_LIST headers)
        message(FATAL_ERROR "${HEADER} includes ${name}, which is not a public header")
    endif()
    quire_installed_header_name(${path} installed)
    string(REPLACE "${directive}" "#include \"${installed}\"" text "${text}")
endforeach()
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
