# What keeps the executable and the bridge's extension small: code and data in sections of their
# own so the linker drops what nothing reaches, and link-time
# optimisation in Release builds (where the shipped binaries come from; configure with
# -DCMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE=OFF to compare without it).
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

include(CheckIPOSupported)
check_ipo_supported(RESULT KIRVA_IPO_SUPPORTED OUTPUT ipo_output LANGUAGES C CXX)
if(KIRVA_IPO_SUPPORTED AND NOT DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
elseif(NOT KIRVA_IPO_SUPPORTED)
  message(STATUS "Link-time optimisation not available: ${ipo_output}")
endif()

# pkg-config's flags for GTK and WebKitGTK carry -Wl,--export-dynamic (from gmodule), which puts
# every symbol of the executable in its dynamic symbol table. Nothing looks a symbol of the
# application up by name (no GtkBuilder signal connection, no g_module_symbol on the program), so
# the flag is dropped from the imported target.
function(drop_export_dynamic imported_target)
  get_target_property(options ${imported_target} INTERFACE_LINK_OPTIONS)
  if(options)
    list(REMOVE_ITEM options "-Wl,--export-dynamic")
    set_target_properties(${imported_target} PROPERTIES INTERFACE_LINK_OPTIONS "${options}")
  endif()
endfunction()
