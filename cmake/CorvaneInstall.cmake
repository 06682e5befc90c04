# CorvaneInstall.cmake: engine/, services/ and framework/ as the CMake package Corvane
# (install component "corvane"): the libraries, their public headers under include/corvane,
# lib/cmake/Corvane for find_package(Corvane COMPONENTS ...) and lib/pkgconfig/corvane*.pc.
#
# Only the headers listed here are installed: the API a game is written against. Backend
# internals, blit loops, worker pools, the ad and analytics SDK stand-ins and the save file's
# codecs stay in this tree. A public header may include public headers only; scripts/example.sh
# compiles each installed header on its own to hold that.
include(CMakePackageConfigHelpers)

set(corvane_public_engine
  engine/animator.h engine/application.h engine/audio.h engine/audio_mixer.h engine/backend.h
  engine/compat.h engine/context.h engine/handle.h engine/image.h engine/json.h engine/language.h
  engine/log.h engine/math.h engine/object.h engine/prefs.h engine/render.h engine/resources.h
  engine/routine.h engine/ui.h engine/utf8.h engine/world.h)
set(corvane_public_runner engine/runner/app_runner.h engine/runner/options.h)
# The HTTP client: the promotion panel's entries hold one.
set(corvane_public_services services/http/http_client.h services/stores.h)
set(corvane_public_framework
  framework/core/corvane_app_rate.h framework/core/corvane_system.h framework/core/cv_app_state.h
  framework/core/cv_core_utils.h framework/core/event_types.h framework/core/framework_start.h
  framework/core/framework_utils.h framework/core/game_consts.h framework/core/game_event_mgr.h
  framework/core/on_event.h framework/core/singleton.h framework/core/sound_pause_components.h
  framework/core/velto_rec.h framework/stores.h
  framework/persistence/ci_map.h framework/persistence/key_case.h
  framework/persistence/pref_values.h framework/persistence/xplayer_prefs.h
  framework/persistence/xplayer_prefs_app_listener.h framework/persistence/xplayer_prefs_save_model.h
  framework/ads/corvane_ad_mgr.h framework/ads/corvane_ad_pc_stub.h
  framework/ads/corvane_ad_template.h framework/ads/game_ad_manager.h
  framework/ads/scriptable_cvad_config.h
  framework/promo/g_view_button.h framework/promo/simple_webview.h framework/promo/velto_ad_adc.h
  framework/promo/web_ad_info.h framework/promo/webview_debug_hook.h
  framework/share/corvane_native_share.h
  framework/tracking/corvane_tracker_mgr.h framework/tracking/corvane_tracker_template.h
  framework/collections/collection_errors.h framework/collections/dictionary_enumerator.h
  framework/collections/dictionary_views.h framework/collections/enumerator_iterator.h
  framework/collections/hash_helpers.h framework/collections/key_traits.h
  framework/collections/key_value_pair.h framework/collections/serializable_dictionary.h
  framework/collections/serializable_lookup.h framework/collections/serializable_tuple.h
  framework/collections/slot_array.h framework/collections/sr.h
  framework/collections/stored_form_check.h framework/collections/test_dictionary.h
  framework/collections/test_lookup.h framework/collections/untyped.h)

# Each component and its target.
set(corvane_components engine backend_sdl backend_headless runner services framework)
set(corvane_target_engine deskpick_engine)
set(corvane_target_backend_sdl deskpick_backend_sdl)
set(corvane_target_backend_headless deskpick_backend_headless)
set(corvane_target_runner deskpick_runner)
set(corvane_target_services deskpick_services)
set(corvane_target_framework deskpick_framework)
# pkg-config names of the dependencies found by CMake packages; those found through pkg-config
# (PkgConfig::X) carry their module's name. A dependency named nowhere here stops the configure,
# so the .pc files never fall behind the targets.
set(corvane_pc_of_nlohmann_json::nlohmann_json nlohmann_json)
set(corvane_pc_of_libjpeg-turbo::turbojpeg libturbojpeg)
set(corvane_pc_of_PNG::PNG libpng)
set(corvane_pc_of_SDL2::SDL2 sdl2)
set(corvane_pc_of_SDL2_ttf::SDL2_ttf SDL2_ttf)
set(corvane_pc_flag_of_Threads::Threads -pthread)
set(corvane_pc_flag_of_dl -ldl)
# corvane_pc_deps(target): sets pc_requires and pc_libs from the target's link libraries, and
# pc_needs: the other components it links (find_package loads those first).
function(corvane_pc_deps target)
  set(needs "")
  set(requires "")
  set(libs "")
  get_target_property(deps ${target} LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^\\$<BUILD_INTERFACE:")
      continue()
    endif()
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    set(pc_module "")
    if(dep MATCHES "^PkgConfig::(.+)$")
      set(pc_module "${${CMAKE_MATCH_1}_MODULE_NAME}")
    endif()
    set(comp "")
    foreach(c IN LISTS corvane_components)
      if(dep STREQUAL corvane_target_${c} OR dep STREQUAL "${corvane_target_${c}}"
         OR dep STREQUAL "Corvane::${c}")
        set(comp ${c})
      endif()
    endforeach()
    if(comp)
      string(REPLACE "_" "-" module "corvane-${comp}")
      list(APPEND requires ${module})
      list(APPEND needs ${comp})
    elseif(pc_module)
      list(APPEND requires ${pc_module})
    elseif(DEFINED corvane_pc_of_${dep})
      list(APPEND requires ${corvane_pc_of_${dep}})
    elseif(DEFINED corvane_pc_flag_of_${dep})
      list(APPEND libs ${corvane_pc_flag_of_${dep}})
    else()
      message(FATAL_ERROR "CorvaneInstall: ${target} links '${dep}', which the pkg-config files "
        "cannot name; add it to corvane_pc_of_* in cmake/CorvaneInstall.cmake")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES requires)
  list(JOIN requires " " requires)
  list(JOIN libs " " libs)
  set(pc_needs "${needs}" PARENT_SCOPE)
  set(pc_requires "${requires}" PARENT_SCOPE)
  set(pc_libs "${libs}" PARENT_SCOPE)
