// A fresh folder of its own under the system's temporary one, removed with
// everything in it when the object goes, so runs that need a scratch data
// directory (scripts, replays, tests) leave nothing behind. Like the file
// helpers it never throws: path() is empty when the folder could not be made.
// Desktop only (the browser build's C++ library has no std::filesystem).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace gf {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = std::move(tmpl);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace gf
