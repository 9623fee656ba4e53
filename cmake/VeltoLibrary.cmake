# velto_install_library(<target> [OUTPUT_NAME <file name>])
#
# Installs a library of the project with the headers of its HEADERS file set
# and exports it as Velto::<target> (the same name works in the build tree).
# A shared one is built into <build>/lib beside the core, where plugins and
# tools find it in the build tree as after installation.
function(velto_install_library target)
  cmake_parse_arguments(PARSE_ARGV 1 LIBRARY "" "OUTPUT_NAME" "")
  if(LIBRARY_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${LIBRARY_OUTPUT_NAME})
  endif()
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
  add_library(Velto::${target} ALIAS ${target})
  install(TARGETS ${target} EXPORT VeltoTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()
