# Browsing speed on a big library: loading a 32,000-line list and showing its
# first page, and turning a page of it.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_browse ${CMAKE_CURRENT_LIST_DIR}/browse_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_browse PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_browse PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
endif()
