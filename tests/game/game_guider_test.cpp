// The in-level guide against a booted level: what holds the level and what lets it go. A fake
// overlay records the steps the guide opens (the real one draws them); the power-up and
// settlement cases run through the real overlay, as they save tutorial flags.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "engine/time.h"
#include "gameplay/game_guider.h"
#include "gameplay/items/prop_item.h"
#include "level_fixture_test.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "ui/guide_hand.h"
#include "ui/new_tutorial_panel.h"
#include "ui/ui_manager.h"
#include "util/timer_obj.h"

namespace hayride::testing {
namespace {

// Stands in for the guide's drawing side. Each override appends its own name to one list, so a
// test can ask how often a step was opened or closed, and the position arguments are dropped. The
// two steps that take a callback do not run it; the test decides when the player is done.
class FakeOverlay : public GuideOverlay {
 public:
  std::vector<std::string> calls;
  // Kept from the latest InitGame_2 and InitGame_5 calls, and empty until then. Calling an empty
  // std::function throws, so a test asserts the callback is set before using it.
  std::function<void()> game2Done, game5Done;

  void InitGame_1(hr::Vec3, hr::Vec2) override { calls.push_back("InitGame_1"); }
  void CloseGame_1() override { calls.push_back("CloseGame_1"); }
  void InitGame_8(hr::Vec3, hr::Vec2) override { calls.push_back("InitGame_8"); }
  void CloseGame_8() override { calls.push_back("CloseGame_8"); }
  void InitGame_2(std::function<void()> done) override {
    calls.push_back("InitGame_2");
    game2Done = std::move(done);
  }
  void InitGame_3(hr::Vec3, float, hr::Vec2) override { calls.push_back("InitGame_3"); }
  void CloseGame_3() override { calls.push_back("CloseGame_3"); }
  void InitGame_4(hr::Vec3, float, hr::Vec2) override { calls.push_back("InitGame_4"); }
  void CloseGame_4() override { calls.push_back("CloseGame_4"); }
  void InitGame_5(std::function<void()> done) override {
    calls.push_back("InitGame_5");
    game5Done = std::move(done);
  }
  void CloseGame_5() override { calls.push_back("CloseGame_5"); }
  void CloseLevelSteps() override { calls.push_back("CloseLevelSteps"); }

  // Counts exact name matches over the whole test, since the list is not cleared between steps. A
  // second opening of the same step therefore reads as 2, not 1.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

class GuiderTest : public LevelTest {
 protected:
  // Set in the constructor because gtest builds the fixture before it calls SetUp, so the base
  // SetUp already finds the value.
  GuiderTest() { pastTheLevelGuide_ = false; }
  void SetUp() override {
    LevelTest::SetUp();
    // The first level, with the controller's own guide left out: each case makes its own.
    NewTutorialPanel::SetEnabled(false);
    // The panel is disabled only around this call, which leaves the controller without a guide of
    // its own. With one present, two guides would answer the same launches and both pause the
    // level.
    level_->StartGame(Prepare(0));
    NewTutorialPanel::SetEnabled(true);
    ASSERT_EQ(level_->GetGameGuider(), nullptr);
  }
  void TearDown() override {
    // The guide was built on references to the level and the overlay, so it has to go before the
    // base class takes the level down.
    guider_.reset();
    // The switch is static and outlives the fixture, so it is put back on for whichever test runs
    // next.
    NewTutorialPanel::SetEnabled(true);
    LevelTest::TearDown();
  }
  // The three flags choose which guides are still to come: game1 for the animal steps, game3 and
  // game4 for the two power-ups. Replacing guider_ drops a previous guide.
  void MakeGuider(GuideOverlay& overlay, bool game1, bool game3, bool game4) {
    guider_ = std::make_unique<GameGuider>(*level_, overlay, game1, game3, game4);
  }
  // An item launched by the factory (so the guide hears of it), out of the launch zone.
  AbstractItem* Launch(GameItemType type, hr::Vec2 at = {0, 0}) {
    AbstractItem* item = GameItemFactory::CreateItem(type);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
    // recorded here and the caller gets null.
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->node()->SetPosition({at.x, at.y, 0});
    // Without gravity or speed the item stays where the test put it, however many frames the
    // guide's delay takes.
    item->GetRigidbody()->SetGravityScale(0);
    item->GetRigidbody()->SetVelocity({0, 0});
    Frames(1);  // Start: InitItem
    // Set by hand, as an item standing still never leaves the launch zone by itself.
    item->leftSpawnPoint = true;
    return item;
  }
  // Frames until `done` holds, at most `seconds` of real time.
  bool FramesUntil(const std::function<bool()>& done, float seconds = 3) {
    // The condition is tested before each frame, so one that already holds costs no frames. The
    // limit is counted in frames, 60 to the second: 3 s gives 180 and 1.5 s gives 90, whatever the
    // level's time scale is while a guide holds it.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
    return done();
  }
  bool Spawning() { return level_->GetEnemySpawnPoint()->IsEnabled(); }
  TutorialData& Record() { return *root_->GetDataMgr().GetTutorialData(false); }

