# Project-wide compile flags: high warnings, optional sanitizers.
add_library(deskpick_flags INTERFACE)
target_compile_options(deskpick_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wcast-qual -Wformat=2 $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
target_include_directories(deskpick_flags INTERFACE ${CMAKE_SOURCE_DIR})
if(DESKPICK_SANITIZE)
  target_compile_options(deskpick_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(deskpick_flags INTERFACE -fsanitize=address,undefined)
endif()
# Fuzzing (clang): coverage for libFuzzer in every layer, and the first finding stops the run.
# The same build runs the unit tests: clang's UBSan also checks float-to-integer overflow, which
# GCC's does not, and one clang build of the layers serves both.
if(DESKPICK_FUZZ)
  target_compile_options(deskpick_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(deskpick_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
# clang's UBSan also checks float-to-integer overflow, which GCC's does not.
if(DESKPICK_UBSAN)
  target_compile_options(deskpick_flags INTERFACE -fsanitize=undefined,float-cast-overflow
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(deskpick_flags INTERFACE -fsanitize=undefined)
endif()

# Every library of the tree: the flags while building here, the source root (or the installed
# include folder) as its include path.
function(deskpick_library_setup name)
  target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:deskpick_flags>)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/corvane>)
endfunction()

# deskpick_layer(name DIR dir DEPS ...): one library per layer (static unless BUILD_SHARED_LIBS),
# sources globbed from dir.
function(deskpick_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${L_DIR}/*.cpp")
  # Patterns match the path below DIR ("/runner/x.cpp"), never the folders above it.
  set(srcs)
  foreach(src IN LISTS found)
    file(RELATIVE_PATH rel "${L_DIR}" "${src}")
    set(keep ON)
    foreach(ex IN LISTS L_EXCLUDE)
      if("/${rel}" MATCHES "${ex}")
        set(keep OFF)
      endif()
    endforeach()
    if(keep)
      list(APPEND srcs "${src}")
    endif()
  endforeach()
  if(NOT srcs)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// placeholder translation unit for an empty layer\n")
    set(srcs "${stub}")
  endif()
  add_library(${name} ${srcs})
  deskpick_library_setup(${name})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()
