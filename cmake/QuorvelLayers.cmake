# The layers of src/, held by the build. Each folder is its own library, and
# a library's code sees a folder's headers ("cad/cad.h") only through an
# include root that holds that one folder: its own, and those of the
# libraries it links. So an include that reaches up a layer does not build.
# The table of who uses whom is also written out for the include check in
# the suite (tests/layers), which checks it is a layering and that every
# include of src/ keeps to it.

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

# quorvel_layer(LAYER LIBRARY TARGET [USES LAYER...]): TARGET is the library
# of src/LAYER; it links the libraries of the layers below it that it uses,
# and with them their headers.
function(quorvel_layer folder)
  cmake_parse_arguments(L "" "LIBRARY" "USES" ${ARGN})
  quorvel_layer_headers(${L_LIBRARY} ${folder})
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
