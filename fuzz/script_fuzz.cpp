// Fuzz target: the script reader (gf::script::parse and checkStep, the checks
// gf::script::runText makes before and during a run).
#include "FuzzMain.hpp"
#include "ReaderChecks.hpp"
#include "scenes/BoardScript.hpp"
#include "scenes/ProgressScript.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The game's own steps and dumps, as the binary knows them.
  registerBoardScript();
  registerProgressScript();
  return 0;
}

GEMFALL_FUZZ_TARGET(readercheck::script)
