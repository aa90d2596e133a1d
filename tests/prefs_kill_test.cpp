// A writer killed at any moment leaves the store holding either the last value
// it finished writing or the one it was writing, never a torn mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Prefs.hpp"
#include "play/SavedGame.hpp"

namespace fs = std::filesystem;
using namespace gf;

namespace {

constexpr std::size_t kValueSize = 256 * 1024;  // big enough that a kill often lands mid-write
constexpr int kKills = 200;

// Value number i: its number at both ends around a filler that differs from
// its neighbours', so any mix of two values is visible.
std::string bigValue(int i) {
  std::string s = "v" + std::to_string(i) + ":";
  s.append(kValueSize, static_cast<char>('a' + i % 26));
  return s + ":" + std::to_string(i);
}

int valueNumber(const std::string& s) {
  if (s.size() < 2 || s[0] != 'v') return -1;
  return std::atoi(s.c_str() + 1);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child: continue from the stored value and write the next ones until
// killed, reporting each finished write on the pipe.
[[noreturn]] void writerLoop(const std::string& dir, int reportFd) {
  Prefs::open(dir);
  int i = Prefs::hasKey("DATA") ? valueNumber(Prefs::getString("DATA")) : 0;
  for (;;) {
    ++i;
    Prefs::setString("DATA", bigValue(i));
    if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
}

// The number of the last write the child finished, or `fallback` when none.
int lastFinished(int fd, int fallback) {
  int last = fallback, v = 0;
  while (::read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
  return last;
}

// Starts `loop` writing in a child, kills it after `delayUs` and gives the
// number of the last write it reported finished (`stored` when none).
void killWriterMidWay([[noreturn]] void (*loop)(const std::string&, int), const std::string& dir, int delayUs,
                      int stored, int& finished) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    loop(dir, fds[1]);
  }
  ::close(fds[1]);
  ::usleep(static_cast<useconds_t>(delayUs));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
  finished = lastFinished(fds[0], stored);
  ::close(fds[0]);
}

TEST(PrefsKill, KilledWriterNeverLeavesATornValue) {
  char tmpl[] = "/tmp/gf-prefs-kill-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const fs::path file = dir / "prefs.json";
  std::mt19937 rng(1234567);
  std::uniform_int_distribution<int> delayUs(0, 40000);

  int stored = 0;  // number of the value in the file (0: none yet)
  int caughtMidWrite = 0, sawInFlight = 0;
  for (int round = 0; round < kKills; ++round) {
    int finished = 0;
    killWriterMidWay(writerLoop, dir.string(), delayUs(rng), stored, finished);
    if (HasFatalFailure()) return;

    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.tmp.", 0) == 0) ++caughtMidWrite;

    int now = 0;
    if (fs::exists(file)) {
      std::map<std::string, Prefs::Value> values;
      std::string why;
      ASSERT_TRUE(Prefs::parse(readFile(file), values, why)) << "round " << round << ": " << why;
      ASSERT_EQ(values.size(), 1u);
      const std::string* v = std::get_if<std::string>(&values["DATA"]);
      ASSERT_NE(v, nullptr);
      now = valueNumber(*v);
      ASSERT_EQ(*v, bigValue(now)) << "round " << round << ": torn value";
    }
    ASSERT_TRUE(now == finished || now == finished + 1)
        << "round " << round << ": file holds " << now << ", last finished write " << finished;
    if (now == finished + 1) ++sawInFlight;
    stored = now;

    // Opening after the crash is quiet: nothing is bad, leftovers go.
    ::testing::internal::CaptureStderr();
    Prefs::open(dir.string());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "") << "round " << round;
    EXPECT_EQ(Prefs::hasKey("DATA"), now != 0);
    Prefs::close();
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name, "prefs.json") << "unexpected file left: " << name;
  }
  std::printf("kills %d, values written %d, kills during a write %d, in-flight value already visible %d\n",
              kKills, stored, caughtMidWrite, sawInFlight);
  fs::remove_all(dir);
}

// The same for the save of a game in progress: killed at any moment, the
// writer leaves the last save it finished or the one it was writing, whole.
[[noreturn]] void saveWriterLoop(const std::string& dir, int reportFd) {
  Prefs::open(dir);
  SavedGame g;
  std::string why;
  const auto text = [&] {
    std::ifstream in(dir + "/" + SavedGame::fileName(1), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  SavedGame old;
  int i = SavedGame::fromText(text, old, why) ? static_cast<int>(old.score) : 0;
  std::mt19937_64 r;
  std::ostringstream rs;
  rs << r;
  g.random = rs.str();
  // A game that can be: a board of 63 cells still to clear, without jewels.
  for (auto& column : g.jewels) column.fill(-1);
  g.cellsLeft = 63;
  for (;;) {
    ++i;
    g.score = i;
    g.combo = i % 40;
    if (!g.store()) _exit(4);
    if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
}

TEST(PrefsKill, KilledSaveWriterLeavesTheOldSaveOrTheNewOneWhole) {
  char tmpl[] = "/tmp/gf-save-kill-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const fs::path file = dir / SavedGame::fileName(1);
  std::mt19937 rng(7654321);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int stored = 0;
  for (int round = 0; round < kKills; ++round) {
    int finished = 0;
    killWriterMidWay(saveWriterLoop, dir.string(), delayUs(rng), stored, finished);
    if (HasFatalFailure()) return;
    int now = 0;
    if (fs::exists(file)) {
      SavedGame g;
      std::string why;
      ASSERT_TRUE(SavedGame::fromText(readFile(file), g, why)) << "round " << round << ": " << why;
      now = static_cast<int>(g.score);
      ASSERT_EQ(g.combo, now % 40) << "round " << round << ": torn save";
    }
    ASSERT_TRUE(now == finished || now == finished + 1)
        << "round " << round << ": file holds " << now << ", last finished save " << finished;
    stored = now;
  }
  fs::remove_all(dir);
}

}  // namespace
