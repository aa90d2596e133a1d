// Game-services glue: sign-in, achievements, leaderboards and saved games;
// each operation logs its result. Lives with its scene.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "standins/GameServicesClient.hpp"

class DS_CrossPlatformGameService : public gf::Behaviour {
 public:
  static gf::Ref<DS_CrossPlatformGameService> instance;
  static DS_CrossPlatformGameService* Instance() { return instance.get(); }

  std::string leaderBordBestScoreID;        // the best-score leaderboard (a setting)
  std::optional<gf::games::Score> m_score;  // last score DS_LoadPlayerScore loaded

  DS_CrossPlatformGameService();
  void awake() override;
  void update() override;

  // Signed out: sign in; signed in: sign out.
  void DS_Conect();
  void DS_ShowAchievements();
  void DS_LoadAchievements();
  void DS_UnlockAchievements(const std::string& achievementId);
  void DS_UnlockIncrementAchievements(const std::string& achievementId, int numSteps);
  void DS_Showleaderboard();
  void DS_ShowSelectleaderboard(const std::string& leaderboardId);
  void DS_ShowleaderboardTimeSpan(const std::string& leaderboardId);
  void DS_LoadMeta();
  void DS_LoadCienPlayerScore(const std::string& leaderboardId);
  // Asks for the score and returns the one held before the answer arrives.
  std::optional<gf::games::Score> DS_LoadPlayerScore(const std::string& leaderboardId);
  void DS_SubmitScore(const std::string& leaderboardId, std::int64_t score);
  void DS_FetchSavedGames();
  void DS_LoadGame(const gf::games::SavedGame& save);
  void DS_SaveGame(const std::vector<std::uint8_t>& data);
  void DS_DeleteGameSave(const gf::games::SavedGame& save);

  // The game services' sign-in state.
  static bool IsSignedIn();
  // Classic game over: when signed in, the final score goes to the best-score
  // leaderboard; otherwise nothing is sent.
  static void SubmitClassicScore(std::int64_t score);
  // Sign in or out with the logs of DS_Conect (the sign-in panel uses it too).
  static void ToggleSignIn();
};
