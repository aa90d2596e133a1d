/*
 * Forwards sign-in, achievement, leaderboard and saved-game requests to the game-services client
 * and turns the answers into log lines. Requests that just succeed or fail use a callback built by
 * logged; those that bring data use callbacks that test the result before reading the data. The
 * one answer kept is the score in m_score, written by the callback of DS_LoadPlayerScore.
 * SubmitClassicScore tests the sign-in state before it sends; the other score, achievement and
 * save requests go straight to the client.
 */
#include "services/DS_CrossPlatformGameService.hpp"

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

namespace games = gf::games;

gf::Ref<DS_CrossPlatformGameService> DS_CrossPlatformGameService::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_CrossPlatformGameService::instance);
}  // namespace

namespace {

// A set result is an error and an empty one is success, so success gives an empty string.
std::string full(const gf::ServiceResult& r) { return r ? r->fullMessage() : std::string(); }

// A callback that writes one line on success and prefix + the error otherwise.
games::Done logged(std::string success, std::string failurePrefix) {
  // Both texts are moved into the callback, because the answer may come after this function's
  // parameters are gone. The prefix must bring its own colon and space, as the error is appended
  // directly: "Failed: " and "offline" give "Failed: offline".
  return [success = std::move(success), failurePrefix = std::move(failurePrefix)](
             const gf::ServiceResult& r) { ServiceLog::line(r ? failurePrefix + full(r) : success); };
}

void logScore(const games::Score& s) {
  ServiceLog::line("score.Value: " + std::to_string(s.value));
  ServiceLog::line("score.Rank: " + std::to_string(s.rank));
  ServiceLog::line("score.Context: " + std::to_string(s.context));
  ServiceLog::line("score.Date: " + s.date);
}

void logScoreAnswer(const std::optional<games::Score>& score, const gf::ServiceResult& r) {
  // An answer with neither an error nor a score is reported as a failure too, so logScore is never
  // given an empty optional.
  if (r || !score)
    ServiceLog::line("Failed to load player score " + full(r));
  else
    logScore(*score);
}

}  // namespace

// The board id is read once, at construction; a setting changed later reaches only objects built
// after the change.
DS_CrossPlatformGameService::DS_CrossPlatformGameService()
    : leaderBordBestScoreID(gf::ServiceSettings::text("gameServices.leaderBordBestScoreID")) {}

void DS_CrossPlatformGameService::awake() {
  // The early return keeps a duplicate from replacing the held instance, whose board id and
  // m_score stay in use.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  instance = this;
}

void DS_CrossPlatformGameService::update() { gf::ServiceClock::poll(); }

bool DS_CrossPlatformGameService::IsSignedIn() { return games::signedIn(); }

// Static, so game-over code needs no pointer to the component. It takes both a signed-in player
// and a live instance, which holds the board id; if either is lacking, the score is dropped and
// not queued for later.
void DS_CrossPlatformGameService::SubmitClassicScore(std::int64_t score) {
  if (!IsSignedIn()) return;
  if (DS_CrossPlatformGameService* services = Instance())
    services->DS_SubmitScore(services->leaderBordBestScoreID, score);
}

// The state at the moment of the call picks the direction. No instance is used, so this also works
// where the component does not exist.
void DS_CrossPlatformGameService::ToggleSignIn() {
  if (!games::signedIn())
    games::signIn(logged("Singed In", "Failed to sing in: "));
  else
    games::signOut(logged("Singed Out", "Failed to sing out: "));
}

void DS_CrossPlatformGameService::DS_Conect() { ToggleSignIn(); }

// ---------------------------------------------------------------- achievements

void DS_CrossPlatformGameService::DS_ShowAchievements() {
  games::showAchievements(
      logged("User closed Archivement native view", "Failed to start Achivement native view: "));
}

void DS_CrossPlatformGameService::DS_LoadAchievements() {
  games::loadAchievements([](const std::vector<games::Achievement>& list, const gf::ServiceResult& r) {
    // On an error the list is not read at all. On success the separators frame the entries: two
    // achievements give 16 lines, the count, then twice a separator with six fields, then a
    // closing separator. An empty list still gives the count 0 and one separator.
    if (r) {
      ServiceLog::line("Load Achievements Failed: " + full(r));
      return;
    }
    ServiceLog::line("Load Achievements Succeeded, count: " + std::to_string(list.size()));
    for (const auto& a : list) {
      ServiceLog::line(ServiceLog::separator());
      ServiceLog::line("achievement.Identifier: " + a.id);
      ServiceLog::line("achievement.Name: " + a.name);
      ServiceLog::line(std::string("achievement.State: ") + games::toString(a.state));
      ServiceLog::line(std::string("achievement.Type: ") + games::toString(a.type));
      ServiceLog::line("achievement.TotalSteps: " + std::to_string(a.totalSteps));
      ServiceLog::line("achievement.CurrentSteps: " + std::to_string(a.currentSteps));
    }
    ServiceLog::line(ServiceLog::separator());
  });
}

void DS_CrossPlatformGameService::DS_UnlockAchievements(const std::string& achievementId) {
  games::unlockAchievement(achievementId, logged("Unlocked", "Failed: "));
}

