# The help: the HTML sources in help/ are compiled into "Quorvel.chm" next to
# the executable, and the windows library reads it through chmlib.

# The help window's reader.
find_library(CHM_LIB chm)
find_path(CHM_INCLUDE_DIR chm_lib.h)
if(CHM_LIB AND CHM_INCLUDE_DIR AND TARGET quorvel_app)
  target_include_directories(quorvel_app PRIVATE ${CHM_INCLUDE_DIR})
  target_compile_definitions(quorvel_app PRIVATE QUORVEL_HAVE_CHMLIB)
  target_link_libraries(quorvel_app PRIVATE ${CHM_LIB})
else()
  message(WARNING "chmlib not found (Debian: libchm-dev): the help window cannot read Quorvel.chm")
endif()

# The help file itself.
find_program(CHMCMD chmcmd)
if(CHMCMD)
  file(GLOB_RECURSE help_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/*)
  set(help_work ${CMAKE_CURRENT_BINARY_DIR}/help)
  add_custom_command(
    OUTPUT ${QUORVEL_APP_DIR}/Quorvel.chm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${help_work}
    COMMAND ${CMAKE_COMMAND} -E chdir ${help_work}
            ${CHMCMD} --verbosity 0 ${CMAKE_CURRENT_SOURCE_DIR}/help/Quorvel.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${help_work}/Quorvel.chm ${QUORVEL_APP_DIR}/Quorvel.chm
    DEPENDS ${help_sources}
    COMMENT "Compiling the help file Quorvel.chm"
    VERBATIM)
  add_custom_target(quorvel_help ALL DEPENDS ${QUORVEL_APP_DIR}/Quorvel.chm)
else()
  message(STATUS "chmcmd not found (Debian: fp-utils): Quorvel.chm is not built, Help will say so")
endif()
