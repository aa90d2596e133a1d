// The stand-in game services: a local profile, leaderboards and achievements
// in the data directory, saved games as files there.
#include "standins/GameServicesClient.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Translate.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"

using nlohmann::json;

namespace gf::games {

namespace {

// One profile's best on a leaderboard of this device.
struct BoardScore {
  std::string player;  // profile id
  std::string name;    // its name when the score was made
  std::int64_t value = 0;
  // Text from nowText(), or empty when a stored entry has none. Ranking looks at value alone.
  std::string date;
};

// What is stored per achievement id. Name, type and step total come from the settings, so an entry
// whose id the settings no longer define stays in the state file but is not listed.
struct Progress {
  bool unlocked = false;
  int steps = 0;
};

struct State {
  bool loaded = false;
  std::string dir;  // <data dir>/games, empty: memory only
  bool signedIn = false;
  std::map<std::string, std::vector<BoardScore>> scores;  // per leaderboard, each profile's best
  std::map<std::string, Progress> progress;
  std::map<std::string, std::vector<std::uint8_t>> memorySaves;  // without a data directory
  // Keyed by the token from addPlayerUpdated(). Tokens grow, so the map's order makes subscribers
  // run in the order they joined.
  std::map<int, std::function<void()>> playerUpdated;
  int nextToken = 1;
};

// The state without loading it. reload() uses this, because st() would read the files just to have
// them thrown away.
State& raw() {
  static State s;
  return s;
}

// sw is the name of the failure switch. It is quoted in the message, so whoever reads the error
// can tell which setting caused it.
ServiceError standInFailure(const char* sw) {
  return {"StandInFailure", std::string("the stand-in game services were told to fail (\"") + sw + "\")"};
}
const ServiceError kNotSignedIn{"NotSignedIn", "the player is not signed in"};

double callDelay() { return ServiceSettings::number("standIn.callDelaySeconds", 0.2); }

// Every answer comes a moment later, like the real services'.
void later(std::function<void()> fn) { ServiceClock::after(callDelay(), std::move(fn)); }

// localtime_r fills the tm given here instead of a shared static one. With a four-digit year the
// text has 19 characters, so 32 bytes hold it and its terminator.
std::string nowText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Both path helpers need a non-empty dir; without one the result would be "/state.json" at the
// root of the file system. Callers therefore test dir first.
std::string stateFile(const State& s) { return s.dir + "/state.json"; }
std::string savesDir(const State& s) { return s.dir + "/saves"; }

// The id that ties a score to its player. It is looked up anew on each call, so after a change of
// the setting ownScore() looks for the new profile's entry, while the old profile's best stays on
// the board as a rival.
std::string profileId() { return ServiceSettings::text("gameServices.profile.id", "local-player"); }
std::string profileName() {
  return ServiceSettings::text("gameServices.profile.displayName", "Local profile");
}

// Adds one leaderboard of the state file to s. Entries are checked one by one: one without an
// integer value or a string player is skipped and the rest are still taken.
void readBoard(State& s, const std::string& id, const json& b) {
  if (!b.is_object()) return;
  // This creates the board even if no score follows, so an empty board survives the next write.
  // rankedLines() treats an empty list like a missing one.
  std::vector<BoardScore>& list = s.scores[id];
  if (auto it = b.find("scores"); it != b.end() && it->is_array()) {
    // A missing name falls back to the player id and a missing date to empty text: {"player":
    // "p1", "value": 50} is read as player p1, name p1, value 50, no date.
    for (const auto& e : *it)
      if (e.is_object() && e.contains("value") && e["value"].is_number_integer() && e.contains("player") &&
          e["player"].is_string())
        list.push_back({e["player"].get<std::string>(), e.value("name", e["player"].get<std::string>()),
                        e["value"].get<std::int64_t>(), e.value("date", "")});
    // The list wins over a lone value beside it. writeState() writes both for the local profile,
    // and reading both would enter that profile twice.
    return;
  }
  // A state written before the leaderboard kept a list: its one best is the
  // local profile's.
  if (b.contains("value") && b["value"].is_number_integer())
    list.push_back({profileId(), profileName(), b["value"].get<std::int64_t>(), b.value("date", "")});
}

// Fills s from the state file. A missing file is no error: the defaults stand, signed out and
// without scores or progress.
void readState(State& s) {
  std::ifstream in(stateFile(s), std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off, so a syntax error gives a discarded value instead of a
  // throw. The check below catches that together with valid JSON that is not an object, such as
  // [].
  json j = json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    // Kept aside, so a broken file is never overwritten unseen.
    std::string why;
    Files::rename(stateFile(s), stateFile(s) + ".unreadable", why);
    Log::line("game services: unreadable state kept aside as " + stateFile(s) + ".unreadable");
    // The state keeps its defaults, and the next writeState() starts a new state.json.
    return;
  }
  // Each section is looked up separately, so a file that lacks one of them still gives the others.
  s.signedIn = j.value("signedIn", false);
  if (auto it = j.find("leaderboards"); it != j.end() && it->is_object())
    for (auto b = it->begin(); b != it->end(); ++b) readBoard(s, b.key(), *b);
  if (auto it = j.find("achievements"); it != j.end() && it->is_object())
    for (auto a = it->begin(); a != it->end(); ++a)
      if (a->is_object()) s.progress[a.key()] = {a->value("unlocked", false), a->value("steps", 0)};
}

// Writes the bytes under a temporary name beside the target and renames the result, so a write
// that breaks off leaves the file at path as it was. Failures are logged and not returned.
void writeFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string tmp = path + ".tmp";
  {
    // The stream has a block of its own so that it is closed before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered output can fail as late as here, for instance on a full disk. Flushing first lets
    // the check below see that.
    out.flush();
    if (!out) {
      Log::line("game services: could not write " + path);
      return;
    }
  }
  std::string why;
  if (!Files::rename(tmp, path, why)) Log::line("game services: could not write " + path + ": " + why);
}

// Rewrites the whole state file from memory, so a new field has to be added both here and in
// readState() to survive a restart. Subscribers and memorySaves are not part of it. Without a data
// directory it does nothing.
void writeState(const State& s) {
  if (s.dir.empty()) return;
  json j;
  j["signedIn"] = s.signedIn;
  j["leaderboards"] = json::object();
  for (const auto& [id, list] : s.scores) {
    json b = json::object();
    json all = json::array();
    for (const BoardScore& e : list) {
      // In nlohmann/json a braced list of pairs that each begin with a string becomes an object,
      // so this appends one object per score.
      all.push_back({{"player", e.player}, {"name", e.name}, {"value", e.value}, {"date", e.date}});
      // The profile's own best stays where earlier versions read it.
      if (e.player == profileId()) {
        b["value"] = e.value;
        b["date"] = e.date;
      }
    }
    b["scores"] = std::move(all);
    j["leaderboards"][id] = std::move(b);
  }
  j["achievements"] = json::object();
  for (const auto& [id, p] : s.progress)
    j["achievements"][id] = {{"unlocked", p.unlocked}, {"steps", p.steps}};
  writeFileAtomically(stateFile(s), j.dump(2) + "\n");
}

// The loaded state. The first call fixes the directory and reads the file, and later calls return
// at once. A data directory that is set after that first call has no effect here until reload().
State& st() {
  State& s = raw();
  if (s.loaded) return s;
  // Set before the load starts, so a call of st() from within it would return instead of starting
  // over.
  s.loaded = true;
  if (!Prefs::dataDir().empty()) {
    s.dir = Prefs::dataDir() + "/games";
    std::string why;
    // The saves folder lies inside dir, so this one call has to provide both: state.json goes into
    // the outer folder.
    Files::createDirectories(savesDir(s), why);
    readState(s);
  }
  return s;
}

// Walks a copy but looks each token up in the live map before the call. If subscriber 1 removes
// subscriber 2, then 2 is no longer called. One that joins during the walk is not in the copy and
// first hears of the next change.
void notifyPlayerUpdated() {
  const auto subscribers = st().playerUpdated;  // a subscriber may leave while notified
  for (const auto& [token, fn] : subscribers)
    if (st().playerUpdated.count(token) && fn) fn();
}

// ---- the settings' definitions

std::vector<LeaderboardInfo> leaderboards() {
  // Built from the settings on each call and in their order, which the leaderboard panel keeps.
  // Entries without a string id are dropped, and a missing title falls back to the id.
  std::vector<LeaderboardInfo> out;
  if (const auto* n = ServiceSettings::node("gameServices.leaderboards"); n && n->is_array())
    for (const auto& b : *n)
      if (b.is_object() && b.contains("id") && b["id"].is_string())
        out.push_back({b["id"].get<std::string>(), b.value("title", b["id"].get<std::string>())});
  return out;
}

// The first match wins if the settings define an id twice. An empty result means the settings do
// not define the board, even if the state still holds scores for it.
std::optional<LeaderboardInfo> leaderboard(const std::string& id) {
  for (const auto& b : leaderboards())
    if (b.id == id) return b;
  return std::nullopt;
}

ServiceError unknownLeaderboard(const std::string& id) {
  return {"UnknownId", "no leaderboard with the id " + id};
}

// Joins the definitions in the settings with the stored progress by id. The result is a snapshot:
// changing an Achievement in it does not touch the state.
std::vector<Achievement> achievements() {
  std::vector<Achievement> out;
  const auto* n = ServiceSettings::node("gameServices.achievements");
  if (n == nullptr || !n->is_array()) return out;
  const State& s = st();
  for (const auto& d : *n) {
    if (!d.is_object() || !d.contains("id") || !d["id"].is_string()) continue;
    Achievement a;
    a.id = d["id"].get<std::string>();
    a.name = d.value("name", a.id);
    // Any type text other than "Incremental" counts as Standard.
    a.type = d.value("type", "Standard") == "Incremental" ? AchievementType::Incremental
                                                          : AchievementType::Standard;
    // An incremental achievement has at least one step, so a total of 0 or less becomes 1. For a
    // standard one the total is 0.
    a.totalSteps = a.type == AchievementType::Incremental ? std::max(1, d.value("totalSteps", 1)) : 0;
    // This is just the starting state. Stored progress that is unlocked replaces it below, so a
    // hidden achievement shows its name once it is unlocked.
    a.state = d.value("hidden", false) ? AchievementState::Hidden : AchievementState::Revealed;
    if (auto it = s.progress.find(a.id); it != s.progress.end()) {
      // Stored steps can exceed a total that was lowered in the settings: 8 stored steps with a
      // total of 5 are given as 5. A standard achievement has total 0 and so gets 0.
      a.currentSteps = std::min(it->second.steps, a.totalSteps);
      if (it->second.unlocked) a.state = AchievementState::Unlocked;
    }
    out.push_back(a);
  }
  return out;
}

std::optional<Achievement> achievement(const std::string& id) {
  for (const auto& a : achievements())
    if (a.id == id) return a;
  return std::nullopt;
}

// The stand-in has no online account: whatever the profile is called, the
// line under its name on screen says it lives on this device only.
constexpr const char* kLocalAlias = "this device only";

// ---- the local leaderboards: each profile's best, a rank is its place among them

BoardScore* ownScore(State& s, const std::string& board) {
  // The result points into the board's vector, so it must not be used after an entry has been
  // added there. Null means that the local profile has no score on the board, whether or not
  // others have.
  auto it = s.scores.find(board);
  if (it == s.scores.end()) return nullptr;
  for (BoardScore& e : it->second)
    if (e.player == profileId()) return &e;
  return nullptr;
}

// 1 + the profiles with a better best; equal bests share a place.
std::int64_t rankOf(const State& s, const std::string& board, std::int64_t value) {
  // With bests 50, 40, 40 and 30, the value 40 has one better and gets place 2, while 30 has three
  // better and gets place 4. The value itself need not be on the board.
  std::int64_t better = 0;
  if (auto it = s.scores.find(board); it != s.scores.end())
    for (const BoardScore& e : it->second)
      if (e.value > value) ++better;
  return better + 1;
}

// "1. name: value" lines, best first.
std::vector<std::string> rankedLines(const State& s, const std::string& board) {
  auto it = s.scores.find(board);
  if (it == s.scores.end() || it->second.empty()) return {"no score yet"};
  // A copy is sorted, so the stored order, which writeState() writes out, stays as it is.
  std::vector<BoardScore> list = it->second;
  // A stable sort keeps equal bests in their stored order, so the list does not change between two
  // views.
  std::stable_sort(list.begin(), list.end(),
                   [](const BoardScore& a, const BoardScore& b) { return a.value > b.value; });
  std::vector<std::string> out;
  // The number comes from rankOf() and not from the loop position, so two equal bests print the
  // same place.
  for (const BoardScore& e : list)
    out.push_back(std::to_string(rankOf(s, board, e.value)) + ". " + e.name + ": " + std::to_string(e.value));
  return out;
}

// ---- panels

void openList(const std::string& title, std::vector<std::string> lines, Done closed) {
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::List;
  p.title = title;
  p.message = gf::trLater("Game services stand-in: scores and achievements of this device only.");
  p.lines = std::move(lines);
  // The handler runs when the player presses the button, after openList() has returned, so it
  // holds its own copy of closed. It calls closed directly, without the delay of later().
  p.buttons.push_back({gf::trLater("Close"), ServiceUi::Style::Positive, [closed] {
                         if (closed) closed(std::nullopt);
                       }});
  p.backLabel = gf::trLater("Close");
  ServiceUi::open(std::move(p));
}

// Checks shared by every call that needs the player: the failure switch, then sign-in.
ServiceResult refused(const char* failSwitch) {
  // The switch is tested before sign-in, so a forced failure is reported even while signed out. An
  // empty result means the call may go ahead.
  if (ServiceSettings::fails(failSwitch)) return standInFailure(failSwitch);
  if (!st().signedIn) return kNotSignedIn;
  return std::nullopt;
}

// ---- saved games

bool validSaveName(const std::string& name) {
  // The name becomes a file name in savePath(), so '/' and '.' are not among the allowed
  // characters and "../x" is refused. Each function that builds a path from a caller's name has to
  // run this check first.
  if (name.empty() || name.size() > 64) return false;
  // The ranges are spelled out, so the locale has no say in what a letter is, and the bytes of a
  // UTF-8 letter such as é are refused.
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}
const ServiceError kBadName{"BadName", "a saved game name is 1 to 64 letters, digits, '-' or '_'"};
ServiceError noSave(const std::string& name) { return {"NotFound", "no saved game named " + name}; }
std::string savePath(const State& s, const std::string& name) { return savesDir(s) + "/" + name + ".sav"; }
std::string deviceName() { return ServiceSettings::text("gameServices.deviceName", "this device"); }

}  // namespace

