// Replays end to end through the real binary, headless: a level played by the bot (and by a
// script's finger, the focus and the clock) is recorded in one run and played back in another
// process to the same final state line, from the saved game the recording started from; a replay
// made with other settings, or a damaged one, is refused with exit code 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string LastLine(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  return last;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

class ReplayTest : public ::testing::Test {
 protected:
  testsupport::RunResult Run(const std::vector<std::string>& args) { return testsupport::RunBinary(HAYRIDE_BINARY, args, dir_); }
  // A headless run of `script` on the test's data folder, recorded to `record` when given.
  testsupport::RunResult Play(const std::string& script, const std::string& seed, const fs::path& record = {}) {
    WriteFile(dir_ / "s.txt", script);
    std::vector<std::string> args = {"--headless", "--seed", seed, "--data-dir", (dir_ / "data").string(),
                                     "--script", (dir_ / "s.txt").string()};
    if (!record.empty()) args.insert(args.end(), {"--record", record.string()});
    return Run(args);
  }
  testsupport::TempFolder temp_{"hayride-replaytest"};
  const fs::path dir_ = temp_.path();
};

// The second launch on a folder is recorded: the bot plays the level, a script's finger swipes,
// the game loses and regains the focus and the clock jumps an hour (farm income while away).
// The replay runs with no script and no bot, after the data folder is gone.
TEST_F(ReplayTest, RecordedLevelPlaysBackInAnotherProcessToTheSameState) {
  auto first = Play("wait 0.3\nwallet 1234 56\n", "5");
  ASSERT_EQ(first.code, 0) << first.err;

  const fs::path file = dir_ / "level.replay";
  auto recorded = Play(R"(wait 0.5
autoplay on
level 0 0
wait 8
drag 700 300 1300 600 0.2
wait 1
focus lost
wait 0.3
focus gained
clock +3600
wait 2
state
)",
                       "9", file);
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const std::string want = LastLine(recorded.out);
  ASSERT_NE(want.find("\"inLevel\":true"), std::string::npos) << want;
  ASSERT_EQ(want.find("\"total\":0}"), std::string::npos) << "the bot has scored: " << want;
  std::string text = ReadFile(file);
  for (const char* kind : {" move ", " ptr down ", " focus 0", " clock 3600", " cmd \"level\"", "store prefs.sqlite3 "})
    EXPECT_NE(text.find(kind), std::string::npos) << "the recording has no " << kind;

  fs::remove_all(dir_ / "data");
  auto replayed = Run({"--replay", file.string()});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(LastLine(replayed.out), want);
  EXPECT_NE(want.find("\"diamonds\":56"), std::string::npos) << "the saved game it started from: " << want;
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "a replay keeps to a folder of its own";

  // Without the bot's strokes the level goes another way, and the replay says so.
  std::string strokeless;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" move ") == std::string::npos) strokeless += line + "\n";
  WriteFile(dir_ / "strokeless.replay", strokeless);
  auto other = Run({"--replay", (dir_ / "strokeless.replay").string()});
  EXPECT_EQ(other.code, 3) << other.err;
  EXPECT_NE(other.err.find("did not end in the recorded state"), std::string::npos) << other.err;
}

// A player's session ends by closing the game, not by a script's end: the recording keeps the
// close, and the replay ends in the state after it (the screens closed as the game shut down).
TEST_F(ReplayTest, RunStoppedBySignalPlaysBackToTheStateAfterTheClose) {
  const fs::path file = dir_ / "stopped.replay";
  WriteFile(dir_ / "s.txt", "wait 0.5\nlevel 0 0\nwait 1\nstate\nwait 600\n");
  bool sent = false;
  auto recorded = testsupport::RunBinary(
      HAYRIDE_BINARY,
      {"--headless", "--autoplay", "--seed", "2", "--data-dir", (dir_ / "data").string(), "--script",
       (dir_ / "s.txt").string(), "--record", file.string()},
      dir_, [&](pid_t pid, const std::string& out) {
        if (!sent && out.find('\n') != std::string::npos) {
          sent = true;
          kill(pid, SIGTERM);
        }
      });
  ASSERT_EQ(recorded.code, 128 + SIGTERM) << recorded.err;
  std::string text = ReadFile(file);
  ASSERT_NE(text.find(" quit\n"), std::string::npos);

  auto replayed = Run({"--replay", file.string()});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  std::string final = text.substr(text.rfind("final ") + 6);
  final.erase(final.find_last_not_of('\n') + 1);
  EXPECT_EQ(LastLine(replayed.out), final);
}

