# How browsing grows with the library: page turns and cell clicks at 1,000
# and 1,000,000 lines, a 100 MB list line, and the peak memory of picking a
# million-line library in a program just started.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_browse_scale ${CMAKE_CURRENT_LIST_DIR}/browse_scale_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_browse_scale PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_browse_scale PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
endif()
