# The engine's own tests (tests that include nothing above src/platform),
# with GoogleTest built from /usr/src/googletest for the same C++ library.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
enable_testing()
include(GoogleTest)
set(ENGINE_TESTS engine fixed_step animation tween prefs resources reliability_engine render)
list(TRANSFORM ENGINE_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/)
list(TRANSFORM ENGINE_TESTS APPEND _test.cpp)
add_executable(gemfall_engine_tests ${ENGINE_TESTS})
target_link_libraries(gemfall_engine_tests PRIVATE gemfall_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(gemfall_engine_tests PRIVATE GEMFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(gemfall_engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
