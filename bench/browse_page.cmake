# A page turn in the real main window beside reading the page's previews.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_browse_page ${CMAKE_CURRENT_LIST_DIR}/browse_page_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_browse_page PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_browse_page PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
endif()
