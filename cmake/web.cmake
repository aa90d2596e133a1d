# The browser build: the game and the engine layer compiled for wasm32-wasi,
# with the browser backend in place of the SDL and headless ones. The page's
# JavaScript (web/) supplies drawing, sound, input and storage.
if(NOT DEFINED PUGIXML_SOURCE_DIR OR NOT EXISTS ${PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  message(FATAL_ERROR "the browser build needs pugixml's source: -DPUGIXML_SOURCE_DIR=DIR (tools/dev.sh web fetches it)")
endif()

add_compile_options(-Wall -Wextra -fno-exceptions)
if(GEMFALL_WERROR)
  add_compile_options(-Werror)
endif()
add_compile_definitions(GEMFALL_WEB=1 JSON_NOEXCEPTION=1 PUGIXML_NO_EXCEPTIONS=1
                        JSON_HAS_FILESYSTEM=0 JSON_HAS_EXPERIMENTAL_FILESYSTEM=0)

# pugixml, built from Debian's source package for this target.
add_library(pugixml_web STATIC ${PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
target_include_directories(pugixml_web SYSTEM PUBLIC ${PUGIXML_SOURCE_DIR}/src)
target_compile_options(pugixml_web PRIVATE -w)

# nlohmann-json is header-only: its headers alone, not the host's /usr/include.
set(GF_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${GF_WEB_INCLUDE})
if(NOT EXISTS ${GF_WEB_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${GF_WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

# Files the browser has no use for: the SDL drawing and sound, the headless
# backend, the script runner and the desktop main loop.
file(GLOB_RECURSE WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/standins/*.cpp)
list(FILTER WEB_PLATFORM_SOURCES EXCLUDE REGEX
     "/(SdlBackend|WebStub|SdlAudio|SdlRenderer|HeadlessBackend|Renderer|Script|App|ImageFile)\\.cpp$")
file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS
  src/board/*.cpp src/play/*.cpp src/progress/*.cpp src/services/*.cpp src/scenes/*.cpp)
list(FILTER WEB_GAME_SOURCES EXCLUDE REGEX "/(BoardScript|ProgressScript|ServiceScript|GameScripts)\\.cpp$")

add_executable(gemfall_web ${WEB_PLATFORM_SOURCES} ${WEB_GAME_SOURCES} src/web_main.cpp)
set_target_properties(gemfall_web PROPERTIES OUTPUT_NAME gemfall SUFFIX ".wasm")
target_include_directories(gemfall_web PRIVATE src)
target_include_directories(gemfall_web SYSTEM PRIVATE ${GF_WEB_INCLUDE})
target_link_libraries(gemfall_web PRIVATE pugixml_web)
target_compile_definitions(gemfall_web PRIVATE GEMFALL_DEFAULT_ROOTS="/assets")
# The page calls in through the exported gf_* functions and provides the
# imports of module "gemfall" (both marked in WebBackend.cpp).
target_link_options(gemfall_web PRIVATE -Wl,-z,stack-size=1048576
                    -Wl,--initial-memory=33554432)