// Each case breaks a good recording in one way; every one is refused with exit 2 and a line
// saying why, before the game starts.
struct Refusal {
  const char* name;
  std::function<void(std::string& file)> damage;
  std::vector<std::string> extraArgs;
  const char* message;
  bool otherAssets = false;  // replay with a copy of the assets where a settings file changed
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class ReplayRefusalTest : public ReplayTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReplayRefusalTest, IsRefusedWithExit2) {
  const Refusal& c = GetParam();
  const fs::path good = dir_ / "good.replay";
  auto recorded = Play("wait 0.3\nlevel 0 0\nwait 0.5\ntap-at 960 540\nwait 0.2\nstate\n", "4", good);
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  std::string text = ReadFile(good);
  if (c.damage) c.damage(text);
  const fs::path bad = dir_ / "bad.replay";
  WriteFile(bad, text);

  std::vector<std::string> args = {"--replay", bad.string()};
  if (c.otherAssets) {
    fs::path assets = dir_ / "assets";
    fs::copy(fs::path(HAYRIDE_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "settings" / "city.json", std::ios::app) << "\n";
    args.insert(args.end(), {"--assets", assets.string()});
  }
  args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
  auto r = Run(args);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("{\"frame\""), std::string::npos) << "nothing was played";
}

std::string ReplaceLine(std::string text, const std::string& start, const std::string& with) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos) return text;
  size_t end = text.find('\n', at + 1);
  return text.replace(at + 1, end - at - 1, with);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefusalTest,
    ::testing::Values(
        Refusal{"OtherSettings", nullptr, {}, "recorded with other settings", true},
        Refusal{"TestDataFlagChanged", [](std::string& f) { f = ReplaceLine(f, "test-data 0", "test-data 1"); }, {},
                "recorded with other settings"},
        Refusal{"NewerVersion", [](std::string& f) { f.replace(0, f.find('\n'), "hayride-replay 2"); }, {},
                "replay format version 2"},
        Refusal{"CutShort", [](std::string& f) { f.resize(f.size() * 2 / 3); }, {}, "bad replay"},
        Refusal{"NoEnd", [](std::string& f) { f.resize(f.rfind('\n', f.find(" end\n")) + 1); }, {}, "no 'end' line"},
        Refusal{"Garbage", [](std::string& f) { f = "\x7f" "ELF\x02\x01\x01\xff\xfe garbage\n"; }, {},
                "not a replay file"},
        Refusal{"DamagedStore",
                [](std::string& f) {
                  size_t at = f.find("store prefs.sqlite3 ");
                  if (at != std::string::npos) f.insert(f.find('\n', at), "!!");
                  else f = ReplaceLine(f, "store none", "store prefs.sqlite3 4 QUJD!!==");
                },
                {}, "is damaged"},
        Refusal{"FramesGoBack",
                [](std::string& f) { f.insert(f.rfind('\n', f.find(" end\n")) + 1, "0 focus 1\n"); }, {},
                "comes after frame"},
        // A replay from someone else must not write files or run anything but the game's inputs.
        Refusal{"CommandThatIsNotAnInput",
                [](std::string& f) { f.insert(f.find("events\n") + 7, "0 cmd \"shot\" \"/tmp/x.png\"\n"); }, {},
                "no command 'shot' to replay"},
        Refusal{"WithAScript", nullptr, {"--script", "s.txt"}, "does not go with --replay"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
