# Search speed: every library of the index, 10,000 drawings in 10 lists, for
# a keyword stored only inside the drawings; the first search and a repeat.
if(TARGET quorvel_ui AND TARGET quorvel_mkdwg)
  add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_search PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_search PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
  if(TARGET bench_slowfs)
    add_dependencies(bench_search bench_slowfs)
  endif()
endif()
