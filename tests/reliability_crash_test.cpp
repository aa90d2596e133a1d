// Progress survives the game being killed while it saves. A child process
// saves progress through the game's own save path over and over and is killed
// with SIGKILL at a random moment; the next start then reads the progress
// document the way the game does. Several hundred kills, seeded, so a failing
// round can be replayed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/Levels.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/ScratchDir.hpp"
#include "play/WinUI.hpp"
#include "progress/DataLoader.hpp"
#include "progress/PrefsSerializer.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 300;
constexpr int kMaxDelayUs = 25000;  // a kill lands anywhere in the first few dozen saves

// What the child tells the parent, in order, on a pipe.
struct Note {
  int save;       // number of the save
  bool finished;  // false: about to start it; true: it returned
};

std::vector<PlayerRef> copyRecords(const std::vector<PlayerRef>& in) {
  std::vector<PlayerRef> out;
  for (const PlayerRef& p : in) out.push_back(std::make_shared<Player>(*p));
  return out;
}

bool sameRecords(const std::vector<PlayerRef>& a, const std::vector<PlayerRef>& b, std::string& diff) {
  if (a.size() != b.size()) {
    diff = std::to_string(a.size()) + " records against " + std::to_string(b.size());
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Player &x = *a[i], &y = *b[i];
    if (x.Level != y.Level || x.Name != y.Name || x.UnLocked != y.UnLocked || x.Stars != y.Stars ||
        x.HightScore != y.HightScore) {
      diff = "level " + std::to_string(i + 1) + ": best " + std::to_string(x.HightScore) + " against " +
             std::to_string(y.HightScore);
      return false;
    }
  }
  return true;
}


// A fresh install that has been started once: the default document stored.
void installFresh(const std::string& dir) {
  gf::Prefs::open(dir);
  gf::Prefs::setString("DATA", PrefsSerializer::Serialize(PrefsSerializer::DefaultRecords(), "DATA"));
  gf::Prefs::setString("FIRSTTIME", "False");
  gf::Prefs::close();
}

// The next start: opens the store and reads the progress the way the world
// selection screen does. Fails the test when anything had to be mended or
// was reported.
std::vector<PlayerRef> nextStart(const std::string& dir, const std::string& round) {
  ::testing::internal::CaptureStderr();
  gf::Prefs::open(dir);
  const std::string stored = gf::Prefs::getString("DATA");
  const PrefsSerializer::Mend m = PrefsSerializer::Repair(stored);
  std::vector<PlayerRef> records = PrefsSerializer().LoadPref();
  const bool aside = gf::Prefs::hasKey("DATA.bad");
  gf::Prefs::close();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "") << round;
  EXPECT_FALSE(m.needed) << round << ": the stored document is " << m.why;
  EXPECT_FALSE(aside) << round;
  return records;
}

// Runs `saver` in a child that reports each save on a pipe, kills it after a
// random delay, and returns what it reported.
template <class Saver>
std::vector<Note> killDuringSaves(std::mt19937& rng, Saver saver) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    gf::Log::setQuiet(true);
    saver([fd = fds[1]](Note n) {
      if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    });
    _exit(4);  // the saver never ends by itself
  }
  ::close(fds[1]);
  std::uniform_int_distribution<int> delay(0, kMaxDelayUs);
  ::usleep(static_cast<useconds_t>(delay(rng)));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended by itself: " << status;
  std::vector<Note> notes;
  Note n{};
  while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) notes.push_back(n);
  ::close(fds[0]);
  return notes;
}

// ---- one save at a time: PrefsSerializer::Update, the call every progress
// write of the game goes through.

// Save number j: the level it touches and what it writes there (the best
// score is the save's number, so the document tells how far it got).
int levelOfSave(int j) { return (j - 1) % Levels::kCount + 1; }

void writeSave(Player& p, int j) {
  p.HightScore = j;
  p.Stars = j % 4;
  p.UnLocked = true;
}

void applySave(std::vector<PlayerRef>& records, int j) { writeSave(*records[levelOfSave(j) - 1], j); }

int lastSaveIn(const std::vector<PlayerRef>& records) {
  std::int64_t last = 0;
  for (const PlayerRef& p : records) last = std::max(last, p->HightScore);
  return static_cast<int>(last);
}

template <class Report>
[[noreturn]] void saveForever(const std::string& dir, Report report) {
  gf::Prefs::open(dir);
  PrefsSerializer ps;
  ps.Maps = ps.LoadPref();
  for (int j = lastSaveIn(ps.Maps) + 1;; ++j) {
    // A new record object, as the win screen hands one in.
    auto p = std::make_shared<Player>(*ps.Maps[levelOfSave(j) - 1]);
    writeSave(*p, j);
    report(Note{j, false});
    ps.Update(levelOfSave(j), p);
    report(Note{j, true});
  }
}

