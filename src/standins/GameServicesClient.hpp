// Stand-in for the platform game services (sign-in, leaderboards,
// achievements, saved games). There is no online account: the player is a
// local profile of this device ("gameServices.profile"), and its alias, shown
// under its name on screen, says so ("this device only"). Each leaderboard keeps the best of every profile
// that played on this device, and a rank is the place among them. Sign-in state, leaderboard scores and
// achievement progress are kept in <data dir>/games/*.json, saved games are files in <data dir>/games/saves/.
// Without a data directory everything lives in memory. The leaderboard and achievement views are panels the
// player closes. Every answer arrives "standIn.callDelaySeconds" later through the service clock. Failure
// switches: "games.signIn", "games.signOut", "games.achievements", "games.leaderboards", "games.savedGames".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standins/ServiceTypes.hpp"

namespace gf::games {

enum class SignInState { SignedOut, SignedIn };

struct PlayerInfo {
  std::string id;
  std::string alias;
  std::string displayName;
};

enum class AchievementState { Hidden, Revealed, Unlocked };
enum class AchievementType { Standard, Incremental };

struct Achievement {
  std::string id;
  std::string name;
  AchievementState state = AchievementState::Revealed;
  AchievementType type = AchievementType::Standard;
  int totalSteps = 0;
  int currentSteps = 0;
};
const char* toString(AchievementState s);
const char* toString(AchievementType t);

enum class TimeSpan { Daily, Weekly, AllTime };
enum class Collection { Public, Social };

struct LeaderboardInfo {
  std::string id;
  std::string title;
};

struct Score {
  std::int64_t value = 0;
  std::int64_t rank = 0;
  std::int64_t context = 0;
  std::string date;  // "YYYY-MM-DD HH:MM:SS" local time of the submission
};

struct SavedGame {
  std::string name;
  std::string deviceName;
};

using Done = std::function<void(const ServiceResult&)>;

// Reads the stored state of the data directory again (tests).
void reload();

// ---- sign-in
SignInState state();
bool signedIn();
// The local profile (alias "this device only"); empty fields while signed out.
PlayerInfo player();
void signIn(Done done);
void signOut(Done done);
// Called after every change of the sign-in state; returns a token for
// removePlayerUpdated.
int addPlayerUpdated(std::function<void()> fn);
void removePlayerUpdated(int token);
// The player's picture as a sprite name (empty when there is none).
void loadAvatar(std::function<void(const std::string& spriteName)> done);

// ---- achievements ("gameServices.achievements" in the settings)
void showAchievements(Done closed);
void loadAchievements(std::function<void(const std::vector<Achievement>&, const ServiceResult&)> done);
void unlockAchievement(const std::string& id, Done done);
void incrementAchievement(const std::string& id, int steps, Done done);

// ---- leaderboards ("gameServices.leaderboards"); a higher score is better
void showLeaderboards(Done closed);
void showLeaderboard(const std::string& id, TimeSpan span, Done closed);
void loadLeaderboardsMetadata(
    std::function<void(const std::vector<LeaderboardInfo>&, const ServiceResult&)> done);
void loadCurrentPlayerScore(const std::string& id, TimeSpan span, Collection collection,
                            std::function<void(const std::optional<Score>&, const ServiceResult&)> done);
void submitScore(const std::string& id, std::int64_t score, std::int64_t context, Done done);

// ---- saved games (names of letters, digits, '-' and '_', at most 64)
void fetchSavedGames(std::function<void(const std::vector<SavedGame>&, const ServiceResult&)> done);
void loadSavedGame(const SavedGame& save,
                   std::function<void(const std::vector<std::uint8_t>&, const ServiceResult&)> done);
void saveGame(const std::string& name, const std::vector<std::uint8_t>& data,
              std::function<void(const std::optional<SavedGame>&, const ServiceResult&)> done);
void deleteSavedGame(const SavedGame& save, Done done);

}  // namespace gf::games
