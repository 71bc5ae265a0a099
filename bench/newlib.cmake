# The library editor on a library of 1,000,000 drawings: opening it and
# adding one drawing.
if(TARGET quorvel_ui)
  add_executable(bench_newlib ${CMAKE_CURRENT_LIST_DIR}/newlib_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp)
  target_link_libraries(bench_newlib PRIVATE quorvel_ui quorvel_mkdwg benchmark::benchmark Qt6::Test)
  target_compile_definitions(bench_newlib PRIVATE QUORVEL_APP_DIR="${QUORVEL_APP_DIR}")
endif()
