# WebDependencies.cmake: Corvane's libraries for an Emscripten build, taken from the sysroot
# that scripts/web.sh builds from Debian's source packages (DESKPICK_WEB_SYSROOT).
if(NOT DESKPICK_WEB_SYSROOT)
  message(FATAL_ERROR "DESKPICK_WEB_SYSROOT is not set: configure the web build through scripts/web.sh")
endif()
set(web_root ${DESKPICK_WEB_SYSROOT})
set(web_inc ${web_root}/include)

function(web_static name lib)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_inc};${ARGN}"
    INTERFACE_LINK_LIBRARIES "${lib}")
endfunction()

web_static(SDL2::SDL2 "${web_root}/lib/libSDL2.a" "${web_inc}/SDL2")
web_static(SDL2_ttf::SDL2_ttf "${web_root}/lib/libSDL2_ttf.a;${web_root}/lib/libfreetype.a;${web_root}/lib/libz.a")
web_static(libjpeg-turbo::turbojpeg "${web_root}/lib/libturbojpeg.a")
web_static(libjpeg-turbo::jpeg "${web_root}/lib/libjpeg.a")
web_static(PNG::PNG "${web_root}/lib/libpng16.a;${web_root}/lib/libz.a")
web_static(ZLIB::ZLIB "${web_root}/lib/libz.a")
web_static(PkgConfig::PCRE2 "${web_root}/lib/libpcre2-8.a")
target_compile_definitions(PkgConfig::PCRE2 INTERFACE PCRE2_STATIC)
# Debian's libstb is a compiled library of the stb headers; build the same three parts here.
set(web_stb_src ${CMAKE_BINARY_DIR}/web_stb.c)
file(WRITE ${web_stb_src} "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n#include <stb_vorbis.h>\n")
add_library(deskpick_web_stb STATIC ${web_stb_src})
target_include_directories(deskpick_web_stb SYSTEM PUBLIC ${web_inc}/stb)
web_static(PkgConfig::STB deskpick_web_stb "${web_inc}/stb")
web_static(PkgConfig::XXHASH "")
web_static(PkgConfig::DEFLATE "${web_root}/lib/libdeflate.a")
web_static(nlohmann_json::nlohmann_json "")
# No threads and no libcurl in the browser: HTTP goes through fetch.
web_static(Threads::Threads "")
web_static(CURL::libcurl "")