endfunction()
set(corvane_pc_summary_engine "Corvane engine: scenes, objects, UI, resources, audio, prefs")
set(corvane_pc_summary_backend_sdl "Corvane window backend on SDL2")
set(corvane_pc_summary_backend_headless "Corvane headless backend")
set(corvane_pc_summary_runner "Corvane runner: command line, backends, main loop")
set(corvane_pc_summary_services "Corvane platform services: HTTP, SDK stand-ins")
set(corvane_pc_summary_framework "Corvane framework: bus, saves, ads, promotion, tracking, share, collections")

foreach(layer engine runner services framework)
  list(TRANSFORM corvane_public_${layer} PREPEND ${CMAKE_SOURCE_DIR}/)
  target_sources(${corvane_target_${layer}} PUBLIC FILE_SET HEADERS BASE_DIRS ${CMAKE_SOURCE_DIR}
    FILES ${corvane_public_${layer}})
endforeach()

# The framework's own files (promotion panel pictures, default ad and promotion settings): with
# the package for its users, and with the game, whose runner finds them beside its prefix.
foreach(component corvane game)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/framework/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/corvane
    COMPONENT ${component})
endforeach()

set(corvane_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane)
set(corvane_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The .pc files find the prefix from where they lie, so a staged or moved install works.
string(REGEX REPLACE "[^/]+" ".." corvane_pc_up "${corvane_pc_dir}")
foreach(comp IN LISTS corvane_components)
  set(target ${corvane_target_${comp}})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${comp} OUTPUT_NAME corvane_${comp}
    VERSION ${CORVANE_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  # A consumer gets C++20 from the targets, whatever its own standard setting.
  target_compile_features(${target} PUBLIC cxx_std_20)
  install(TARGETS ${target} EXPORT Corvane_${comp}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT corvane
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT corvane
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane COMPONENT corvane
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane)
  install(EXPORT Corvane_${comp} NAMESPACE Corvane:: FILE Corvane_${comp}Targets.cmake
    DESTINATION ${corvane_cmake_dir} COMPONENT corvane)

  string(REPLACE "_" "-" pc_name "corvane-${comp}")
  corvane_pc_deps(${target})
  set(corvane_needs_${comp} ${pc_needs})
  set(pc_summary "${corvane_pc_summary_${comp}}")
  set(pc_lib corvane_${comp})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/corvane-component.pc.in
    ${CMAKE_BINARY_DIR}/pkgconfig/${pc_name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${pc_name}.pc DESTINATION ${corvane_pc_dir}
    COMPONENT corvane)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/corvane.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/corvane.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/corvane.pc DESTINATION ${corvane_pc_dir}
  COMPONENT corvane)

foreach(comp IN LISTS corvane_components)
  string(APPEND corvane_component_needs "set(_corvane_needs_${comp} ${corvane_needs_${comp}})\n")
endforeach()
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/CorvaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/CorvaneConfig.cmake INSTALL_DESTINATION ${corvane_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/CorvaneConfigVersion.cmake
  VERSION ${CORVANE_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/CorvaneConfig.cmake ${CMAKE_BINARY_DIR}/CorvaneConfigVersion.cmake
  ${CMAKE_SOURCE_DIR}/cmake/CorvaneDependencies.cmake DESTINATION ${corvane_cmake_dir} COMPONENT corvane)

# The API reference of the public headers (target corvane_docs; build/release/docs/api/html).
# Doxygen's warnings fail the build, and so does a public type without documentation.
find_program(DOXYGEN_EXECUTABLE doxygen)
find_package(Python3 COMPONENTS Interpreter)
if(DOXYGEN_EXECUTABLE AND Python3_FOUND)
  set(corvane_doc_inputs "")
  foreach(layer engine runner services framework)
    list(APPEND corvane_doc_inputs ${corvane_public_${layer}})
  endforeach()
  list(JOIN corvane_doc_inputs " " corvane_doc_inputs)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/Doxyfile.in ${CMAKE_BINARY_DIR}/docs/Doxyfile @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/Doxyfile-check.in ${CMAKE_BINARY_DIR}/docs/Doxyfile-check
    @ONLY)
  # The reference itself, then the check that every public type is documented.
  add_custom_target(corvane_docs
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${CMAKE_BINARY_DIR}/docs/api
    COMMAND ${DOXYGEN_EXECUTABLE} ${CMAKE_BINARY_DIR}/docs/Doxyfile
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/doxygen_check.py ${DOXYGEN_EXECUTABLE}
      ${CMAKE_BINARY_DIR}/docs/Doxyfile-check ${CMAKE_BINARY_DIR}/docs/undocumented.txt
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/docs
    COMMENT "Corvane API reference (Doxygen)" VERBATIM)
endif()
