# dwg_bench: preview and properties reading per fixture against reading the
# whole file, and a page of twenty thumbnails.
add_executable(dwg_bench ${CMAKE_CURRENT_LIST_DIR}/dwg_bench.cpp)
get_filename_component(dwg_bench_fixtures ${CMAKE_SOURCE_DIR}/../shared/fixtures/dwg ABSOLUTE)
target_compile_definitions(dwg_bench PRIVATE QUORVEL_FIXTURES_DEFAULT="${dwg_bench_fixtures}")
target_link_libraries(dwg_bench PRIVATE quorvel_dwg quorvel_mkdwg benchmark::benchmark Qt6::Gui)
