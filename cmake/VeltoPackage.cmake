# find_package(Velto) and pkg-config velto for hosts built against an
# install. Included once every folder is added: the export set holds every
# installed library (Velto::core, Velto::linlog-model, Velto::linlog-energy,
# ...), each with the headers it declares.
include(CMakePackageConfigHelpers)
set(VELTO_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velto)
set(VELTO_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/${VELTO_PLUGIN_SUBDIR})
install(EXPORT VeltoTargets NAMESPACE Velto:: DESTINATION ${VELTO_CMAKE_INSTALL_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VeltoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/VeltoConfig.cmake
  INSTALL_DESTINATION ${VELTO_CMAKE_INSTALL_DIR}
  PATH_VARS VELTO_PLUGIN_INSTALL_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/VeltoConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/VeltoConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake/VeltoConfigVersion.cmake DESTINATION ${VELTO_CMAKE_INSTALL_DIR})
# Relocatable like the installed tree: the prefix is found from the .pc file's own folder.
file(RELATIVE_PATH VELTO_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VELTO_PC_TO_PREFIX "${VELTO_PC_TO_PREFIX}")
set(VELTO_PC_PREFIX "\${pcfiledir}/${VELTO_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/velto.pc.in ${PROJECT_BINARY_DIR}/cmake/velto.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cmake/velto.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
