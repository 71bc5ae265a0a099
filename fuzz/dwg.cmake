# fuzz_dwg: libFuzzer over readPreview and readProperties (clang only).
# The readers are instrumented for coverage and AddressSanitizer too.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(dwg_fuzz_flags -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  target_compile_options(quorvel_dwg PRIVATE ${dwg_fuzz_flags})
  add_executable(fuzz_dwg ${CMAKE_CURRENT_LIST_DIR}/dwg_fuzz.cpp)
  target_compile_options(fuzz_dwg PRIVATE -fsanitize=fuzzer,address -fno-omit-frame-pointer)
  target_link_options(fuzz_dwg PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(fuzz_dwg PRIVATE quorvel_dwg)
else()
  message(STATUS "fuzz_dwg needs clang (configure with CXX=clang++-14)")
endif()