TEST(ReliabilityCrash, KilledWhileSavingProgressTheNextStartReadsTheStateBeforeOrAfterThatSave) {
  const gf::ScratchDir dir("gf-reliability-crash-");
  ASSERT_FALSE(dir.path().empty());
  installFresh(dir.path());
  std::vector<PlayerRef> before = nextStart(dir.path(), "fresh install");
  ASSERT_EQ(before.size(), static_cast<std::size_t>(Levels::kCount));

  std::mt19937 rng(20240611);
  int inFlight = 0, landedAfter = 0, saves = 0;
  for (int round = 0; round < kKills && !HasFailure(); ++round) {
    const std::vector<Note> notes =
        killDuringSaves(rng, [&](auto report) { saveForever(dir.path(), report); });
    // The save that was running when the kill came (if any), and the last one that returned.
    int started = lastSaveIn(before), finished = started;
    for (const Note& n : notes) (n.finished ? finished : started) = n.save;
    std::vector<PlayerRef> expectBefore = copyRecords(before);
    for (int j = lastSaveIn(before) + 1; j <= finished; ++j) applySave(expectBefore, j);
    std::vector<PlayerRef> expectAfter = copyRecords(expectBefore);
    if (started > finished) {
      applySave(expectAfter, started);
      ++inFlight;
    }

    const std::string label = "round " + std::to_string(round) + " (saves up to " + std::to_string(finished) +
                              " finished, " + std::to_string(started) + " started)";
    const std::vector<PlayerRef> now = nextStart(dir.path(), label);
    std::string diffBefore, diffAfter;
    const bool isBefore = sameRecords(now, expectBefore, diffBefore);
    const bool isAfter = started > finished && sameRecords(now, expectAfter, diffAfter);
    ASSERT_TRUE(isBefore || isAfter) << label << ": neither the state before (" << diffBefore
                                     << ") nor after (" << diffAfter << ") the save in flight";
    if (isAfter && !isBefore) ++landedAfter;
    before = now;
    saves = lastSaveIn(now);
  }
  std::printf("kills %d, saves done %d, kills during a save %d, of those already stored %d\n", kKills, saves,
              inFlight, landedAfter);
  EXPECT_GT(inFlight, kKills / 10) << "the kills should often land in the middle of a save";
}

// ---- a whole win: WinUI::RecordWin stores the won level's record and the
// unlock of the next level. A kill must not leave the won level recorded with
// the next one still locked: the player would have to win it again.

template <class Report>
[[noreturn]] void winForever(const std::string& dir, Report report) {
  gf::Prefs::open(dir);
  DataLoader::EnsureLoaded();
  for (int k = 1;; ++k) {
    // Levels 1..296 in turn (level 297 records nothing); the score only grows.
    const int level = (k - 1) % (Levels::kCount - 1) + 1;
    auto p = std::make_shared<Player>(*DataLoader::DataPlayer[level - 1]);
    const std::int64_t score = 1000 + lastSaveIn(DataLoader::DataPlayer) + 1;
    report(Note{k, false});
    WinUI::RecordWin(p, score);
    report(Note{k, true});
  }
}

TEST(ReliabilityCrash, KilledWhileRecordingAWinTheWinIsStoredWholeOrNotAtAll) {
  const gf::ScratchDir dir("gf-reliability-crash-");
  ASSERT_FALSE(dir.path().empty());
  installFresh(dir.path());
  std::mt19937 rng(7031);
  int torn = 0;
  std::string first;
  for (int round = 0; round < kKills; ++round) {
    killDuringSaves(rng, [&](auto report) { winForever(dir.path(), report); });
    const std::vector<PlayerRef> now = nextStart(dir.path(), "round " + std::to_string(round));
    ASSERT_EQ(now.size(), static_cast<std::size_t>(Levels::kCount));
    // Every level that holds a best score was won, so the level after it is open.
    for (int i = 0; i + 1 < Levels::kCount; ++i)
      if (now[i]->HightScore > 0 && !now[i + 1]->UnLocked) {
        if (torn++ == 0)
          first = "round " + std::to_string(round) + ": level " + std::to_string(i + 1) +
                  " is recorded as won (best " + std::to_string(now[i]->HightScore) + ") but level " +
                  std::to_string(i + 2) + " is still locked";
        break;
      }
  }
  std::printf("win kills %d, torn wins %d\n", kKills, torn);
  EXPECT_EQ(torn, 0) << "first: " << first;
}

}  // namespace