const char* toString(AchievementState s) {
  switch (s) {
    case AchievementState::Hidden:
      return "Hidden";
    case AchievementState::Revealed:
      return "Revealed";
    case AchievementState::Unlocked:
      return "Unlocked";
  }
  // Reached just for a value outside the enum. The switch has no default case, so a compiler can
  // warn when a new enumerator is not handled.
  return "Revealed";
}

const char* toString(AchievementType t) {
  return t == AchievementType::Incremental ? "Incremental" : "Standard";
}

// Puts the state back to unloaded; the files are read by the next call of st(), not here. Without
// a data directory there is nothing to read back, so scores, progress and saves are gone.
void reload() {
  State& s = raw();
  auto subscribers = std::move(s.playerUpdated);
  // Subscribers and the token counter outlive the reset. If the counter started at 1 again, a new
  // subscriber could take the token of one that is still registered and replace it.
  const int next = s.nextToken;
  s = State{};
  s.playerUpdated = std::move(subscribers);
  s.nextToken = next;
}

// ---------------------------------------------------------------- sign-in

SignInState state() { return st().signedIn ? SignInState::SignedIn : SignInState::SignedOut; }
bool signedIn() { return st().signedIn; }

PlayerInfo player() {
  if (!st().signedIn) return {};
  // The order follows PlayerInfo: id, alias, display name. All three are strings, so a swap would
  // still compile.
  return {profileId(), kLocalAlias, profileName()};
}

