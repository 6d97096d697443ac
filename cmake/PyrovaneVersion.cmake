# The version every part shows (the plugin info the host reads, the effect's
# descriptor, the tools' --version) is the one project(VERSION ...) sets. It
# reaches the code as base/Version.h, written into the build tree, so no
# source file carries a number of its own.
configure_file(${PROJECT_SOURCE_DIR}/base/Version.h.in
  ${PROJECT_BINARY_DIR}/generated/base/Version.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
