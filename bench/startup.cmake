# Start-up speed: the program's start to its main window shown with the demo
# library (its twenty cells painted), beside a bare Qt window and beside the
# same window with type, each a fresh process. The demo library is built
# first: without it the start measured would be one with no library.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
  target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets)
  # The floor beside it: the bare window with type and one framed group.
  add_executable(bench_text_window ${CMAKE_CURRENT_LIST_DIR}/text_window.cpp)
  target_link_libraries(bench_text_window PRIVATE quorvel_platform Qt6::Widgets)
  # The program's start as the user meets it: the program's own libraries
  # alone, so the benchmark's and the tests' libraries are not loaded with it.
  add_executable(bench_startup_child ${CMAKE_CURRENT_LIST_DIR}/startup_child.cpp)
  target_link_libraries(bench_startup_child PRIVATE quorvel_ui)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_startup PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_startup PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
  add_dependencies(bench_startup bench_startup_child bench_bare_window bench_text_window quorvel_dwg_assets)
endif()
