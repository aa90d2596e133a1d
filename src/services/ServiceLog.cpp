#include "services/ServiceLog.hpp"

#include <regex>

#include "platform/Log.hpp"
#include "standins/SocialClient.hpp"

namespace ServiceLog {

namespace {
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}
}  // namespace

std::string redact(const std::string& text) {
  std::string out = text;
  if (auto token = gf::social::currentAccessToken()) replaceAll(out, token->tokenString, "***");
  static const std::regex field(R"re(("access_token"\s*:\s*)"[^"]*")re", std::regex::icase);
  static const std::regex param(R"re((access_token=)[^&\s"']*)re", std::regex::icase);
  out = std::regex_replace(out, field, "$1\"***\"");
  out = std::regex_replace(out, param, "$1***");
  return out;
}

void line(const std::string& text) { gf::Log::service(redact(text)); }

const std::string& separator() {
  static const std::string dashes(48, '-');
  return dashes;
}

}  // namespace ServiceLog
