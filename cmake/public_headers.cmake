# The headers a host includes: the front door, the IG_* interfaces and G_* values, what a host
# hands the library, and the base types those name. Installed, every one lies under
# <includedir>/quire: include/quire/x.h as quire/x.h, any other as quire/<its path>, with its
# includes of the others rewritten to those names (cmake/install_header.cmake), so that a host
# adds only <includedir> to its path. tests/install checks that each compiles alone from the
# installed tree. Each opens with "#pragma GCC visibility push(default)": what it declares is
# what the library exports.
file(GLOB QUIRE_PUBLIC_HEADERS CONFIGURE_DEPENDS
    RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/include/quire/*.h
    ${PROJECT_SOURCE_DIR}/platform/api/*.h
    ${PROJECT_SOURCE_DIR}/platform/host/*.h)
# The not-implemented report is the library's own business.
list(REMOVE_ITEM QUIRE_PUBLIC_HEADERS platform/api/ig_not_implemented.h)
list(APPEND QUIRE_PUBLIC_HEADERS
    src/model/package.h
    src/model/annot.h
    src/model/annot_page.h
    src/model/page.h
    platform/render/ca_device.h
    src/process/text_routines.h
    platform/utility/qv_json.h
    platform/utility/qv_shared_ptr.h
    platform/base/ca_array.h
    platform/base/ca_convert.h
    platform/base/ca_codec.h
    platform/base/ca_cpus.h
    platform/base/ca_dib.h
    platform/base/ca_png_fast.h
    platform/base/ca_geometry.h
    platform/base/ca_limits.h
    platform/base/ca_line_style.h
    platform/base/ca_map.h
    platform/base/ca_memory_budget.h
    platform/base/ca_path.h
    platform/base/ca_stream.h
    platform/base/ca_string.h)

include(${CMAKE_CURRENT_LIST_DIR}/installed_header_name.cmake)