void signIn(Done done) {
  // The switch is read at the call, but the state changes when the answer is due. Until then
  // signedIn() keeps its old value.
  const bool fail = ServiceSettings::fails("games.signIn");
  later([done, fail] {
    if (fail) {
      if (done) done(standInFailure("games.signIn"));
      return;
    }
    State& s = st();
    // Taken before the flag is set. Signing in while already signed in still writes the state and
    // answers, but the subscribers are not called.
    const bool changed = !s.signedIn;
    s.signedIn = true;
    writeState(s);
    // Subscribers run before done and after the flag is set and written, so one that asks
    // signedIn() finds the new value.
    if (changed) notifyPlayerUpdated();
    if (done) done(std::nullopt);
  });
}

// The mirror of signIn(). Just the flag changes: scores, progress and saved games stay and are
// there again after the next sign-in.
void signOut(Done done) {
  const bool fail = ServiceSettings::fails("games.signOut");
  later([done, fail] {
    if (fail) {
      if (done) done(standInFailure("games.signOut"));
      return;
    }
    State& s = st();
    const bool changed = s.signedIn;
    s.signedIn = false;
    writeState(s);
    if (changed) notifyPlayerUpdated();
    if (done) done(std::nullopt);
  });
}

int addPlayerUpdated(std::function<void()> fn) {
  // Tokens start at 1, so a caller can use 0 for "not subscribed". An empty function gets a token
  // as well and is passed over when subscribers are notified.
  State& s = st();
  const int token = s.nextToken++;
  s.playerUpdated[token] = std::move(fn);
  return token;
}

