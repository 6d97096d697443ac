# pyrovane_add_fuzzer(<name> <fuzz source> <library sources...>)
# A libFuzzer target (clang only). The library sources it exercises are
# compiled into it with the fuzzer's instrumentation, so the rest of the build
# keeps its own flags. Needs FUZZ_POLYCLIPPING_INCLUDE_DIR found first.
function(pyrovane_add_fuzzer name source)
  set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_executable(${name} ${source} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${FUZZ_POLYCLIPPING_INCLUDE_DIR})
  target_compile_options(${name} PRIVATE ${fuzz_flags})
  target_link_options(${name} PRIVATE ${fuzz_flags})
endfunction()
