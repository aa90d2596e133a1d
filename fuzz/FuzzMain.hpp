// The body of every fuzz target: run one reader check, abort on a broken
// promise so libFuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define GEMFALL_FUZZ_TARGET(check)                                                    \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    const std::string text(reinterpret_cast<const char*>(data), size);                \
    const std::string broken = check(text);                                           \
    if (!broken.empty()) {                                                            \
      std::fprintf(stderr, "fuzz: broken promise: %s\n", broken.c_str());             \
      std::abort();                                                                   \
    }                                                                                 \
    return 0;                                                                         \
  }
