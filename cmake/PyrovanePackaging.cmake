# What a user installs, as install components:
#   plugin  lib/pyrovane/libpyrovane.so: the plugin, in a folder of its own
#           that a host is pointed at as an FFGL plugin folder
#   tools   bin/pyrovane-host, bin/pyrovane-setup, their manual pages
#           (share/man/man1, made from their --help by help2man at build time)
#           and their bash completion (share/bash-completion/completions)
#   docs    share/doc/pyrovane/: README.md, LICENSE, LICENSE.GPL-3 and
#           THIRD_PARTY_NOTICES.md (for the tarball; the Debian packages carry
#           a copyright file of their own instead)
# scripts/package.sh makes the Debian packages pyrovane (plugin) and
# pyrovane-tools (tools), the tarball and the source archive from them.
# Windows (flat, in a zip made by CPack): pyrovane.dll, the tools' .exe,
# INSTALL.txt, LICENSE, THIRD_PARTY_NOTICES.md.
# Tests, benchmarks and our static libraries have no install rules, so no
# package holds them.
if(NOT PYROVANE_GL OR NOT TARGET pyrovane)
  return()
endif()

set(pyrovane_tools pyrovane-host pyrovane-setup)
set(packaging_dir ${PROJECT_SOURCE_DIR}/cmake/packaging)
if(WIN32)
  install(TARGETS pyrovane RUNTIME DESTINATION . LIBRARY DESTINATION .)
  install(TARGETS ${pyrovane_tools} RUNTIME DESTINATION .)
  configure_file(${packaging_dir}/INSTALL.txt ${CMAKE_CURRENT_BINARY_DIR}/packaging/INSTALL.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/INSTALL.txt
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "pyrovane-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_NAME pyrovane)
  set(CPACK_PACKAGE_VENDOR "The Pyrovane developers")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
  include(CPack)
  return()
endif()

install(TARGETS pyrovane LIBRARY DESTINATION lib/pyrovane COMPONENT plugin)
install(TARGETS ${pyrovane_tools} RUNTIME DESTINATION bin COMPONENT tools)
install(FILES ${packaging_dir}/bash-completion/pyrovane-host
  ${packaging_dir}/bash-completion/pyrovane-setup
  DESTINATION share/bash-completion/completions COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/LICENSE.GPL-3 ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.md
  DESTINATION share/doc/pyrovane COMPONENT docs)

# The manual pages, from each tool's --help and --version (ManPage.cmake).
find_program(HELP2MAN_PROGRAM help2man)
if(NOT HELP2MAN_PROGRAM)
  message(STATUS "manual pages: not made (needs help2man)")
  return()
endif()
set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging/man)
set(pyrovane-host_summary "headless host for the Pyrovane FFGL fire effect: render, params, play")
set(pyrovane-setup_summary "show what the Pyrovane plugin reads of Advanced Output setup files")
set(man_pages)
foreach(tool IN LISTS pyrovane_tools)
  add_custom_command(OUTPUT ${man_dir}/${tool}.1.gz
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN_PROGRAM} -DTOOL=$<TARGET_FILE:${tool}>
      -DNAME=${tool} "-DSUMMARY=${${tool}_summary}" -DOUT=${man_dir}/${tool}.1.gz
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${packaging_dir}/ManPage.cmake
    DEPENDS ${tool} ${packaging_dir}/ManPage.cmake
    COMMENT "Making the manual page of ${tool}"
    VERBATIM)
  list(APPEND man_pages ${man_dir}/${tool}.1.gz)
endforeach()
add_custom_target(pyrovane-man ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man1 COMPONENT tools)
