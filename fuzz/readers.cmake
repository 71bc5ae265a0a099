# fuzz_lists, fuzz_settings, fuzz_textfile: libFuzzer over the list reader,
# the settings reader with the library index, and the text reader (clang
# only). The platform layer, its file core (which holds the readers) and the
# library layer are instrumented for coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour stops the run, so
# libFuzzer keeps the input that met it.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(readers_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  target_compile_options(quorvel_platform PRIVATE ${readers_fuzz_flags})
  target_compile_options(quorvel_filecore PRIVATE ${readers_fuzz_flags})
  target_compile_options(quorvel_library PRIVATE ${readers_fuzz_flags})
  foreach(reader lists settings textfile)
    add_executable(fuzz_${reader} ${CMAKE_CURRENT_LIST_DIR}/${reader}_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/scratch.h)
    target_compile_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
    target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${reader} PRIVATE quorvel_library quorvel_platform)
  endforeach()
else()
  message(STATUS "fuzz_lists, fuzz_settings and fuzz_textfile need clang (configure with CXX=clang++-14)")
endif()
