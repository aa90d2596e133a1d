# pugixml for the engine built alone against another C++ library (tools/dev.sh
# test builds it with clang's libc++): from Debian's source package, as C++
# libraries cannot be mixed.
if(NOT DEFINED PUGIXML_SOURCE_DIR OR NOT EXISTS ${PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  message(FATAL_ERROR "the engine-only build needs pugixml's source: -DPUGIXML_SOURCE_DIR=DIR")
endif()
add_library(pugixml_src STATIC ${PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
target_include_directories(pugixml_src SYSTEM PUBLIC ${PUGIXML_SOURCE_DIR}/src)
target_compile_options(pugixml_src PRIVATE -w)
add_library(pugixml::pugixml ALIAS pugixml_src)
