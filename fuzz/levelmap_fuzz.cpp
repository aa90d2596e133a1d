// Fuzz target: the level map reader (CellScript::parseMap, the reading rules
// of CellScript::mapReader).
#include "FuzzMain.hpp"
#include "ReaderChecks.hpp"

GEMFALL_FUZZ_TARGET(readercheck::levelmap)
