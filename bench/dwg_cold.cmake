# dwg_cold_bench: the drawing readers with each file dropped from the page
# cache before it is read (a library's first page of the day), and one read
# in a fresh process, beside the same work warm.
add_executable(dwg_cold_bench ${CMAKE_CURRENT_LIST_DIR}/dwg_cold_bench.cpp)
get_filename_component(dwg_cold_fixtures ${CMAKE_SOURCE_DIR}/../shared/fixtures/dwg ABSOLUTE)
target_compile_definitions(dwg_cold_bench PRIVATE QUORVEL_FIXTURES_DEFAULT="${dwg_cold_fixtures}")
target_link_libraries(dwg_cold_bench PRIVATE quorvel_dwg quorvel_mkdwg benchmark::benchmark Qt6::Gui)
