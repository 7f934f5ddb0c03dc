// TimerObj: state transitions, handler calls and their order, autoDestroy, loop, progress.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/time.h"
#include "util/timer_obj.h"

namespace hayride {
namespace {

using hr::Engine;
using hr::Ref;

// The status's number is the index, so the strings must stay in the order of the TimerStatus
// values, and a new status needs its entry here.
const char* Name(TimerStatus s) {
  static const char* names[] = {"prepared", "playing", "pausing", "stop", "ended", "destroy"};
  return names[static_cast<int>(s)];
}

class TimerTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The sink keeps a bare pointer to this fixture, which is why TearDown replaces it with an empty
  // one before `logs` is destroyed.
  void SetUp() override {
    hr::Log::SetMinLevel(hr::LogLevel::Info);
    hr::Log::SetSink([this](hr::LogLevel, std::string_view m) { logs.emplace_back(m); });
  }
  void TearDown() override { hr::Log::SetSink({}); }
  // Records the status as the handler sees it during the call, so `calls` shows both the order of
  // the notifications and that the new status was already set when they went out.
  TimerObj::Action Recorder() {
    return [this](TimerObj* t) { calls.push_back(Name(t->status())); };
  }
  Engine engine;
  std::vector<std::string> calls;
  std::vector<std::string> logs;
};

using Calls = std::vector<std::string>;

TEST_F(TimerTest, ZeroDurationEndsOnFirstFrameAndAutoDestroys) {
  TimerObj* t = TimerObj::PlayOne(0, Recorder(), false, /*autoDestroy=*/true);
  Ref<TimerObj> ref(t);
  engine.StepFrames(1);
  EXPECT_EQ(calls, (Calls{"playing", "ended"}));
  EXPECT_FALSE(ref) << "gone in the frame it ran out";
}

// Pause works from playing alone (see the transition table), so the first 30 frames must take less
// than the timer's one second.
TEST_F(TimerTest, PauseResumeAndReplay) {
  TimerObj* t = TimerObj::PlayOne(1.0f, Recorder());
  engine.StepFrames(30);
  t->Pause();
  float left = t->countdown();
  engine.StepFrames(30);
  EXPECT_FLOAT_EQ(t->countdown(), left) << "paused time does not run";
  t->Play();
  EXPECT_FLOAT_EQ(t->countdown(), left) << "Play from pausing resumes";
  t->Replay();
  EXPECT_FLOAT_EQ(t->countdown(), 1.0f) << "Replay restarts";
  EXPECT_EQ(t->status(), TimerStatus::playing);
}

TEST_F(TimerTest, RealTimeTimerIgnoresTheTimeScale) {
  // In 1.05 real seconds the scaled timer loses about 0.001 s, leaving roughly 0.999, hence the
  // 0.99 bound below.
  hr::Time::SetTimeScale(0.001f);
  TimerObj* real = TimerObj::PlayOne(1.0f, {}, /*unTimeScale=*/true);
  TimerObj* game = TimerObj::PlayOne(1.0f, {}, false);
  engine.RunFor(1.05);
  EXPECT_EQ(real->status(), TimerStatus::ended);
  EXPECT_EQ(game->status(), TimerStatus::playing);
  EXPECT_GT(game->countdown(), 0.99f);
}

TEST_F(TimerTest, LoopCallsEndedOncePerRunAndRestarts) {
  int ended = 0;
  // The comparison adds 1 for an ended call and 0 for any other status. Runs end at 0.5, 1.0, 1.5
  // and 2.0 s, which makes four; the extra 0.01 s leaves room for the last one to land.
  TimerObj::PlayOne(0.5f, [&](TimerObj* t) { ended += t->status() == TimerStatus::ended; }, true,
                    false, /*loop=*/true);
  engine.RunFor(2.01);
  EXPECT_EQ(ended, 4);
}

TEST_F(TimerTest, StopWithDestroyNotifiesThenRemovesNodeNextFrame) {
  TimerObj* t = TimerObj::PlayOne(5.0f, Recorder());
  Ref<hr::Node> node(t->node());
  engine.StepFrames(1);
  // Drops what the first frame reported, so the comparison below sees the stop call alone.
  calls.clear();
  t->Stop(true);
  EXPECT_EQ(calls, (Calls{"stop"}));
  EXPECT_TRUE(node);
  engine.StepFrames(1);
  EXPECT_FALSE(node);
}

TEST_F(TimerTest, StoppedOrEndedTimersStayWithoutAutoDestroy) {
  TimerObj* t = TimerObj::PlayOne(0.1f, Recorder());
  engine.RunFor(0.5);
  EXPECT_EQ(t->status(), TimerStatus::ended);
  // Stop is accepted on a timer that has already ended, and Play from stop then starts a full run:
  // the countdown is back at 0.1.
  t->Stop();
  engine.StepFrames(5);
  EXPECT_EQ(t->status(), TimerStatus::stop);
  t->Play();
  EXPECT_EQ(t->status(), TimerStatus::playing);
  EXPECT_FLOAT_EQ(t->countdown(), 0.1f);
}

// One row of the state table: put the timer in `from`, run `act`, and compare the status, the
// handler calls and the log with the rest of the row.
struct Transition {
  const char* name;
  TimerStatus from;
  void (*act)(TimerObj*);
  TimerStatus to;
  Calls handlerCalls;
  const char* log;  // expected log line, or empty
};

class TimerTransitionTest : public TimerTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(TimerTransitionTest, Table) {
  const Transition& c = GetParam();
  TimerObj* t = TimerObj::CreateOne(2.0f, Recorder());
  // SetStatus jumps straight to the starting state, so a row doesn't depend on the other
  // transitions working. No frame is run in this test, so a row lists just what `act` does before
  // it returns; that is why the Play rows expect no "playing" call.
  t->SetStatus(c.from);
  t->SetCountdown(0.5f);
  // Whatever the setup above reported is dropped, leaving only the effects of `act`.
  calls.clear();
  logs.clear();
  c.act(t);
  EXPECT_EQ(t->status(), c.to);
  EXPECT_EQ(calls, c.handlerCalls);
  if (*c.log) {
    // ASSERT rather than EXPECT, because the next line reads the first entry.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], c.log);
  } else {
    EXPECT_TRUE(logs.empty());
  }
}

// Plain functions give the table one pointer type. Stop has a default argument, which a pointer to
// the member itself would not carry.
void DoPlay(TimerObj* t) { t->Play(); }
void DoPause(TimerObj* t) { t->Pause(); }
void DoStop(TimerObj* t) { t->Stop(); }
void DoReplay(TimerObj* t) { t->Replay(); }
void DoComplete(TimerObj* t) { t->Complete(); }

using TS = TimerStatus;
// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. Pausing a stopped timer is silently ignored, while pausing a prepared or ended one
// logs a line.
INSTANTIATE_TEST_SUITE_P(
    States, TimerTransitionTest,
    ::testing::Values(
        Transition{"PlayPrepared", TS::prepared, DoPlay, TS::playing, {}, ""},
        Transition{"PlayPausing", TS::pausing, DoPlay, TS::playing, {}, ""},
        Transition{"PlayEnded", TS::ended, DoPlay, TS::playing, {}, ""},
        Transition{"PlayDestroyed", TS::destroy, DoPlay, TS::destroy, {}, "play error!timer is destroyed!"},
        Transition{"PausePlaying", TS::playing, DoPause, TS::pausing, {"pausing"}, ""},
        Transition{"PausePrepared", TS::prepared, DoPause, TS::prepared, {}, "timer status is not playing"},
        Transition{"PauseEnded", TS::ended, DoPause, TS::ended, {}, "timer status is not playing"},
        Transition{"PauseStopped", TS::stop, DoPause, TS::stop, {}, ""},
        Transition{"StopPausing", TS::pausing, DoStop, TS::stop, {"stop"}, ""},
        Transition{"ReplayPausing", TS::pausing, DoReplay, TS::playing, {}, ""},
        Transition{"CompletePlaying", TS::playing, DoComplete, TS::ended, {"ended"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerTest, ProgressAndOverlongCountdown) {
  TimerObj* t = TimerObj::PlayOne(2.0f, {});
  // With 0.5 s left of 2 s the progress is (2 - 0.5) / 2 = 0.75. With 3 s left the answer is the
  // duration itself, 2.0, which counts as finished, so the next frame ends the run although time
  // remains.
  t->SetCountdown(0.5f);
  EXPECT_FLOAT_EQ(t->GetProgress(), 0.75f);
  t->SetCountdown(3.0f);
  EXPECT_FLOAT_EQ(t->GetProgress(), 2.0f) << "countdown above duration answers the duration";
  engine.StepFrames(1);
  EXPECT_EQ(t->status(), TimerStatus::ended) << "progress >= 1 ends the run";
}

TEST_F(TimerTest, HandlersRemovedByLastEqualEntry) {
  TimerObj* t = TimerObj::CreateOne(1.0f);
  TimerObj::Action h = Recorder();
  t->RegistTimerEvent(h);
  // The same handler registered twice is called twice per event, and one removal takes away one of
  // the two entries. The second Complete below acts on a timer that has already ended and still
  // notifies.
  t->RegistTimerEvent(h);
  t->Complete();
  EXPECT_EQ(calls.size(), 2u);
  t->RemoveTimerEvent(h);
  calls.clear();
  t->Complete();
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace hayride
