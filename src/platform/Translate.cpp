/*
 * Looks up player-facing texts in one in-memory table and fills that table from a JSON resource.
 * `choose` settles on a code from the request, the stored preference and the system's wishes;
 * `setLanguage` then replaces the whole table, which the lookups and number formatting read.
 * Lookups fall back to the English they were given, so they also work before a language is loaded.
 * The table has no lock, so loading must not overlap a lookup on another thread.
 */
#include "platform/Translate.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"

namespace gf {
namespace {

using nlohmann::json;

// How a language picks among its plural forms: the four gettext rules the
// shipped catalogues use (the build refuses any other).
enum class PluralRule { NotOne, MoreThanOne, None, Slavic };

// The default values are the complete English state: no messages, so each lookup returns its own
// argument.
struct Table {
  std::string code = "en";
  std::unordered_map<std::string, std::string> messages;
  // Keyed by the English singular; the position in the vector is the number `pluralIndex` returns,
  // and an empty string means no translation.
  std::unordered_map<std::string, std::vector<std::string>> plurals;
  PluralRule rule = PluralRule::NotOne;
  std::string font;
  std::uint64_t generation = 0;
};

Table& table() {
  static Table t;
  return t;
}

// "n!=1" has no branch of its own: it and unknown names end in NotOne.
PluralRule ruleNamed(const std::string& name) {
  if (name == "n>1") return PluralRule::MoreThanOne;
  if (name == "0") return PluralRule::None;
  if (name == "slavic") return PluralRule::Slavic;
  return PluralRule::NotOne;
}

// "pt-BR.UTF-8@euro" -> ("pt", "BR"): language and region, without codeset or modifier.
std::pair<std::string, std::string> split(std::string s) {
  s = s.substr(0, s.find_first_of(".@"));
  std::replace(s.begin(), s.end(), '-', '_');
  const auto us = s.find('_');
  // Without a "_", `us` is npos and the first substr keeps the whole string as the language.
  std::string lang = s.substr(0, us), region = us == std::string::npos ? "" : s.substr(us + 1);
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
  // "zh_Hans_CN": the script is not a region.
  if (const auto us2 = region.find('_'); us2 != std::string::npos) region = region.substr(us2 + 1);
  std::transform(region.begin(), region.end(), region.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return {lang, region};
}

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string tr(const std::string& english) {
  const Table& t = table();
  const auto it = t.messages.find(english);
  return it != t.messages.end() ? it->second : english;
}

// The key is context, byte 4, then the English text, as gettext joins them. Without such an entry
// the plain translation is tried, then English.
std::string trc(const char* context, const char* english) {
  const Table& t = table();
  const auto it = t.messages.find(std::string(context) + '\x04' + english);
  if (it != t.messages.end()) return it->second;
  return tr(english);
}

std::string trf(const char* english, long long n) {
  std::string s = tr(english);
  if (const auto at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, i18n::groupDigits(n));
  return s;
}

// The English form is chosen first and stays when the table has no entry, too few forms or an
// empty one.
std::string trn(const char* singular, const char* plural, long long n) {
  const Table& t = table();
  std::string form = n == 1 ? singular : plural;
  if (const auto it = t.plurals.find(singular); it != t.plurals.end()) {
    const auto i = static_cast<std::size_t>(i18n::pluralIndex(n));
    if (i < it->second.size() && !it->second[i].empty()) form = it->second[i];
  }
  if (const auto at = form.find("{n}"); at != std::string::npos) form.replace(at, 3, i18n::groupDigits(n));
  return form;
}

namespace i18n {

// Each code but "en" needs its i18n/CODE.json, or `setLanguage` fails for it.
const std::vector<std::string>& languages() {
  static const std::vector<std::string> all{"en", "es", "pt_BR", "fr", "de", "it",
                                            "ru", "tr", "id",    "ja", "ko", "zh_CN"};
  return all;
}

// Wishes are tried in order, so a language-only match for an earlier wish beats an exact match for
// a later one.
std::string pick(const std::vector<std::string>& wishes) {
  for (const std::string& wish : wishes) {
    if (wish.empty()) continue;
    const auto [lang, region] = split(wish);
    if (lang == "c" || lang == "posix") return "en";
    std::string byLanguage;
    for (const std::string& code : languages()) {
      const auto [clang, cregion] = split(code);
      if (clang != lang) continue;
      // A code without a region takes any region: "de_AT" gives "de". "pt_PT" differs from
      // "pt_BR", so that code is only remembered as the fallback.
      if (cregion == region || cregion.empty()) return code;
      if (byLanguage.empty()) byLanguage = code;
    }
    if (!byLanguage.empty()) return byLanguage;
  }
  return "en";
}

std::vector<std::string> environmentWishes() {
  std::string locale = envOr("LC_ALL");
  if (locale.empty()) locale = envOr("LC_MESSAGES");
  if (locale.empty()) locale = envOr("LANG");
  if (locale.empty() || locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX") return {"C"};
  std::vector<std::string> out;
  const std::string list = envOr("LANGUAGE");
  // Empty entries are skipped: "de::fr" gives de and fr. An empty list runs once, adds nothing and
  // ends with `at` at 1.
  for (std::size_t at = 0; at <= list.size();) {
    const auto colon = std::min(list.find(':', at), list.size());
    if (colon > at) out.push_back(list.substr(at, colon - at));
    at = colon + 1;
  }
  out.push_back(locale);
  return out;
}

std::string choose(const std::string& asked, const std::vector<std::string>& system) {
  // Only a language the game ships is taken and kept: a typo never sticks.
  const std::string wanted = asked.empty() || asked == "auto" ? "" : pick({asked});
  // `pick` answers "en" both for English and for a language it can't find, so "en" counts only
  // when the request itself asked for English.
  const bool known = !wanted.empty() && (wanted != "en" || asked == "en" || asked.rfind("en_", 0) == 0 ||
                                         asked.rfind("en-", 0) == 0);
  // Must come before the stored value is read below, so that "auto" falls through to the system's
  // wishes at once.
  if (asked == "auto") Prefs::deleteKey(kPrefKey);
  if (known) Prefs::setString(kPrefKey, wanted);
  if (!asked.empty() && asked != "auto" && !known) Log::line("no language " + asked + " here; see --help");
  const std::string stored = Prefs::getString(kPrefKey, "");
  const std::string code = known ? wanted : !stored.empty() ? pick({stored}) : pick(system);
  if (!setLanguage(code)) setLanguage("en");
  return language();
}

bool setLanguage(const std::string& code) {
  Table& t = table();
  // Saved before the reset, which would set the count back to 0. It rises on failed loads too,
  // since those also change the table to English.
  const std::uint64_t generation = t.generation + 1;
  const auto shipped = std::find(languages().begin(), languages().end(), code);
  // Clearing first means each early return below leaves plain English, with nothing of the
  // previous language.
  t = Table{};
  t.generation = generation;
  if (code == "en") return true;
  if (shipped == languages().end()) return false;
  const auto text = Resources::loadText("i18n/" + code + ".json");
  // Parsing without exceptions turns bad JSON into a discarded value and a missing file into null;
  // neither is an object, so both take the failure branch.
  const json doc = text ? json::parse(*text, nullptr, false) : json();
  if (!doc.is_object() || !doc.contains("messages") || !doc["messages"].is_object()) {
    Log::line("no table for the language " + code + "; the game speaks English");
    return false;
  }
  t.code = code;
  for (const auto& [k, v] : doc["messages"].items())
    if (v.is_string()) t.messages[k] = v.get<std::string>();
  // A form that isn't a string is kept as an empty one, so the forms after it keep their index.
  if (doc.contains("plurals") && doc["plurals"].is_object())
    for (const auto& [k, v] : doc["plurals"].items())
      if (v.is_array())
        for (const auto& form : v) t.plurals[k].push_back(form.is_string() ? form.get<std::string>() : "");
  t.rule = ruleNamed(doc.value("plural", std::string("n!=1")));
  t.font = fontFileFor(code);
  return true;
}

// Refers to the table's own string, so its content changes with the next `setLanguage`; copy it to
// compare across a change.
const std::string& language() { return table().code; }
std::uint64_t generation() { return table().generation; }
std::string fontFile() { return table().font; }

std::string fontFileFor(const std::string& code) {
  if (code == "ja" || code == "ko" || code == "zh_CN") return "fonts/cjk-" + code + ".otf";
  return "";
}

std::string groupDigits(long long n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  // The separator is the translators' word (a "." in German, a no-break space in French).
  const std::string sep = trc("digit grouping", ",");
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where the digits left are a multiple of three: 12340 gets one at i = 2,
    // with 3 left, giving 12,340. The i > 0 test keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

int pluralIndex(long long n) {
  n = n < 0 ? -n : n;
  switch (table().rule) {
    case PluralRule::NotOne:
      return n != 1 ? 1 : 0;
    case PluralRule::MoreThanOne:
      return n > 1 ? 1 : 0;
    case PluralRule::None:
      return 0;
    case PluralRule::Slavic:
      // 1 and 21 take form 0, but 11 doesn't.
      if (n % 10 == 1 && n % 100 != 11) return 0;
      // 2 to 4 and 22 take form 1; 12 to 14 are excluded by the n % 100 test and take form 2, as
      // do 0, 5 and 11.
      if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) return 1;
      return 2;
  }
  return 0;
}

}  // namespace i18n
}  // namespace gf