  // Declared before guider_, so it is destroyed after the guide that refers to it.
  FakeOverlay fake_;
  std::unique_ptr<GameGuider> guider_;
};

TEST_F(GuiderTest, AnAnimalLostAtAFenceLetsTheNextComeAndItIsGuidedAgain) {
  MakeGuider(fake_, true, false, false);
  AbstractItem* first = Launch(GameItemType::Enemy1);
  EXPECT_FALSE(Spawning());
  EXPECT_TRUE(first->isProtected) << "shielded until the guide shows";
  // Half a second of frames, short of the guide's delay.
  Frames(30);
  EXPECT_EQ(fake_.Count("InitGame_1"), 0) << "the guide waits 0.8 s of game time";
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_1") == 1; }));
  EXPECT_EQ(guider_->PointedItem(), first);
  EXPECT_FALSE(first->isProtected) << "the swipe must reach it";
  EXPECT_EQ(level_->PauseDepth(), 1u);
  level_->SkillSwipeDelegate(first);
  EXPECT_EQ(fake_.Count("CloseGame_1"), 1);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_FALSE(Spawning()) << "nothing new while the swiped animal flies";
  // It falls short: the fence costs hit points, and the next animal may come.
  level_->TakePoints(1, false);
  EXPECT_TRUE(Spawning());
  // Losing the animal releases the spawner but does not finish the guide, which is why the second
  // animal gets InitGame_1 again and not InitGame_8.
  EXPECT_TRUE(guider_->Game_Guide1);
  AbstractItem* second = Launch(GameItemType::Enemy1, {1, 0});
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_1") == 2; }));
  EXPECT_EQ(guider_->PointedItem(), second);
  EXPECT_EQ(fake_.Count("InitGame_8"), 0);
}

// Walks the whole animal chain: InitGame_1, then InitGame_8 for the second animal, then the pages
// of InitGame_2. A swipe only closes the step and lifts the pause; BonudsPoints is what moves the
// chain on. The clock lock spans all of it and ends with the pages' callback.
TEST_F(GuiderTest, TheLevelClockIsHeldUntilTheTipPagesAreRead) {
  MakeGuider(fake_, true, false, false);
  EXPECT_TRUE(level_->IsLockProgress());
  AbstractItem* first = Launch(GameItemType::Enemy1);
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_1") == 1; }));
  level_->SkillSwipeDelegate(first);
  level_->BonudsPoints(1);  // it reached the truck
  EXPECT_FALSE(guider_->Game_Guide1);
  EXPECT_TRUE(Spawning());
  AbstractItem* second = Launch(GameItemType::Enemy1, {1, 0});
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_8") == 1; }));
  level_->SkillSwipeDelegate(second);
  EXPECT_EQ(fake_.Count("CloseGame_8"), 1);
  EXPECT_TRUE(level_->IsLockProgress());
  level_->BonudsPoints(1);
  ASSERT_EQ(fake_.Count("InitGame_2"), 1);
  EXPECT_EQ(level_->PauseDepth(), 1u) << "the tip pages are read with the level paused";
  EXPECT_TRUE(level_->IsLockProgress());
  float before = level_->GetGameTimer()->countdown();
  // A full second of frames must leave the countdown untouched, while the 30 frames after the
  // pages are read must lower it.
  Frames(60);
  EXPECT_FLOAT_EQ(level_->GetGameTimer()->countdown(), before);
  ASSERT_TRUE(fake_.game2Done);
  // Plays the player closing the last page. This one call releases both the pause and the clock
  // lock.
  fake_.game2Done();
  EXPECT_FALSE(level_->IsLockProgress());
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_TRUE(Spawning());
  Frames(30);
  EXPECT_LT(level_->GetGameTimer()->countdown(), before);
  EXPECT_FALSE(guider_->AnyPending());
}

TEST_F(GuiderTest, ASwipeResumesTheLevelOnceAndOnlyWhileTheGuideShows) {
  MakeGuider(fake_, true, false, false);
  AbstractItem* first = Launch(GameItemType::Enemy1);
  AbstractItem* other = Launch(GameItemType::Enemy1, {2, 0});  // launched under the guide: unremarked
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_1") == 1; }));
  EXPECT_EQ(guider_->PointedItem(), first);
  level_->SkillSwipeDelegate(first);
  ASSERT_EQ(level_->PauseDepth(), 0u);
  // The player pauses; the same animal touched again, or another one, must not undo that pause.
  level_->PasueGame();
  level_->SkillSwipeDelegate(first);
  level_->SkillSwipeDelegate(other);
  EXPECT_EQ(level_->PauseDepth(), 1u);
  EXPECT_EQ(fake_.Count("CloseGame_1"), 1);
  // Gives back the test's own pause so that the level is torn down at depth 0.
  level_->RestoreGame();
}

TEST_F(GuiderTest, FocusLostAndRegainedUnderTheGuideLeavesTheLevelPaused) {
  MakeGuider(fake_, true, false, false);
  AbstractItem* first = Launch(GameItemType::Enemy1);
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_1") == 1; }));
  engine_->SetFocus(false);
  // One pause belongs to the guide and one to the lost focus. Regaining focus gives back only its
  // own, so the depth goes 2, 1 and reaches 0 only with the swipe.
  EXPECT_EQ(level_->PauseDepth(), 2u);
  Frames(10);
  engine_->SetFocus(true);
  EXPECT_EQ(level_->PauseDepth(), 1u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.001f) << "the guide still holds the level";
  EXPECT_FALSE(level_->GetEnemySpawnPoint()->IsEnabled());
  level_->SkillSwipeDelegate(first);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), root_->GetGameSetting().GameSpeed);
  // The time scale follows the pause depth, but the level clock has a separate lock that a swipe
  // does not touch, so the two are checked apart.
  EXPECT_EQ(level_->GetGameTimer()->status(), TimerStatus::pausing) << "its clock is still held by the guide";
}

TEST_F(GuiderTest, APowerUpGoneWithoutASwipeReportAnswersItsGuide) {
  // A power-up may react to the swipe before the weapon reports the touch: it is simply gone.
  MakeGuider(fake_, false, true, false);
  AbstractItem* slow = Launch(GameItemType::SlowProp);
  ASSERT_TRUE(FramesUntil([&] { return fake_.Count("InitGame_3") == 1; }));
  slow->DestroyItem();
  EXPECT_EQ(fake_.Count("CloseGame_3"), 1);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  // For a power-up, its going is enough to finish the guide. The animal guide differs: it stays
  // pending until points are scored.
  EXPECT_FALSE(guider_->Game_Guide3);
}

// Through the real overlay: the flags it saves.
TEST_F(GuiderTest, ThePowerUpGuidesCompleteTheirStepsAndTheRushTipGoesAfterFiveSeconds) {
  GuideOverlay* overlay = LevelGuideOverlay();
  ASSERT_NE(overlay, nullptr);
  MakeGuider(*overlay, false, true, true);
  // Gives the name of the step on screen, or an empty string both when the panel is not shown and
  // when it is shown without a step. The panel is looked up afresh on each call because it may
  // close between frames.
  auto step = [] {
    auto* p = UIManager::Instance()->IsShowed("NewTutorialPanel") ? UIManager::Instance()->GetShowedPanel<NewTutorialPanel>()
                                                                   : nullptr;
    return p ? p->curTutorial() : std::string();
  };
  AbstractItem* slow = Launch(GameItemType::SlowProp);
  ASSERT_TRUE(FramesUntil([&] { return step() == "Game_3"; }));
  level_->SkillSwipeDelegate(slow);
  EXPECT_FALSE(Record().Game_3());
  EXPECT_EQ(step(), "");
  AbstractItem* rush = Launch(GameItemType::ResuceProp, {1, 0});
  ASSERT_TRUE(FramesUntil([&] { return step() == "Game_4"; }));
  level_->SkillSwipeDelegate(rush);
  EXPECT_FALSE(Record().Game_4());
  EXPECT_EQ(level_->PauseDepth(), 0u);
  Frames(60);
  EXPECT_EQ(step(), "") << "the rush tip waits two seconds";
  // One second has passed already and at most two more are allowed, so the tip has to open between
  // 1 and 3 seconds after the swipe.
  ASSERT_TRUE(FramesUntil([&] { return step() == "Game_5"; }, 2));
  EXPECT_TRUE(Record().Game_5());
  // Still there after 4 s and gone within another 1.5 s, which brackets the five seconds. The flag
  // stays true while the tip shows and clears once it has gone.
  Frames(4 * 60);
  EXPECT_EQ(step(), "Game_5");
  ASSERT_TRUE(FramesUntil([&] { return step().empty(); }, 1.5f));
  EXPECT_FALSE(Record().Game_5());
}

TEST_F(GuiderTest, SettlingTheFirstLevelUnderTheGuideCompletesItsStepsAndGivesThePauseBack) {
  // The controller's own guide, through the real overlay.
  NewTutorialPanel::SetEnabled(true);
  level_->StartGame(Prepare(0));
  ASSERT_NE(level_->GetGameGuider(), nullptr);
  Launch(GameItemType::Enemy1);
  // The real overlay records no calls, so the pause is the sign that the guide has opened.
  ASSERT_TRUE(FramesUntil([&] { return level_->PauseDepth() == 1; }));
  level_->SettleGame(true);
  EXPECT_EQ(level_->GetGameGuider(), nullptr);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_FALSE(Record().Main_1());
  EXPECT_FALSE(Record().Game_1());
  // Settling completes the animal guide's later steps too, although the tip pages were not opened
  // here. A true flag means the step is still to come.
  EXPECT_FALSE(Record().Game_2());
  EXPECT_TRUE(Record().Game_3()) << "never shown";
  auto* p = UIManager::Instance()->IsShowed("NewTutorialPanel") ? UIManager::Instance()->GetShowedPanel<NewTutorialPanel>()
                                                                 : nullptr;
  EXPECT_TRUE(!p || p->curTutorial().empty()) << "the guide's step is put away with the level";
  // The next level has no animal guide left.
  level_->StartGame(Prepare(1));
  ASSERT_NE(level_->GetGameGuider(), nullptr) << "the power-up guides are still to come";
  EXPECT_FALSE(level_->GetGameGuider()->Game_Guide1);
  // The clock lock belongs to the animal guide; the power-up guides leave the clock running.
  EXPECT_FALSE(level_->IsLockProgress());
}

TEST_F(GuiderTest, TheSwipeHintStartsAtTheAnimalRunsTowardsTheTruckAndWipesItsTrailEachPass) {
  GuideOverlay* overlay = LevelGuideOverlay();
  ASSERT_NE(overlay, nullptr);
  MakeGuider(*overlay, true, false, false);
  AbstractItem* first = Launch(GameItemType::Enemy1, {2, 1});
  ASSERT_TRUE(FramesUntil([&] { return level_->PauseDepth() == 1; }));
  auto* panel = UIManager::Instance()->GetShowedPanel<NewTutorialPanel>();
  ASSERT_NE(panel, nullptr);
  const hr::Node* shown = panel->LevelGuideShown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name(), "GuideHand_1");
  auto* hand = shown->GetComponent<GuideHand>();
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(hand->trail(), nullptr);
  ASSERT_NE(hand->am(), nullptr);
  // On the animal, on screen.
  auto* self = panel->node()->GetComponent<hr::RectTransform>();
  hr::Vec3 s = root_->GameCamera()->WorldToScreen(first->node()->position());
  // The animal's world position goes through the camera to screen pixels and then into the panel's
  // own coordinates, the space in which the hand is anchored.
  hr::Vec2 expected = self->ScreenToLocal({s.x, s.y});
  hr::Vec2 at = shown->GetComponent<hr::RectTransform>()->anchoredPosition();
  EXPECT_NEAR(at.x, expected.x, 1.0f);
  EXPECT_NEAR(at.y, expected.y, 1.0f);
  // The truck is to the left and below: the path (the negative x axis) runs that way.
  float rad = shown->localRotation() * 3.14159265f / 180.0f;
  // The negative x axis turned by the hand's rotation. At 45 degrees it is about (-0.71, -0.71),
  // left and down; both parts are negative only for rotations between 0 and 90 degrees.
  hr::Vec2 path{-std::cos(rad), -std::sin(rad)};
  EXPECT_LT(path.x, 0);
  EXPECT_LT(path.y, 0);
  // The finger leaves a trail, wiped when a pass is complete.
  Frames(30);
  EXPECT_GT(hand->trail()->Count(), 3);
  // The loop count is tested after each frame, so the trail is read on the frame the pass ends,
  // before the next pass has drawn more than a point. The hand keeps moving although the level is
  // paused.
  ASSERT_TRUE(FramesUntil([&] { return hand->Loops() == 1; }, 2));
  EXPECT_LE(hand->trail()->Count(), 1);
  Frames(30);
  EXPECT_GT(hand->trail()->Count(), 3) << "the next pass draws it again";
  level_->SkillSwipeDelegate(first);
  EXPECT_EQ(panel->LevelGuideShown(), nullptr);
}

}  // namespace
}  // namespace hayride::testing
