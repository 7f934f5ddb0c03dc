// Reading replay files: a file with every kind of record reads back exactly (the saved game's
// bytes included, which a replay writes out as the player's store), and every file cut short at
// any byte is refused with a reason, never read as a shorter run or a crash.
#include <gtest/gtest.h>

#include <string>

#include "app/game_commands.h"
#include "app/replay.h"

namespace {

using hayride::ReplayEvent;
using hayride::ReplayFile;

const std::string kFile =
    "hayride-replay 1\n"
    "seed 18446744073709551615\n"
    "frame-time 0.016666666666666666\n"
    "headless 0\n"
    "screen 1440 1080\n"
    "test-data 1\n"
    "all-unlock 0\n"
    "settings 0123456789abcdef\n"
    "wall 1798195200000\n"
    "store prefs.sqlite3 7 U1FMAGFiYw==\n"
    "store prefs.sqlite3-wal 2 YWI=\n"
    "events\n"
    "0 wall 1798195200017\n"
    "0 dt 0.02\n"
    "1 focus 1\n"
    "2 bot on\n"
    "3 cmd \"wallet\" \"100\" \"5\"\n"
    "4 ptr down 7 1 640.5 360.25 0 0\n"
    "4 ptr scroll 0 0 10 20 0 -1.5\n"
    "5 move 1.5 -2.25 3 4\n"
    "5 lift\n"
    "6 weapon\n"
    "7 clock -3600\n"
    "8 screen 800 600\n"
    "9 bot off\n"
    "10 quit\n"
    "10 end\n"
    "final {\"frame\":10,\"gold\":100}\n";

TEST(ReplayFileTest, EveryRecordReadsBack) {
  hayride::RegisterGameCommands();
  std::string error;
  auto f = ReplayFile::Parse(kFile, error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->seed, 18446744073709551615ull);
  EXPECT_FALSE(f->headless);
  EXPECT_TRUE(f->testData);
  EXPECT_EQ(f->screenWidth, 1440);
  EXPECT_EQ(f->wall, 1798195200000);
  ASSERT_EQ(f->store.size(), 2u);
  EXPECT_EQ(f->store[0].bytes, std::string("SQL\0abc", 7));
  EXPECT_EQ(f->store[1].bytes, "ab");
  EXPECT_EQ(f->endFrame, 10u);
  EXPECT_EQ(f->finalState, "{\"frame\":10,\"gold\":100}");

  using K = ReplayEvent::Kind;
  const K kinds[] = {K::Wall, K::FrameTime, K::Focus, K::BotOn, K::Command, K::Pointer, K::Pointer,
                     K::Move, K::Lift, K::Weapon, K::Clock, K::Screen, K::BotOff, K::Quit};
  ASSERT_EQ(f->events.size(), std::size(kinds));
  for (size_t i = 0; i < f->events.size(); ++i) EXPECT_EQ(f->events[i].kind, kinds[i]) << "event " << i;
  const auto& down = f->events[5].pointer;
  EXPECT_EQ(down.phase, hr::PointerPhase::Down);
  EXPECT_EQ(down.pointerId, 7);
  EXPECT_TRUE(down.touch);
  EXPECT_FLOAT_EQ(down.position.x, 640.5f);
  EXPECT_FLOAT_EQ(down.position.y, 360.25f);
  EXPECT_FLOAT_EQ(f->events[6].pointer.scroll.y, -1.5f);
  EXPECT_EQ(f->events[4].words, (std::vector<std::string>{"wallet", "100", "5"}));
  EXPECT_FLOAT_EQ(f->events[7].from.y, -2.25f);
  EXPECT_DOUBLE_EQ(f->events[10].number, -3600);
}

TEST(ReplayFileTest, EveryFileCutShortIsRefused) {
  hayride::RegisterGameCommands();
  const size_t whole = kFile.size() - 1;  // the last newline may be missing
  for (size_t n = 0; n < whole; ++n) {
    std::string error;
    auto f = ReplayFile::Parse(std::string_view(kFile).substr(0, n), error);
    EXPECT_FALSE(f) << "read as a run when cut at byte " << n;
    EXPECT_FALSE(error.empty()) << n;
  }
  std::string error;
  EXPECT_TRUE(ReplayFile::Parse(std::string_view(kFile).substr(0, whole), error)) << error;
}

}  // namespace
