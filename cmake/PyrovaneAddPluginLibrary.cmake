# pyrovane_add_plugin_library(<target> SOURCES ... LIBS ...)
# A loadable FFGL plugin: the given sources (one of them holds the static
# registration), the exports, and a version script so that only plugMain,
# SetLogCallback and SetClockCallback leave the library. Needs the
# pyrovane_ffgl_exports target and PYROVANE_EXPORTS_MAP (ffgl/).
function(pyrovane_add_plugin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE pyrovane_ffgl_exports ${ARG_LIBS})
  if(WIN32)
    # pyrovane.dll, not libpyrovane.dll; the exports are the dllexport ones.
    set_target_properties(${name} PROPERTIES PREFIX "")
  elseif(NOT APPLE)
    target_link_options(${name} PRIVATE "LINKER:--version-script=${PYROVANE_EXPORTS_MAP}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PYROVANE_EXPORTS_MAP})
    # Catch a missing symbol at link time rather than at the host's dlopen; a
    # sanitizer runtime is only provided by the executable that loads us.
    if(NOT PYROVANE_SANITIZE)
      target_link_options(${name} PRIVATE "LINKER:--no-undefined")
    endif()
  endif()
endfunction()