// Erasing a token that is not in the map does nothing, so removing twice does no harm.
void removePlayerUpdated(int token) { st().playerUpdated.erase(token); }

// Signed out gives an empty name and not an error. Sign-in is tested when the answer is due, so a
// sign-out in between counts.
void loadAvatar(std::function<void(const std::string&)> done) {
  later([done] {
    if (done)
      done(st().signedIn ? ServiceSettings::text("gameServices.profile.avatarSprite") : std::string());
  });
}

// ---------------------------------------------------------------- achievements

void showAchievements(Done closed) {
  if (auto err = refused("games.achievements")) {
    // The error is copied into the callback, because err ends with this if statement and the
    // callback runs later.
    later([closed, e = *err] {
      if (closed) closed(e);
    });
    return;
  }
  std::vector<std::string> lines;
  for (const auto& a : achievements()) {
    // A hidden achievement keeps its name back but still shows how far it is, for example "Hidden
    // achievement: 3 / 10".
    std::string line =
        a.state == AchievementState::Hidden ? std::string(gf::trLater("Hidden achievement")) : a.name;
    if (a.state == AchievementState::Unlocked)
      line += ": unlocked";
    else if (a.type == AchievementType::Incremental)
      line += ": " + std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps);
    else
      line += ": locked";
    lines.push_back(line);
  }
  if (lines.empty()) lines.push_back(gf::trLater("No achievements"));
  openList(gf::trLater("Achievements"), std::move(lines), std::move(closed));
}

