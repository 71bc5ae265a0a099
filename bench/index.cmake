# bench_index: a change of the library index, and the section replace it
# makes, on an ordinary index and on one with thousands of names and a long
# file after its section.
add_executable(bench_index ${CMAKE_CURRENT_LIST_DIR}/index_bench.cpp)
target_link_libraries(bench_index PRIVATE quorvel_library benchmark::benchmark)
