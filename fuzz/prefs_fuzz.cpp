// Fuzz target: the preferences file reader (gf::Prefs::parse).
#include "FuzzMain.hpp"
#include "ReaderChecks.hpp"

GEMFALL_FUZZ_TARGET(readercheck::prefs)