void loadAchievements(std::function<void(const std::vector<Achievement>&, const ServiceResult&)> done) {
  // The refusal is decided at the call, but the list is built when the answer is due, so an unlock
  // made in between is included.
  const ServiceResult err = refused("games.achievements");
  later([done, err] {
    if (!done) return;
    if (err)
      done({}, err);
    else
      done(achievements(), std::nullopt);
  });
}

void unlockAchievement(const std::string& id, Done done) {
  // The state changes during the call and just the answer is delayed, so a list built right
  // afterwards shows the unlock already. err keeps the first failure, and the later checks are
  // skipped.
  ServiceResult err = refused("games.achievements");
  if (!err && !achievement(id)) err = ServiceError{"UnknownId", "no achievement with the id " + id};
  if (!err) {
    State& s = st();
    s.progress[id].unlocked = true;
    // An incremental achievement also gets its full steps, so one unlocked at 3 of 10 is listed
    // with 10 of 10 steps.
    if (auto a = achievement(id); a && a->type == AchievementType::Incremental)
      s.progress[id].steps = a->totalSteps;
    writeState(s);
  }
  later([done, err] {
    if (done) done(err);
  });
}

void incrementAchievement(const std::string& id, int steps, Done done) {
  ServiceResult err = refused("games.achievements");
  // After a refusal the lookup is skipped and a is empty. The next check sets err when a is
  // missing, so a may be read wherever err is empty.
  const auto a = err ? std::nullopt : achievement(id);
  if (!err && !a) err = ServiceError{"UnknownId", "no achievement with the id " + id};
  if (!err && a->type != AchievementType::Incremental)
    err = ServiceError{"NotIncremental", "the achievement " + id + " is not incremental"};
  if (!err && steps <= 0) err = ServiceError{"BadSteps", "steps must be a positive number"};
  if (!err) {
    Progress& p = st().progress[id];
    // The sum is made in 64 bits, so a very large steps cannot overflow an int before the cap
    // applies. With 8 steps stored and a total of 10, adding 5 gives 10.
    p.steps = static_cast<int>(std::min<std::int64_t>(std::int64_t{p.steps} + steps, a->totalSteps));
    if (p.steps >= a->totalSteps) p.unlocked = true;
    writeState(st());
  }
  later([done, err] {
    if (done) done(err);
  });
}

