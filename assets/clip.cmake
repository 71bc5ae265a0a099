# The logo clip of the loading window, "Quorvel_Logo.avi", made by mkclip.
if(TARGET mkclip)
  add_custom_command(OUTPUT ${QUORVEL_APP_DIR}/Quorvel_Logo.avi
    COMMAND mkclip ${QUORVEL_APP_DIR}/Quorvel_Logo.avi
    DEPENDS mkclip
    COMMENT "Making Quorvel_Logo.avi"
    VERBATIM)
  add_custom_target(quorvel_clip ALL DEPENDS ${QUORVEL_APP_DIR}/Quorvel_Logo.avi)
endif()
