// Runs a script through the real game binary (`gemfall script FILE.json`),
// as a player's tool would: the exit code, everything it printed, and the
// dumps it wrote (the lines that are JSON objects).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Script.hpp"

namespace scripttest {

struct BinaryRun {
  int code = -1;
  std::string text;  // stdout and stderr
  std::vector<gf::script::Json> dumps;
};

// `script` is any JSON document (its dump() is the file); `tag` names the
// script file in the test's temp folder.
template <class Json>
BinaryRun runGameScript(const Json& script, const std::string& tag) {
  static int n = 0;
  const std::string path =
      testing::TempDir() + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".json";
  std::ofstream(path) << script.dump();
  BinaryRun r;
  FILE* p = popen((std::string(GEMFALL_BIN) + " script " + path + " 2>&1").c_str(), "r");
  std::array<char, 1 << 16> buf;
  while (std::fgets(buf.data(), buf.size(), p)) r.text += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::remove(path.c_str());
  std::istringstream in(r.text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') r.dumps.push_back(gf::script::Json::parse(line));
  return r;
}

}  // namespace scripttest
