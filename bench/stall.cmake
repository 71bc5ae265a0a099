# The window's longest stall while the program waits for a lock, a slow
# share or the CAD program (the share needs bench_slowfs, the search row
# bench_search, the insert row the stand-in CAD program).
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_stall ${CMAKE_CURRENT_LIST_DIR}/stall_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_stall PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_stall PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
  add_dependencies(bench_stall bench_search quorvel-cad quorvel_clip)
  if(TARGET bench_slowfs)
    add_dependencies(bench_stall bench_slowfs)
  endif()
endif()
