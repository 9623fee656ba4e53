# velto_add_plugin(<target> [OUTPUT_NAME <file name>] SOURCES <source>...
#                  [LIBRARIES <library>...] [OUTPUT_DIRECTORY <folder>]
#                  [NOT_INSTALLED])
#
# A plugin library: a module that the host loads from <libdir>/velto/plugins
# (lib<file name>.so, <target> by default), in the build tree as after
# installation, with the host core and LIBRARIES linked privately. The
# module finds the core two folders up, where both are installed. Every
# target that loads the plugin folder (velto_loads_plugins) is built after
# it. A plugin built into a folder of its own (OUTPUT_DIRECTORY, loaded only
# when a host is told to) is usually NOT_INSTALLED and stays out of that list.
function(velto_add_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 PLUGIN "NOT_INSTALLED" "OUTPUT_NAME;OUTPUT_DIRECTORY"
    "SOURCES;LIBRARIES")
  if(NOT PLUGIN_SOURCES)
    message(FATAL_ERROR "velto_add_plugin(${target}): SOURCES is empty")
  endif()
  if(NOT PLUGIN_OUTPUT_NAME)
    set(PLUGIN_OUTPUT_NAME ${target})
  endif()
  if(NOT PLUGIN_OUTPUT_DIRECTORY)
    set(PLUGIN_OUTPUT_DIRECTORY ${VELTO_PLUGIN_OUTPUT_DIR})
  endif()
  add_library(${target} MODULE ${PLUGIN_SOURCES})
  target_link_libraries(${target} PRIVATE velto-core ${PLUGIN_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${PLUGIN_OUTPUT_NAME} PREFIX "lib" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIRECTORY}
    INSTALL_RPATH "$ORIGIN/../..")
  if(NOT PLUGIN_NOT_INSTALLED)
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${VELTO_PLUGIN_SUBDIR})
    set_property(GLOBAL APPEND PROPERTY VELTO_PLUGIN_TARGETS ${target})
  endif()
endfunction()

# velto_loads_plugins(<target>...): the targets load the plugin folder at
# run time, so each is built after every plugin of the project.
function(velto_loads_plugins)
  set_property(GLOBAL APPEND PROPERTY VELTO_PLUGIN_HOSTS ${ARGN})
endfunction()

# Called once, after every folder is added: connects the hosts to the plugins.
function(velto_connect_plugin_hosts)
  get_property(plugins GLOBAL PROPERTY VELTO_PLUGIN_TARGETS)
  get_property(hosts GLOBAL PROPERTY VELTO_PLUGIN_HOSTS)
  foreach(host IN LISTS hosts)
    add_dependencies(${host} ${plugins})
  endforeach()
endfunction()
