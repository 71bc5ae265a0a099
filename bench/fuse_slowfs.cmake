# A folder shown through a user-space file system that answers late, for the
# benchmarks of a slow share (slowmount.h). Built where libfuse is installed.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(FUSE2 QUIET IMPORTED_TARGET fuse)
endif()
if(FUSE2_FOUND)
  add_executable(bench_slowfs ${CMAKE_CURRENT_LIST_DIR}/slowfs.cpp)
  target_link_libraries(bench_slowfs PRIVATE PkgConfig::FUSE2)
endif()
