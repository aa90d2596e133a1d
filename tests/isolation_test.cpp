// Every test leaves the process as it found it: after each test the asset
// roots, the preferences store, the log and the service panels are put back
// as a fresh test process has them, so `gemfall_tests` passes run as one
// process too (ctest still runs one process per test).
#include <gtest/gtest.h>

#include "platform/Audio.hpp"
#include "support/GlobalState.hpp"

namespace {

class RestoreAfterEachTest : public ::testing::EmptyTestEventListener {
  // Tests look at what played: the audio log is kept for each of them (the
  // game that is played keeps none).
  void OnTestStart(const ::testing::TestInfo&) override { gf::Audio::keepLog(true); }
  void OnTestEnd(const ::testing::TestInfo&) override { testsupport::restoreFreshProcessState(); }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreAfterEachTest);
  return true;
}();

// A test that moves the roots elsewhere leaves the next one the usual assets.
TEST(Isolation, AssetRootsComeBackAfterATestMovedThem) {
  ASSERT_TRUE(kInstalled);
  const std::vector<std::string> usual = gf::Resources::roots();
  ASSERT_FALSE(usual.empty());
  {
    testsupport::RootsGuard elsewhere({testing::TempDir()});
    EXPECT_NE(gf::Resources::roots(), usual);
  }
  EXPECT_EQ(gf::Resources::roots(), usual);
}

}  // namespace
