// Fuzz target: the progress document reader (PrefsSerializer::Deserialize and
// Repair, the pure part of LoadPref).
#include <cstdio>
#include <cstdlib>

#include "FuzzMain.hpp"
#include "ReaderChecks.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gf::Resources::setRoots({GEMFALL_SOURCE_DIR "/assets"});
  gf::Log::setQuiet(true);
  if (!gf::Resources::loadText("WorldData")) {
    std::fprintf(stderr, "fuzz: the default progress document is not under %s/assets\n", GEMFALL_SOURCE_DIR);
    std::abort();
  }
  return 0;
}

GEMFALL_FUZZ_TARGET(readercheck::progress)
