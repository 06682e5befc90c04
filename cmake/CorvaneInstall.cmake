# CorvaneInstall.cmake: engine/, services/ and framework/ as the CMake package Corvane
# (component "corvane"): static libraries, their headers under include/corvane, and
# lib/cmake/Corvane for find_package(Corvane).
include(CMakePackageConfigHelpers)

set(corvane_targets deskpick_engine deskpick_backend_sdl deskpick_backend_headless deskpick_runner
  deskpick_services deskpick_framework)
set_target_properties(deskpick_engine PROPERTIES EXPORT_NAME engine OUTPUT_NAME corvane_engine)
set_target_properties(deskpick_backend_sdl PROPERTIES EXPORT_NAME backend_sdl OUTPUT_NAME corvane_backend_sdl)
set_target_properties(deskpick_backend_headless PROPERTIES EXPORT_NAME backend_headless OUTPUT_NAME corvane_backend_headless)
set_target_properties(deskpick_runner PROPERTIES EXPORT_NAME runner OUTPUT_NAME corvane_runner)
set_target_properties(deskpick_services PROPERTIES EXPORT_NAME services OUTPUT_NAME corvane_services)
set_target_properties(deskpick_framework PROPERTIES EXPORT_NAME framework OUTPUT_NAME corvane_framework)

install(TARGETS ${corvane_targets} EXPORT CorvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT corvane
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane)
foreach(layer engine services framework)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/${layer}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane/${layer}
    COMPONENT corvane FILES_MATCHING PATTERN "*.h")
endforeach()

set(corvane_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane)
install(EXPORT CorvaneTargets NAMESPACE Corvane:: DESTINATION ${corvane_cmake_dir} COMPONENT corvane)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/CorvaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/CorvaneConfig.cmake INSTALL_DESTINATION ${corvane_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/CorvaneConfigVersion.cmake
  VERSION ${CORVANE_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/CorvaneConfig.cmake ${CMAKE_BINARY_DIR}/CorvaneConfigVersion.cmake
  ${CMAKE_SOURCE_DIR}/cmake/CorvaneDependencies.cmake DESTINATION ${corvane_cmake_dir} COMPONENT corvane)
