# What a user installs: the plugin library, both tools, the README and the
# licences, and the CPack packages made from them (scripts/package.sh):
#   Linux:   pyrovane_<version>_amd64.deb and pyrovane-<version>-linux-x86_64.tar.gz
#   Windows: pyrovane-<version>-win64.zip
# Tests, benchmarks and our static libraries have no install rules, so no
# package holds them.
#
# Linux layout (under /usr in the .deb, at the top of the tarball):
#   bin/pyrovane-host, bin/pyrovane-setup
#   lib/pyrovane/libpyrovane.so    the plugin, in a folder of its own that a
#                                  host is pointed at as an FFGL plugin folder
#   share/doc/pyrovane/            README.md, LICENSE, THIRD_PARTY_NOTICES.md
# Windows layout (flat, at the top of the zip): pyrovane.dll, the tools' .exe,
# INSTALL.txt, LICENSE, THIRD_PARTY_NOTICES.md.
if(NOT PYROVANE_GL OR NOT TARGET pyrovane)
  return()
endif()

set(pyrovane_tools pyrovane-host pyrovane-setup)
if(WIN32)
  install(TARGETS pyrovane RUNTIME DESTINATION . LIBRARY DESTINATION .)
  install(TARGETS ${pyrovane_tools} RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/packaging/INSTALL.txt
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "pyrovane-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(doc_dir share/doc/pyrovane)
  install(TARGETS pyrovane LIBRARY DESTINATION lib/pyrovane)
  install(TARGETS ${pyrovane_tools} RUNTIME DESTINATION bin)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.md DESTINATION ${doc_dir})

  # Debian wants its own copyright file and a compressed changelog beside them.
  set(deb_doc ${CMAKE_CURRENT_BINARY_DIR}/packaging/doc)
  file(MAKE_DIRECTORY ${deb_doc})
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
  file(WRITE ${deb_doc}/copyright
    "Pyrovane ${PROJECT_VERSION}\n\n${license_text}\n"
    "The libraries the binaries link and their licences: THIRD_PARTY_NOTICES.md.\n"
    "The Linux pyrovane-host links aubio (GPL-3.0-or-later); see\n"
    "/usr/share/common-licenses/GPL-3 and THIRD_PARTY_NOTICES.md.\n")
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${deb_doc}/changelog
    "pyrovane (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}.\n\n"
    " -- The Pyrovane developers <pyrovane@users.noreply.github.com>  ${changelog_date}\n")
  find_program(GZIP_PROGRAM gzip)
  if(GZIP_PROGRAM)
    execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${deb_doc}/changelog)
    install(FILES ${deb_doc}/copyright ${deb_doc}/changelog.gz DESTINATION ${doc_dir})
  endif()

  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_ARCHIVE_FILE_NAME "pyrovane-${PROJECT_VERSION}-linux-x86_64")
  set(CPACK_PACKAGE_FILE_NAME "pyrovane-${PROJECT_VERSION}-linux-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_SET_DESTDIR OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_DEBIAN_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME pyrovane)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_SECTION video)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE_URL "https://github.com/pyrovane/pyrovane")
endif()

set(CPACK_PACKAGE_NAME pyrovane)
set(CPACK_PACKAGE_VENDOR "The Pyrovane developers")
set(CPACK_PACKAGE_CONTACT "The Pyrovane developers <pyrovane@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time fire jets over video, as an FFGL 2.1 effect plugin")
set(CPACK_PACKAGE_DESCRIPTION
  "Pyrovane is an FFGL 2.1 effect plugin for live-visuals hosts: GPU fire jets\n"
  "fired on cue or on the beat, composited over the input with glow and heat\n"
  "haze. The package holds the plugin library, the headless host tool\n"
  "pyrovane-host (render, params, play) and pyrovane-setup.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
