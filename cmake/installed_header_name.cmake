# The name a public header has under <includedir>.
function(quire_installed_header_name header out)
    if(header MATCHES "^include/(quire/.*)$")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${out} quire/${header} PARENT_SCOPE)
    endif()
endfunction()
