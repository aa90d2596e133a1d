/*
 * Masks access tokens in a text and writes it to the service log. redact first replaces the
 * current social token wherever it stands, then runs two patterns over texts that name an access
 * token.
 */
#include "services/ServiceLog.hpp"

#include <algorithm>
#include <regex>
#include <string_view>

#include "platform/Log.hpp"
#include "standins/SocialClient.hpp"

namespace ServiceLog {

namespace {
// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop forever.
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

// Whether `s` holds "access_token" in any case: the patterns below need it,
// and most lines have none (a regular expression costs far more than a look).
bool namesAccessToken(const std::string& s) {
  static constexpr std::string_view kName = "access_token";
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(s.begin(), s.end(), kName.begin(), kName.end(),
                     [&](char a, char b) { return lower(a) == b; }) != s.end();
}
}  // namespace

std::string redact(const std::string& text) {
  std::string out = text;
  // This comes before the early return because the token can stand in a line that never says
  // "access_token".
  if (auto token = gf::social::currentAccessToken()) replaceAll(out, token->tokenString, "***");
  if (!namesAccessToken(out)) return out;
  static const std::regex field(R"re(("access_token"\s*:\s*)"[^"]*")re", std::regex::icase);
  // The value ends at an ampersand, a space or a quote: access_token=abc&x=1 becomes
  // access_token=***&x=1.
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
