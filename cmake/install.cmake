# What `cmake --install` puts under the prefix: the library, its public headers under
# <includedir>/quire, quire.pc, and the CMake package (find_package(quire) gives quire::quire).
# The tool and the plug-ins add their own rules (host/, plugins/).
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/public_headers.cmake)

install(TARGETS quire EXPORT quireTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The installed headers are written at build time, so that a change to one is seen at once.
set(QUIRE_INSTALL_INCLUDE_DIR ${PROJECT_BINARY_DIR}/install-include)
string(REPLACE ";" "," header_list "${QUIRE_PUBLIC_HEADERS}")
set(installed_headers "")
foreach(header ${QUIRE_PUBLIC_HEADERS})
    quire_installed_header_name(${header} name)
    set(out ${QUIRE_INSTALL_INCLUDE_DIR}/${name})
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DHEADER=${header}
                -DOUTPUT=${out} -DHEADERS=${header_list}
                -P ${CMAKE_CURRENT_LIST_DIR}/install_header.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/${header} ${CMAKE_CURRENT_LIST_DIR}/install_header.cmake
                ${CMAKE_CURRENT_LIST_DIR}/installed_header_name.cmake
        COMMENT "Writing the installed form of ${header}" VERBATIM)
    list(APPEND installed_headers ${out})
    get_filename_component(folder ${name} DIRECTORY)
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()
add_custom_target(quire_installed_headers ALL DEPENDS ${installed_headers})

# The .pc file finds its prefix from where it lies, so an installed tree can be moved.
file(RELATIVE_PATH QUIRE_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quire.pc.in quire.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quire.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(QUIRE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quire)
install(EXPORT quireTargets NAMESPACE quire:: DESTINATION ${QUIRE_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/quireConfig.cmake.in
    ${PROJECT_BINARY_DIR}/quireConfig.cmake INSTALL_DESTINATION ${QUIRE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quireConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quireConfig.cmake ${PROJECT_BINARY_DIR}/quireConfigVersion.cmake
        DESTINATION ${QUIRE_CMAKE_DIR})
