# Debian's hardening flags (what dpkg-buildflags gives with hardening=+all) for
# the release build the packages are made from: stack protector and clash
# protection, control-flow protection, fortified libc calls, format checks,
# and a read-only relocation table bound at load time (relro, bindnow).
# Position-independent executables come from the compiler's default and
# CMAKE_POSITION_INDEPENDENT_CODE. The fortified calls need an optimised
# build, so only the release preset turns this on.
option(PYROVANE_HARDENING "Build with Debian's hardening flags (optimised Linux builds)" OFF)
if(NOT PYROVANE_HARDENING OR MSVC OR WIN32)
  return()
endif()
add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection -Wformat
                    -Werror=format-security -Wdate-time)
add_compile_definitions(_FORTIFY_SOURCE=2)
add_link_options(-Wl,-z,relro -Wl,-z,now)
