# Drawings the program needs in its folder, written by mkdwg: the
# failed-drawing placeholder "failed.dwg" and the demo library (drawings in
# demo/, the list "Demo Details.lst", its entry in Quorvel.ini's library
# index, added once and keeping every other line).
if(TARGET mkdwg)
  set(dwg_demo_stamp ${CMAKE_CURRENT_BINARY_DIR}/demo-library.stamp)
  # A shipped settings file copied over the built one drops the entry: redo it then.
  set(dwg_demo_deps mkdwg)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/files/Quorvel.ini)
    list(APPEND dwg_demo_deps ${CMAKE_CURRENT_SOURCE_DIR}/files/Quorvel.ini)
  endif()
  add_custom_command(OUTPUT ${QUORVEL_APP_DIR}/failed.dwg
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:mkdwg> --failed ${QUORVEL_APP_DIR}/failed.dwg
    DEPENDS mkdwg
    COMMENT "Making failed.dwg"
    VERBATIM)
  add_custom_command(OUTPUT ${dwg_demo_stamp}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:mkdwg> --demo ${QUORVEL_APP_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${dwg_demo_stamp}
    DEPENDS ${dwg_demo_deps}
    COMMENT "Making the demo library"
    VERBATIM)
  add_custom_target(quorvel_dwg_assets ALL DEPENDS ${QUORVEL_APP_DIR}/failed.dwg ${dwg_demo_stamp})
endif()
