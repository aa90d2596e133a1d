# The engine and its own tests, built against whatever C++ library the
# compiler is given (tools/dev.sh test builds it with clang's libc++). pugixml
# comes from Debian's source package, GoogleTest from /usr/src/googletest.
if(NOT DEFINED PUGIXML_SOURCE_DIR OR NOT EXISTS ${PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  message(FATAL_ERROR "the engine-only build needs pugixml's source: -DPUGIXML_SOURCE_DIR=DIR")
endif()
add_library(pugixml_src STATIC ${PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
target_include_directories(pugixml_src SYSTEM PUBLIC ${PUGIXML_SOURCE_DIR}/src)
target_compile_options(pugixml_src PRIVATE -w)
add_library(pugixml::pugixml ALIAS pugixml_src)

set(GEMFALL_GEN_ASSETS ${CMAKE_BINARY_DIR}/assets)
file(MAKE_DIRECTORY ${GEMFALL_GEN_ASSETS})
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/Web[A-Za-z]*\\.cpp$")
add_library(gemfall_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(gemfall_platform PUBLIC src)
target_link_libraries(gemfall_platform PUBLIC nlohmann_json::nlohmann_json pugixml::pugixml
                      PRIVATE PkgConfig::SDL2)
target_compile_definitions(gemfall_platform PRIVATE
  GEMFALL_DEFAULT_ROOTS="${GEMFALL_GEN_ASSETS}:${CMAKE_SOURCE_DIR}/assets")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
enable_testing()
include(GoogleTest)
# The tests of the engine layer: they include nothing above src/platform.
set(ENGINE_TESTS engine animation tween prefs resources reliability_engine render)
list(TRANSFORM ENGINE_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/)
list(TRANSFORM ENGINE_TESTS APPEND _test.cpp)
add_executable(gemfall_engine_tests ${ENGINE_TESTS})
target_link_libraries(gemfall_engine_tests PRIVATE gemfall_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(gemfall_engine_tests PRIVATE GEMFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(gemfall_engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