void DS_CrossPlatformGameService::DS_UnlockIncrementAchievements(const std::string& achievementId,
                                                                 int numSteps) {
  games::incrementAchievement(achievementId, numSteps, logged("Incremented", "Failed: "));
}

// ---------------------------------------------------------------- leaderboards

void DS_CrossPlatformGameService::DS_Showleaderboard() {
  games::showLeaderboards(
      logged("User show Leaderboards native view", "Failed to start Leaderboards native view: "));
}

// Opens one given board with the weekly span, whereas DS_Showleaderboard passes neither a board
// nor a span.
void DS_CrossPlatformGameService::DS_ShowSelectleaderboard(const std::string& leaderboardId) {
  games::showLeaderboard(
      leaderboardId, games::TimeSpan::Weekly,
      logged("User Show Leaderboards native view", "Failed to start Leaderboards native view: "));
}

void DS_CrossPlatformGameService::DS_ShowleaderboardTimeSpan(const std::string& leaderboardId) {
  games::showLeaderboard(
      leaderboardId, games::TimeSpan::Weekly,
      logged("User closed Leaderboards native view", "Failed to start Leaderboards native view: "));
}

void DS_CrossPlatformGameService::DS_LoadMeta() {
  games::loadLeaderboardsMetadata(
      [](const std::vector<games::LeaderboardInfo>& list, const gf::ServiceResult& r) {
        if (r) {
          ServiceLog::line("Failed to load leaderboards metadata " + full(r));
          return;
        }
        // An empty list is a success that writes nothing, unlike in DS_LoadAchievements, where the
        // count is logged first.
        for (const auto& b : list) {
          ServiceLog::line("leaderboard.Identifier: " + b.id);
          ServiceLog::line("leaderboard.Title: " + b.title);
        }
      });
}

// Makes the same request as DS_LoadPlayerScore but only logs the answer; m_score stays as it was.
void DS_CrossPlatformGameService::DS_LoadCienPlayerScore(const std::string& leaderboardId) {
  games::loadCurrentPlayerScore(leaderboardId, games::TimeSpan::AllTime, games::Collection::Public,
                                logScoreAnswer);
}

std::optional<games::Score> DS_CrossPlatformGameService::DS_LoadPlayerScore(
    const std::string& leaderboardId) {
  // Copied before the request goes out, so the older score is returned even if the client answers
  // during the call. The first call returns nullopt; once its answer has brought a score of 120,
  // the next call returns 120 while it asks again.
  const std::optional<games::Score> held = m_score;
  // The callback captures this reference and not a bare this, because the answer can arrive after
  // the scene has destroyed the object. The answer is logged in either case; only storing it needs
  // the object.
  const gf::Ref<DS_CrossPlatformGameService> self(this);
  games::loadCurrentPlayerScore(leaderboardId, games::TimeSpan::AllTime, games::Collection::Public,
                                [self](const std::optional<games::Score>& score, const gf::ServiceResult& r) {
                                  logScoreAnswer(score, r);
                                  // An error clears m_score, so the next call returns nullopt and
                                  // not a score from an earlier answer.
                                  if (DS_CrossPlatformGameService* p = self.get())
                                    p->m_score = r ? std::nullopt : score;
                                });
  return held;
}

void DS_CrossPlatformGameService::DS_SubmitScore(const std::string& leaderboardId, std::int64_t score) {
  games::submitScore(leaderboardId, score, 0,
                     logged("Score submitted successfully", "Failed to submit score: "));
}

// ---------------------------------------------------------------- saved games

void DS_CrossPlatformGameService::DS_FetchSavedGames() {
  games::fetchSavedGames([](const std::vector<games::SavedGame>& saves, const gf::ServiceResult& r) {
    if (r) {
      ServiceLog::line("FetchSavedGames failed: " + full(r));
      return;
    }
    for (const auto& s : saves) {
      ServiceLog::line("snapshot.Name: " + s.name);
      ServiceLog::line("snapshot.DeviceName: " + s.deviceName);
    }
  });
}

void DS_CrossPlatformGameService::DS_LoadGame(const games::SavedGame& save) {
  // Only the byte count is logged; the loaded data is not passed on or kept. An empty save is
  // still a success and logs a size of 0.
  games::loadSavedGame(save, [](const std::vector<std::uint8_t>& data, const gf::ServiceResult& r) {
    ServiceLog::line(r ? "Failed to load saved game data: " + full(r)
                       : "Data size (bytes): " + std::to_string(data.size()));
  });
}

void DS_CrossPlatformGameService::DS_SaveGame(const std::vector<std::uint8_t>& data) {
  // The save's name is fixed, whatever the data. The SavedGame in the answer is ignored, and the
  // result alone picks the log line.
  games::saveGame("MySave", data, [](const std::optional<games::SavedGame>&, const gf::ServiceResult& r) {
    ServiceLog::line(r ? "Failed to save: " + full(r) : std::string("Game saved"));
  });
}

void DS_CrossPlatformGameService::DS_DeleteGameSave(const games::SavedGame& save) {
  games::deleteSavedGame(save, logged("Game Deleted", "Failed to delete: "));
}
