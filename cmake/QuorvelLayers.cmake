# The layers of src/, held by the build. Each folder is its own library, and
# a library's code sees a folder's headers ("cad/cad.h") only through an
# include root that holds that one folder: its own, and those of the
# libraries it links. So an include that reaches up a layer does not build.
# The table of who uses whom is also written out for the include check in
# the suite (tests/layers), which checks it is a layering and that every
# include of src/ keeps to it.
#
# A layer may also be a part of a folder (the file core of platform/): its
# library sees only its own files' headers, each linked into an include root
# of its own, so an include of another header of that folder does not build
# there, nor in whatever links that part alone.

# quorvel_layer_headers(TARGET FOLDER): TARGET and whoever links it see
# src/FOLDER's headers, and nothing else of src/.
function(quorvel_layer_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# quorvel_part_headers(TARGET PART FOLDER NAME...): TARGET and whoever links
# it see the headers NAME.h of src/FOLDER that exist, and nothing else of
# src/, under the layer name PART.
function(quorvel_part_headers target part folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${part})
  # Made afresh: a header taken out of the part is no longer seen there.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(name ${ARGN})
    set(header ${CMAKE_SOURCE_DIR}/src/${folder}/${name}.h)
    if(EXISTS ${header})
      file(CREATE_LINK ${header} ${root}/${folder}/${name}.h SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# quorvel_layer(LAYER LIBRARY TARGET [USES LAYER...] [PART FOLDER NAME...]):
# TARGET is the library of src/LAYER, or with PART of the files NAME.h and
# NAME.cpp of src/FOLDER; it links the libraries of the layers below it
# that it uses, and with them their headers.
function(quorvel_layer folder)
  cmake_parse_arguments(L "" "LIBRARY" "USES;PART" ${ARGN})
  if(L_PART)
    list(POP_FRONT L_PART part_folder)
    quorvel_part_headers(${L_LIBRARY} ${folder} ${part_folder} ${L_PART})
    list(TRANSFORM L_PART PREPEND "${part_folder}/")
    string(REPLACE ";" " " files "${L_PART}")
    set_property(GLOBAL APPEND PROPERTY QUORVEL_LAYERS "${folder} = ${files}")
  else()
    quorvel_layer_headers(${L_LIBRARY} ${folder})
  endif()
  foreach(used ${L_USES})
    get_property(lib GLOBAL PROPERTY QUORVEL_LAYER_LIBRARY_${used})
    if(NOT lib)
      message(FATAL_ERROR "layer ${folder} uses ${used}, which is not a layer below it")
    endif()
    target_link_libraries(${L_LIBRARY} PUBLIC ${lib})
  endforeach()
  set_property(GLOBAL PROPERTY QUORVEL_LAYER_LIBRARY_${folder} ${L_LIBRARY})
  string(REPLACE ";" " " uses "${L_USES}")
  set_property(GLOBAL APPEND PROPERTY QUORVEL_LAYERS "${folder}: ${uses}")
endfunction()
