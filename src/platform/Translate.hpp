// The words a player reads, in the player's language. The build turns the
// gettext catalogues (po/LANG.po) into one small table a language under the
// asset roots ("i18n/LANG.json"); `tr` looks a text up in the table of the
// language in use and gives the English text back when the table lacks it.
// Log lines, saved formats, dumps and object names never go through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The text in the language in use, or `english` itself.
std::string tr(const std::string& english);
// The same, for an English text that means two things (gettext's msgctxt).
std::string trc(const char* context, const char* english);
// Marks a text for the catalogue where it is written down (a stand-in panel's
// title); the place that shows it calls `tr` on it.
constexpr const char* trLater(const char* english) { return english; }
// A text with a number that takes no plural ("WORLD {n}"): "{n}" replaced by n.
std::string trf(const char* english, long long n);
// A text that shows a number: the form the language's plural rule picks for
// n, with "{n}" replaced by n grouped as the language groups digits.
std::string trn(const char* singular, const char* plural, long long n);

namespace i18n {

// English first, then the languages the game ships, as the tables are named.
const std::vector<std::string>& languages();
// The first shipped language of a wish list of locale names as people and
// systems write them ("de_DE.UTF-8", "pt-BR", "zh-Hans-CN", "ja"): a whole
// match first, then the language alone ("pt" is pt_BR, "zh" zh_CN). "C",
// "POSIX" and anything not shipped end in English.
std::string pick(const std::vector<std::string>& wishes);
// The desktop's wish list, as gettext reads it: the locale from LC_ALL, else
// LC_MESSAGES, else LANG; a "C" or "POSIX" locale means English whatever
// LANGUAGE says; otherwise LANGUAGE (a list separated by ':') comes first.
std::vector<std::string> environmentWishes();
// The preference key that holds a language the player chose ("--lang", the
// page's "?lang="); empty means the system's own.
inline constexpr const char* kPrefKey = "language";

// Picks and loads the language at start: `asked` (the "--lang" option, the
// page's "?lang=") is stored as the player's choice ("auto" forgets it); a
// stored choice comes next, then `system` (the environment, the browser's
// languages). Returns the language in use.
std::string choose(const std::string& asked, const std::vector<std::string>& system);

// Loads the table of `code` ("en" needs none). False (and English) when the
// language is not shipped or its table cannot be read.
bool setLanguage(const std::string& code);
const std::string& language();
// Grows whenever the language changes, so drawn texts are made again.
std::uint64_t generation();
// The font file (under the asset roots) a language's letters need, or empty
// for the game's own DejaVu: the CJK languages each have a font cut to the
// letters their table uses.
std::string fontFile();
std::string fontFileFor(const std::string& code);
// n with the language's digit grouping: 12,340 / 12.340 / 12 340.
std::string groupDigits(long long n);
// Which plural form of the language's rule n takes (gettext's index).
int pluralIndex(long long n);

}  // namespace i18n
}  // namespace gf
