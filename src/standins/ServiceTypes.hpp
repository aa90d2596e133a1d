// Small types shared by the stand-in service clients (ads, game services,
// social network, native services): the error every failed call reports, and
// pictures handed between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gf {

// What a failed service call reports. `fullMessage` is the complete error text
// the glue writes into the log.
struct ServiceError {
  std::string code;         // short name: "NotSignedIn", "NotSupported", ...
  std::string description;  // one sentence for a person
  std::string fullMessage() const { return code + ": " + description; }
};

// Empty on success.
using ServiceResult = std::optional<ServiceError>;

// A picture in memory: rows of RGBA bytes, top row first.
struct ServiceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace gf