// ---------------------------------------------------------------- leaderboards

void showLeaderboards(Done closed) {
  if (auto err = refused("games.leaderboards")) {
    later([closed, e = *err] {
      if (closed) closed(e);
    });
    return;
  }
  std::vector<std::string> lines;
  for (const auto& b : leaderboards()) {
    lines.push_back(b.title);
    // Titles and scores go into one flat list. A board without scores still adds its title and the
    // line "no score yet".
    for (auto& l : rankedLines(st(), b.id)) lines.push_back(std::move(l));
  }
  if (lines.empty()) lines.push_back(gf::trLater("No leaderboards"));
  openList(gf::trLater("Leaderboards"), std::move(lines), std::move(closed));
}

void showLeaderboard(const std::string& id, TimeSpan span, Done closed) {
  ServiceResult err = refused("games.leaderboards");
  const auto b = err ? std::nullopt : leaderboard(id);
  if (!err && !b) err = unknownLeaderboard(id);
  if (err) {
    later([closed, e = *err] {
      if (closed) closed(e);
    });
    return;
  }
  // The span picks this heading and nothing else. The state keeps one best per profile, so the
  // lines below are the same for each span.
  const char* spanText = span == TimeSpan::Daily    ? gf::trLater("Today")
                         : span == TimeSpan::Weekly ? gf::trLater("This week")
                                                    : gf::trLater("All time");
  std::vector<std::string> lines{spanText};
  for (auto& l : rankedLines(st(), b->id)) lines.push_back(std::move(l));
  openList(b->title, std::move(lines), std::move(closed));
}

void loadLeaderboardsMetadata(
    std::function<void(const std::vector<LeaderboardInfo>&, const ServiceResult&)> done) {
  const ServiceResult err = refused("games.leaderboards");
  later([done, err] {
    if (!done) return;
    if (err)
      done({}, err);
    else
      done(leaderboards(), std::nullopt);
  });
}

// Span and collection are unnamed because one list per board serves them all. Score and rank are
// taken at the call, so a submission made before the answer arrives is not in them.
void loadCurrentPlayerScore(const std::string& id, TimeSpan, Collection,
                            std::function<void(const std::optional<Score>&, const ServiceResult&)> done) {
  ServiceResult err = refused("games.leaderboards");
  if (!err && !leaderboard(id)) err = unknownLeaderboard(id);
  std::optional<Score> score;
  if (!err) {
    // The pointer is used up before later(); the callback holds a copied Score, since a further
    // submission could move the entries of the vector.
    const BoardScore* own = ownScore(st(), id);
    if (own == nullptr)
      err = ServiceError{"NoScore", "the player has no score on the leaderboard " + id + " yet"};
    else
      score = Score{own->value, rankOf(st(), id, own->value), 0, own->date};
  }
  later([done, score, err] {
    if (done) done(score, err);
  });
}

