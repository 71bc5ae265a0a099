# The logo clip of the loading window, "Quorvel_Logo.avi", and the search
# window's busy clip, "Quorvel.avi", made by mkclip.
if(TARGET mkclip)
  set(clips ${QUORVEL_APP_DIR}/Quorvel_Logo.avi ${QUORVEL_APP_DIR}/Quorvel.avi)
  foreach(clip ${clips})
    get_filename_component(name ${clip} NAME)
    add_custom_command(OUTPUT ${clip}
      COMMAND mkclip ${clip}
      DEPENDS mkclip
      COMMENT "Making ${name}"
      VERBATIM)
  endforeach()
  add_custom_target(quorvel_clip ALL DEPENDS ${clips})
endif()
