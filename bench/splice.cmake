# bench_splice: a Remove of one line in a list of 10,000,000 lines, beside a
# durable copy of the same file.
add_executable(bench_splice ${CMAKE_CURRENT_LIST_DIR}/splice_bench.cpp)
target_link_libraries(bench_splice PRIVATE quorvel_library benchmark::benchmark)