// Keeps the higher score. With a best of 50, submitting 40 or 50 leaves value and date alone and
// still answers without an error, while 60 replaces the whole entry, name included. The third
// number is not stored, which is why loadCurrentPlayerScore() gives 0 for it.
void submitScore(const std::string& id, std::int64_t score, std::int64_t, Done done) {
  ServiceResult err = refused("games.leaderboards");
  if (!err && !leaderboard(id)) err = unknownLeaderboard(id);
  if (!err) {
    State& s = st();
    BoardScore* own = ownScore(s, id);
    if (own == nullptr)
      s.scores[id].push_back({profileId(), profileName(), score, nowText()});
    else if (own->value < score)
      *own = {profileId(), profileName(), score, nowText()};
    writeState(s);
  }
  later([done, err] {
    if (done) done(err);
  });
}

// ---------------------------------------------------------------- saved games

void fetchSavedGames(std::function<void(const std::vector<SavedGame>&, const ServiceResult&)> done) {
  // The list is taken at the call, so a game saved while the answer is pending is missing from it.
  const ServiceResult err = refused("games.savedGames");
  std::vector<SavedGame> saves;
  if (!err) {
    const State& s = st();
    if (s.dir.empty()) {
      // std::map runs in name order, so this branch needs no sort. The directory branch sorts to
      // give the same order.
      for (const auto& [name, bytes] : s.memorySaves) saves.push_back({name, deviceName()});
    } else {
      for (const std::string& file : Files::listDirectory(savesDir(s))) {
        // The size test drops a file called just ".sav" and keeps size() - 4 from wrapping below
        // zero. A leftover "a.sav.tmp" does not end in ".sav" and is skipped too.
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".sav") != 0) continue;
        const std::string stem = file.substr(0, file.size() - 4);
        // Files whose names loadSavedGame() would refuse are left out, so each listed name can be
        // passed back to it.
        if (validSaveName(stem)) saves.push_back({stem, deviceName()});
      }
      std::sort(saves.begin(), saves.end(),
                [](const SavedGame& a, const SavedGame& b) { return a.name < b.name; });
    }
  }
  later([done, saves, err] {
    if (done) done(saves, err);
  });
}

void loadSavedGame(const SavedGame& save,
                   std::function<void(const std::vector<std::uint8_t>&, const ServiceResult&)> done) {
  ServiceResult err = refused("games.savedGames");
  if (!err && !validSaveName(save.name)) err = kBadName;
  std::vector<std::uint8_t> bytes;
  if (!err) {
    const State& s = st();
    if (s.dir.empty()) {
      auto it = s.memorySaves.find(save.name);
      if (it == s.memorySaves.end())
        err = noSave(save.name);
      else
        bytes = it->second;
    } else {
      std::ifstream in(savePath(s, save.name), std::ios::binary);
      // A file that cannot be opened counts as not found. An empty file opens and gives no bytes
      // and no error, so callers must look at the result and not at the size.
      if (!in)
        err = noSave(save.name);
      else
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  later([done, bytes, err] {
    if (done) done(bytes, err);
  });
}

void saveGame(const std::string& name, const std::vector<std::uint8_t>& data,
              std::function<void(const std::optional<SavedGame>&, const ServiceResult&)> done) {
  // The bytes are stored during the call, replacing a save of the same name, so the caller may
  // change or free data as soon as this returns.
  ServiceResult err = refused("games.savedGames");
  if (!err && !validSaveName(name)) err = kBadName;
  if (!err) {
    State& s = st();
    if (s.dir.empty())
      s.memorySaves[name] = data;
    else
      writeFileAtomically(savePath(s, name), std::string(data.begin(), data.end()));
  }
  std::optional<SavedGame> meta;
  if (!err) meta = SavedGame{name, deviceName()};
  later([done, meta, err] {
    if (done) done(meta, err);
  });
}

void deleteSavedGame(const SavedGame& save, Done done) {
  ServiceResult err = refused("games.savedGames");
  if (!err && !validSaveName(save.name)) err = kBadName;
  if (!err) {
    State& s = st();
    // Whichever store is in use reports whether something was removed, and false becomes NotFound.
    // In memory mode a second delete of the same name therefore fails.
    bool gone = false;
    if (s.dir.empty()) {
      gone = s.memorySaves.erase(save.name) > 0;
    } else {
      gone = Files::remove(savePath(s, save.name));
    }
    if (!gone) err = noSave(save.name);
  }
  later([done, err] {
    if (done) done(err);
  });
}

}  // namespace gf::games
