# A page turn in the real main window beside reading the page's previews.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_browse_page ${CMAKE_CURRENT_LIST_DIR}/browse_page_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_browse_page PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_browse_page PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
endif()

# Drawings that open late, as on a slow share (LD_PRELOAD it, with
# QUORVEL_LATE_OPEN_US set).
add_library(quorvel_lateopen SHARED ${CMAKE_CURRENT_LIST_DIR}/lateopen.cpp)
target_link_libraries(quorvel_lateopen PRIVATE ${CMAKE_DL_LIBS})
if(TARGET bench_browse_page)
  add_dependencies(bench_browse_page quorvel_lateopen)
endif()
