# The web build (emcmake): the libraries come from tools/web/build_libs.sh's folder, under the
# names the desktop build finds them by, so the layer libraries are declared once for both.
set(HOKM_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-libs/prefix"
    CACHE PATH "Where tools/web/build_libs.sh put the libraries")
if(NOT EXISTS "${HOKM_WEB_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "no web libraries in ${HOKM_WEB_PREFIX}: run tools/web/build_libs.sh")
endif()
set(HOKM_BENCH OFF)
set(lib "${HOKM_WEB_PREFIX}/lib")
set(inc "${HOKM_WEB_PREFIX}/include")
function(hokm_web_lib name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${inc})
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
hokm_web_lib(SQLite::SQLite3 ${lib}/libsqlite3.a)
hokm_web_lib(PkgConfig::SODIUM ${lib}/libsodium.a)
# nlohmann-json is headers only: the script copies Debian's into the folder.
hokm_web_lib(nlohmann_json::nlohmann_json)
hokm_web_lib(PkgConfig::SDL
  ${lib}/libSDL2_ttf.a ${lib}/libSDL2_mixer.a ${lib}/libSDL2_image.a ${lib}/libSDL2.a
  ${lib}/libharfbuzz.a ${lib}/libfreetype.a ${lib}/libpng16.a ${lib}/libfribidi.a
  ${lib}/libz.a)
target_include_directories(PkgConfig::SDL SYSTEM INTERFACE ${inc}/SDL2 ${inc}/freetype2
                           ${inc}/harfbuzz ${inc}/fribidi)
# This emscripten's C++ library has its coroutines under std::experimental.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/tools/web/include)
# size_t is 32 bits here: the narrowings it warns of on that account are the ones the desktop
# build checks as 64-bit code. Helpers of the desktop's processor-specific paths go unused here.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-shorten-64-to-32 -Wno-unused-function
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/tools/web/include/hokm_web_compat.h")
