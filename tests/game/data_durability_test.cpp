// Write-through under a hard kill: a child process makes a series of changes through the real
// records and reports each one after its mutator returned; it is killed with SIGKILL at a random
// moment (also during its first-launch set-up). The store found afterwards holds every reported
// change, and a half-done start-up never leaves a record that loads with missing values.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>

#include "data/persistent_data_mgr.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

constexpr int32_t kSteps = 400;
constexpr int32_t kReady = -1;  // sent once the first-launch records exist

// Step i changes one key through one record, so the store after k steps is known exactly.
void Step(PersistentDataMgr& mgr, int32_t i) {
  switch (i % 4) {
    case 0: mgr.GetUserData(false)->AddGold(1); break;
    case 1: mgr.GetFarmData(false)->RecordAnimal(i, i); break;
    case 2: mgr.GetAchievement(false)->RecordStarAchievement(i, i % 8 == 2); break;
    default: mgr.GetTutorialData(false)->AddPlayTimers(); break;
  }
}

// The rows the steps touch after the first `k` of them (the clock is pinned in both processes).
Rows AfterSteps(int32_t k, const std::string& t) {
  int64_t gold = 1500;
  int plays = 0;
  std::string animals = "{", stars = "{";
  for (int32_t i = 0; i < k; ++i) {
    switch (i % 4) {
      case 0: ++gold; break;
      case 1:
        animals += (animals.size() > 1 ? "," : "") +
                   ("\"" + std::to_string(i) + "\":{\"count\":" + std::to_string(i) +
                    ",\"lastTimeStamp\":\"" + t + "\"}");
        break;
      case 2:
        stars += (stars.size() > 1 ? "," : "") +
                 ("\"" + std::to_string(i) + "\":" + (i % 8 == 2 ? "true" : "false"));
        break;
      default: ++plays; break;
    }
  }
  Rows rows = {{"NewGold", Str(std::to_string(gold))},
               {"AnimalRecord", Str(animals + "}")},
               {"PlayTimes", Int(plays)}};
  if (stars.size() > 1) rows["StarAchievement"] = Str(stars + "}");
  return rows;
}

[[noreturn]] void RunChild(const fs::path& dir, int fd) {
  auto send = [fd](int32_t n) {
    if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  };
  if (!hr::PlayerPrefs::Open(dir)) _exit(3);
  PersistentDataMgr mgr;
  EnsureFirstLaunchRecords(mgr);
  send(kReady);
  for (int32_t i = 0; i < kSteps; ++i) {
    Step(mgr, i);
    send(i);
  }
  _exit(0);
}

bool ReadAck(int fd, int32_t& out) {
  char* p = reinterpret_cast<char*>(&out);
  size_t got = 0;
  while (got < sizeof out) {
    ssize_t n = read(fd, p + got, sizeof out - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

class DataDurabilityTest : public DataStoreTest {};

TEST_F(DataDurabilityTest, EveryAcknowledgedChangeSurvivesAKill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  const std::string t = Now();

  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);

    // One round in three kills after a random number of acknowledged steps, the others after a
    // random delay, which mostly lands in the start-up.
    const bool byCount = round % 3 == 0;
    const int32_t target = std::uniform_int_distribution<int32_t>(0, kSteps - 1)(rng);
    const int delayUs = std::uniform_int_distribution<int>(0, 10000)(rng);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunChild(dir_, fds[1]);
    }
    close(fds[1]);

    int32_t last = kReady - 1;  // nothing acknowledged yet
    int32_t ack = 0;
    if (byCount) {
      while (ReadAck(fds[0], ack)) {
        last = ack;
        if (ack == target) break;
      }
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "child status " << status;
    // Whatever was written to the pipe before the kill was acknowledged too.
    while (ReadAck(fds[0], ack)) last = ack;
    close(fds[0]);
    SCOPED_TRACE(::testing::Message() << "last acknowledged " << last);

    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
    const Rows found = Store();
    if (last >= kReady) {
      // The first `last + 1` steps are stored; the one in flight may or may not be.
      bool matches = false;
      for (int32_t k = last + 1; k <= std::min(last + 2, kSteps) && !matches; ++k) {
        matches = true;
        for (const auto& [key, row] : AfterSteps(k, t))
          matches = matches && found.contains(key) && found.at(key) == row;
      }
      EXPECT_TRUE(matches) << "gold " << (found.contains("NewGold") ? found.at("NewGold").value : "none")
                           << ", plays "
                           << (found.contains("PlayTimes") ? found.at("PlayTimes").value : "none");
    }

    // A start-up cut short is finished by the next one: records left without their flag are
    // created again, and nothing loads with a missing value.
    log_.clear();
    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    const Rows complete = Store();
    for (const auto& [key, row] : NewPlayer(t)) EXPECT_TRUE(complete.contains(key)) << key;
    if (last < kReady) {
      EXPECT_EQ(complete, NewPlayer(t));
    }
  }
}

}  // namespace
}  // namespace hayride::testing_data
