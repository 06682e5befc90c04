# CorvaneDependencies.cmake: the Debian libraries Corvane is built on, declared once for this
# tree and for any game that finds the installed package (CorvaneConfig.cmake includes it).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
include(CMakeFindDependencyMacro)
macro(corvane_dependency)
  if(CMAKE_FIND_PACKAGE_NAME)
    find_dependency(${ARGN})
  else()
    find_package(${ARGN} REQUIRED)
  endif()
endmacro()

corvane_dependency(PkgConfig)
corvane_dependency(Threads)
corvane_dependency(SDL2)                     # libsdl2-dev: window, input, audio device
corvane_dependency(SDL2_ttf)                 # libsdl2-ttf-dev: text
corvane_dependency(nlohmann_json 3.10)       # nlohmann-json3-dev
corvane_dependency(libjpeg-turbo CONFIG)     # libturbojpeg0-dev: JPEG pictures, share captures
corvane_dependency(PNG)                      # libpng-dev: PNG pictures
# libcurl4-openssl-dev: the HTTP client's headers. It opens libcurl.so.4 (libcurl4) at run
# time, so a game built on the installed package needs no curl to build.
# libfontconfig-dev: its header, for the font look-up that opens libfontconfig.so.1 only when
# Debian's font paths are missing.
if(NOT CMAKE_FIND_PACKAGE_NAME)
  find_package(CURL REQUIRED)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)              # libstb-dev: PNG writing
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)     # libpcre2-dev: promotion parser
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)     # libxxhash-dev: collection hashes
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)   # libdeflate-dev: save file CRC-32
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)     # libpixman-1-dev: software screen
