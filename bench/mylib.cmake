# Opening the personal library window on a last library of 100,000 drawings
# and of four, as a first use with the list file dropped from the page cache.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_mylib ${CMAKE_CURRENT_LIST_DIR}/mylib_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_mylib PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_mylib PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
endif()
