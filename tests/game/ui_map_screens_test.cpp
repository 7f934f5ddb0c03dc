// The city map, the level chooser, the collection book and the achievements, on a booted game:
// the map's locked city offering the move only once it is unlocked, the chooser starting the
// chosen level and refusing a locked one, the book's pages at their ends and per city, an
// achievement paid once, and every screen inside the view at 16:9, 4:3 and 21:9.
//
// The city upgrade screen, built by another area, stands in as the message dialog under its
// name, so its opening can be seen.
//
// With HAYRIDE_SHOT_DIR set, the layout test also saves each screen at each size there.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/game_scene.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"
#include "ui/new_tutorial_panel.h"
#include "ui/achievement_panel.h"
#include "ui/change_level_panel.h"
#include "ui/illustration_panel.h"
#include "ui/map_panel.h"
#include "ui/reward_panel.h"
#include "ui/ui_manager.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

// Boots the full game for each test on an empty preferences directory, then works the map, level
// chooser, collection book and achievement screens. Tests change progress through Cities,
// CityRecord and Grade, open a screen through the UI manager, and either call its handlers
// directly or send taps through the input system. Run moves the engine in fixed steps, which is
// what lets rolls, folds and covers finish between checks. SetUp and TearDown pair Boot with
// Shutdown, and the layout tests reuse all of this at other view sizes.
class MapScreensTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override { Boot(1920, 1080); }
  void TearDown() override { Shutdown(); }

  // Resources and preferences are set up before BuildGameScene, which builds the game on top of
  // them. Called from SetUp, a failed ASSERT here makes gtest skip the test body but still run
  // TearDown, so Shutdown has to cope with a boot that stopped halfway.
  void Boot(int width, int height) {
    std::string pattern = (fs::temp_directory_path() / "hayride-map-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer, and pattern
    // holds the real directory name only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    hr::Resources::SetRoot(fs::path(HAYRIDE_SOURCE_DIR) / "assets");
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
    engine_ = std::make_unique<hr::Engine>();
    renderer_ = std::make_unique<hr::Renderer>(width, height);
    hr::Input::Install(*engine_);
    // A fixed seed gives each boot the same random sequence.
    hr::Random::InitState(7);
    NewTutorialPanel::SetEnabled(false);  // these cases tap the screens themselves
    ASSERT_TRUE(BuildGameScene(*engine_, BootOptions{}));
    engine_->StepFrames(1);
    root_ = GameMain::instance();
    ASSERT_NE(root_, nullptr);
    // A fresh install opens on the story; these cases start on the menu behind it.
    UI().ClosePanel("StoryPanel");
    StandIns();
  }
  void Shutdown() {
    // Torn down against the order of creation: renderer and engine go while the preferences are
    // still open, and the directory is removed only after they are closed. Resetting a pointer
    // that was never filled does nothing.
    renderer_.reset();
    engine_.reset();
    hr::PlayerPrefs::Close();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    fs::remove_all(dir_, ec);
  }

  // The catalogue with the city upgrade screen replaced by the message dialog.
  void StandIns() {
    UIPrefabSetting catalogue = *root_->GetSettingMgr()->GetUIPrefabSetting();
    for (UIPrefabModel& m : catalogue.models)
      if (m.prefabName == "UpgradeCityPanel") m.prefabPath = "panels/dialog_0btn.json";
    UI().LoadCatalogue(catalogue);
  }

  void Run(float seconds) {
    // Rounds up to whole steps of 1/60 s: Run(0.04f) takes three steps, 0.05 s in all. Effects
    // timed close to a limit need that much slack.
    for (float t = 0; t < seconds; t += 1.0f / 60) engine_->Step(1.0f / 60);
  }
  void Tap(const std::string& name) {
    auto at = hr::Input::FindTapTarget(name);
    ASSERT_TRUE(at) << "no tappable " << name;
    hr::Input::InjectTap(*at);
    // Stops as soon as the injected tap has been consumed, and after 20 steps at the latest, so an
    // injection that never completes cannot hang the test.
    for (int i = 0; i < 20 && hr::Input::InjectionPending(); ++i) engine_->Step(1.0f / 60);
  }
  bool Shown(const std::string& name) { return UI().IsShowed(name); }

  UIManager& UI() { return *UIManager::Instance(); }
  GameCity& Cities() { return *root_->GetGameCityMgr(); }
  UserCityData& CityRecord() { return *root_->GetDataMgr().GetUserCityData(false); }
  int Diamonds() { return static_cast<int>(root_->GetUserData()->Diamond()); }

  // Grades for the first levels of the selected city (unlocking each level graded).
  void Grade(const std::vector<ScoreGrade>& grades) {
    // The index is the level id. An entry of none unlocks its level without grading it.
    for (size_t i = 0; i < grades.size(); ++i) {
      Cities().UnlockLevel(static_cast<int>(i));
      if (grades[i] != ScoreGrade::none) Cities().SetLevelGrade(static_cast<int>(i), grades[i]);
    }
  }

  // The level chooser in the main menu (shown).
  ChangeLevelPanel* MenuChooser() {
    // The chooser is a child node of the main panel, not a panel of its own, so it is looked up
    // below the menu. Null if the menu did not open or has no such child.
    BasePanel* menu = UI().OpenPanel("MainPanel");
    return menu ? ScriptUtils::GetChildComponetScript<ChangeLevelPanel>(menu->node(), "ChangeLevelPanel") : nullptr;
  }

  fs::path dir_;
  std::unique_ptr<hr::Engine> engine_;
  std::unique_ptr<hr::Renderer> renderer_;
  // Borrowed from GameMain::instance(); the fixture does not delete it.
  GameMain* root_ = nullptr;
};

// --- the map -------------------------------------------------------------------------------------

TEST_F(MapScreensTest, TheSecondCityOffersTheMoveOnlyOnceUnlockedAndSwitchesOnceActive) {
  // Takes city 1 through its three states: locked, unlocked but not active, and active. Only the
  // last lets City2OnClick switch the city. Handler numbers are one above the ids, so City2OnClick
  // stands for id 1.
  auto* map = UI().OpenPanel<MapPanel>();
  ASSERT_NE(map, nullptr);
  Run(1);
  const auto& loc = LocalizationManager::instance();
  auto* condition = ScriptUtils::GetChildComponetScript<hr::Text>(map->node(), "TxtCityUnlock_2");
  ASSERT_NE(condition, nullptr);
  EXPECT_TRUE(map->IsLockShown());
  EXPECT_TRUE(condition->node()->IsActiveSelf());
  // The name of city 0 is itself a text key: it is translated first and then inserted into the
  // translated condition.
  EXPECT_EQ(condition->text(), loc.GetLanguageText("CityUnlockAfter", loc.GetLanguageText(Cities().GetCityById(0).name)))
      << "the second city opens after the first";
  map->City2OnClick();
  Run(1);
  EXPECT_FALSE(Shown("UpgradeCityPanel"));
  EXPECT_TRUE(Shown("MapPanel")) << "a locked city must not leave the map";
  EXPECT_EQ(Cities().GetCurCityId(), 0);

  Cities().UnlockCity(1);
  UI().ClosePanel("MapPanel");
  // map and condition are used again after this reopening, which relies on the manager showing the
  // same panel object.
  UI().OpenPanel("MapPanel");
  Run(1);
  EXPECT_FALSE(map->IsLockShown());
  EXPECT_EQ(condition->text(), loc.GetLanguageText("City_UpgradeTitle")) << "open, not moved to: the invitation";
  map->City2OnClick();
  EXPECT_TRUE(Shown("UpgradeCityPanel"));
  EXPECT_EQ(Cities().GetCurCityId(), 0) << "unlocked but not moved to: the city stays";
  UI().ClosePanel("UpgradeCityPanel");

  ASSERT_TRUE(CityRecord().ActiveCity(1));
  map->City2OnClick();
  // Checked without a step in between: the city switches inside the click, while leaving the map
  // takes the time run below.
  EXPECT_EQ(Cities().GetCurCityId(), 1);
  map->RefreshPanel();  // a redraw while rolling up (a language switch) must not stop it
  EXPECT_FALSE(condition->node()->IsActiveSelf()) << "moved to: nothing left to say";
  Run(1.5f);  // the roll-up, then the cover
  EXPECT_FALSE(Shown("MapPanel"));
  EXPECT_TRUE(Shown("MainPanel"));
}

TEST_F(MapScreensTest, TheMapUnrollsTowardsTheSelectedCityAndLeavesOnceHoweverOftenTapped) {
  auto* map = UI().OpenPanel<MapPanel>();
  Run(1);
  // The resting position for city 0, kept as the base for the comparison after the switch.
  const float atFirst = map->scroll()->horizontalNormalizedPosition();
  EXPECT_FALSE(map->Rolling());

  Cities().UnlockCity(1);
  ASSERT_TRUE(CityRecord().ActiveCity(1));
  // Unlocked and activated first, in that order, before the switch is asked for and required to
  // succeed.
  ASSERT_TRUE(Cities().SwitchCity(1));
  UI().ClosePanel("MapPanel");
  UI().OpenPanel("MapPanel");
  Run(1);
  // The position is normalized, so 0.3 is nearly a third of the whole scroll range and not a
  // rounding difference.
  EXPECT_GT(map->scroll()->horizontalNormalizedPosition(), atFirst + 0.3f)
      << "the view must travel to the second city";

  // Back twice and the first city while rolling up: one roll, one cover, one main menu.
  map->BtnBackOnClick();
  // No step runs between the three calls, so the second and third arrive while the first roll-up
  // is still under way.
  map->BtnBackOnClick();
  map->City1OnClick();
  EXPECT_EQ(Cities().GetCurCityId(), 1) << "a tap while leaving changes nothing";
  Run(1.5f);
  EXPECT_FALSE(Shown("MapPanel"));
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("TransitionPanel"));
}

// --- the level chooser ---------------------------------------------------------------------------

TEST_F(MapScreensTest, TheChooserShowsGradesLocksAndStartsOnlyAnUnlockedLevel) {
  // Grades and unlocks levels 0 to 2 and leaves 3 and 4 locked, which is what the table below
  // expects.
  Grade({ScoreGrade::S, ScoreGrade::A, ScoreGrade::C});
  ChangeLevelPanel* chooser = MenuChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_FALSE(chooser->node()->IsActiveSelf()) << "folded away until the level button is tapped";
  chooser->Open();
  Run(0.6f);
  EXPECT_EQ(chooser->strip()->sizeDelta(), (hr::Vec2{ChangeLevelPanel::kOpenWidth, ChangeLevelPanel::kOpenHeight}));
  EXPECT_EQ(chooser->scrollController()->NormalizedPosition().x, 0) << "the city's first levels start the strip";

  struct Expect {
    int level;
    int stars;
    bool unlocked;
  };
  // S shows 3 stars, A shows 2 and C none, so level 2 looks like a locked level by its stars and
  // differs only in its button being active.
  const Expect cases[] = {{0, 3, true}, {1, 2, true}, {2, 0, true}, {3, 0, false}, {4, 0, false}};
  for (const Expect& c : cases) {
    auto* cell = dynamic_cast<LevelDataItem*>(chooser->scrollController()->CellFor(c.level));
    ASSERT_NE(cell, nullptr) << "level " << c.level;
    EXPECT_EQ(cell->StarsShown(), c.stars) << "level " << c.level;
    EXPECT_EQ(cell->button()->IsInteractable(), c.unlocked) << "level " << c.level;
  }

  // A locked level, even when its handler is reached: nothing starts.
  dynamic_cast<LevelDataItem*>(chooser->scrollController()->CellFor(3))->OnClick();
  // A second is long enough for a wrongly started level to have passed its cover, so the in-play
  // check is needed beside the one for the cover.
  Run(1);
  EXPECT_FALSE(Shown("TransitionPanel"));
  EXPECT_FALSE(root_->GetLogicController()->IsInPlayGame());

  // Level 2 ("3" on the strip), by a tap: behind the cover the level starts, then its screen.
  auto* cell = dynamic_cast<LevelDataItem*>(chooser->scrollController()->CellFor(2));
  // InjectTap takes reference coordinates, while ScreenCenter is in screen pixels, hence the
  // conversion.
  hr::Input::InjectTap(hr::UiScreen::ScreenToReference(cell->node()->GetComponent<hr::RectTransform>()->ScreenCenter()));
  Run(0.1f);
  EXPECT_TRUE(chooser->Folding()) << "the chooser folds away at once";
  EXPECT_FALSE(root_->GetLogicController()->IsInPlayGame()) << "nothing starts before the screen is covered";
  Run(1);
  EXPECT_TRUE(root_->GetLogicController()->IsInPlayGame());
  EXPECT_EQ(root_->GetLogicController()->GetGameScene().level.id, 2);
  EXPECT_FALSE(Shown("MainPanel"));
  EXPECT_TRUE(Shown("GamePanel"));
}

TEST_F(MapScreensTest, TheChooserStartsTwoLevelsBeforeTheCurrentOneAndFoldsOnTheBackdrop) {
  // Unlocks 0 to 12, making 12 the current level; the strip should therefore start at 12 - 2 = 10.
  for (int i = 0; i <= 12; ++i) Cities().UnlockLevel(i);
  ChangeLevelPanel* chooser = MenuChooser();
  ASSERT_NE(chooser, nullptr);
  chooser->Open();
  Run(0.6f);
  const auto [first, last] = chooser->scrollController()->VisibleRange();
  // An upper limit, not an equality: the visible range may also include a cell before level 10.
  EXPECT_LE(first, 10);
  EXPECT_GE(last, 12) << "the current level is in view";
  EXPECT_GT(chooser->scrollController()->NormalizedPosition().x, 0);

  Tap("BtnBG");
  Run(0.6f);
  EXPECT_FALSE(chooser->node()->IsActiveSelf());
  EXPECT_EQ(chooser->strip()->sizeDelta(), ChangeLevelPanel::kFoldedSize);
  EXPECT_FALSE(root_->GetLogicController()->IsInPlayGame());
}

// --- the collection book -------------------------------------------------------------------------

TEST_F(MapScreensTest, TheBookPagesStopAtTheirEndsAndShowEachCitysAnimals) {
  auto* book = UI().OpenPanel<IllustrationPanel>();
  ASSERT_NE(book, nullptr);
  const int kinds = static_cast<int>(Cities().GetFarmAnimals(0).size());
  ASSERT_GE(kinds, 3);
  // Two animals to a page, rounded up: 3 kinds need 2 pages, and 4 need 2 as well.
  EXPECT_EQ(book->TotalPage, (kinds + 1) / 2);
  EXPECT_EQ(book->page, 1);
  // BtnLast leads to the previous page, as LastPage does, so it is hidden on page 1.
  EXPECT_FALSE(UI().LayerRoot(UIFormType::Normal)->Find("IllustrationPanel/Book/BtnLast")->IsActiveSelf());

  book->LastPage();
  EXPECT_EQ(book->page, 1) << "no page before the first";
  // Ten turns from page 1 reach page 11 at most, so this passes the end only while the book has
  // fewer than 11 pages.
  for (int i = 0; i < 10; ++i) book->NextPage();
  EXPECT_EQ(book->page, book->TotalPage) << "no page after the last";
  hr::Node* bookNode = UI().LayerRoot(UIFormType::Normal)->Find("IllustrationPanel/Book");
  EXPECT_FALSE(bookNode->Find("BtnNext")->IsActiveSelf());
  EXPECT_TRUE(bookNode->Find("BtnLast")->IsActiveSelf());

  // Swipes: only a last step of more than 2 units turns the page, leftwards forwards.
  struct Swipe {
    float lastStep;
    int page;
  };
  // The steps run on from the last page: 30 goes back one, 1.5 and -1.5 are too short to turn, -30
  // returns to the last page, and another -30 stays there.
  const Swipe swipes[] = {{30, book->TotalPage - 1}, {1.5f, book->TotalPage - 1}, {-1.5f, book->TotalPage - 1},
                          {-30, book->TotalPage}, {-30, book->TotalPage}};
  for (const Swipe& s : swipes) {
    hr::PointerEventData e;
    book->OnBeginDrag(e);
    // The delta is set only after the drag has begun, so OnDrag is the call that delivers the step
    // being tested.
    e.delta = {s.lastStep, 0};
    book->OnDrag(e);
    book->OnEndDrag(e);
    EXPECT_EQ(book->page, s.page) << "last step " << s.lastStep;
  }

  // The second city: its own animals, from page 1.
  book->CityOnClick(1);
  EXPECT_EQ(book->ShownCity(), 1);
  EXPECT_EQ(book->page, 1);
  ASSERT_FALSE(book->groups.empty());
  EXPECT_EQ(book->groups[0].GroupId, Cities().GetFarmAnimals(1)[0]->id);
  book->CityOnClick(7);  // not a city: nothing changes
  EXPECT_EQ(book->ShownCity(), 1);
}

TEST_F(MapScreensTest, ACollectedStageIsInColourAndAnUncollectedOneBlackWithTheLock) {
  const FarmAnimal* first = Cities().GetFarmAnimals(0)[0];
  // Collecting stage 2 counts stage 1 as collected too, hence true, true, false below.
  root_->GetGameIllustrationMgr()->UnlockChicken(first->id, AnimalStage::Stage2);
  auto* book = UI().OpenPanel<IllustrationPanel>();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->groups[0].GroupId, first->id);
  hr::Node* group = UI().LayerRoot(UIFormType::Normal)->Find("IllustrationPanel/Book/ImgBG_ScrollRect/ItemGroup_1");
  ASSERT_NE(group, nullptr);
  const bool collected[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    hr::Node* item = group->FindChild("ImgItem_" + std::to_string(i + 1));
    auto* img = item->GetComponent<hr::Image>();
    EXPECT_EQ(img->color(), collected[i] ? hr::Color::White() : IllustrationPanel::kLockedTint) << "stage " << i + 1;
    // Despite its name, ImgUnlock is the lock: it is active on a stage that has not been
    // collected.
    EXPECT_EQ(item->FindChild("ImgUnlock")->IsActiveSelf(), !collected[i]) << "stage " << i + 1;
    EXPECT_NE(img->sprite, nullptr) << "the same picture, collected or not";
  }
  // The score text is empty exactly when the stage's multiplier is zero or less.
  EXPECT_EQ(group->Find("ImgItem_1/TxtScore")->GetComponent<hr::Text>()->text().empty(), first->stage1.scoreMulti <= 0);
}

TEST_F(MapScreensTest, AnOddLastPageHidesTheSecondGroup) {
  auto* book = UI().OpenPanel<IllustrationPanel>();
  ASSERT_NE(book, nullptr);
  // Forces an odd count whatever the city holds. TotalPage is set by hand to match, since resizing
  // the vector does not recompute it. Page 2 then starts at index (2 - 1) * 2 = 2, the last entry,
  // and its second slot has nothing to show.
  book->groups.resize(3);
  book->TotalPage = 2;
  book->ShowPage(2);
  hr::Node* pages = UI().LayerRoot(UIFormType::Normal)->Find("IllustrationPanel/Book/ImgBG_ScrollRect");
  EXPECT_TRUE(pages->FindChild("ItemGroup_1")->IsActiveSelf());
  EXPECT_FALSE(pages->FindChild("ItemGroup_2")->IsActiveSelf());
  // Going back must switch the second group on again, not leave it hidden from page 2.
  book->ShowPage(1);
  EXPECT_TRUE(pages->FindChild("ItemGroup_2")->IsActiveSelf());
}

TEST_F(MapScreensTest, TheTipFollowsTheCollectionAndTheUnlockedCity) {
  auto tip = [&] {
    // Looked up on each call, so every comparison reads the text as it is at that moment.
    return UI().LayerRoot(UIFormType::Normal)->Find("IllustrationPanel/Book/TipBar/TxtUnlockTip")->GetComponent<hr::Text>()->text();
  };
  const auto& loc = LocalizationManager::instance();
  auto* book = UI().OpenPanel<IllustrationPanel>();
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(tip(), loc.GetLanguageText("IllusUnlockTip_1"));
  for (const FarmAnimal* a : Cities().GetFarmAnimals(0))
    root_->GetGameIllustrationMgr()->UnlockChicken(a->id, AnimalStage::Stage3);
  // The collection changed while the book was open; selecting the same city again makes it redraw
  // its tip.
  book->SwitchCity(0);
  EXPECT_EQ(tip(), loc.GetLanguageText("IllusUnlockTip_2")) << "complete, next city still to open";
  Cities().UnlockCity(1);
  book->SwitchCity(0);
  EXPECT_EQ(tip(), loc.GetLanguageText("IllusUnlockTip_3"));
}

// --- achievements --------------------------------------------------------------------------------

TEST_F(MapScreensTest, AnAchievementIsClaimedOnceAndMovesToTheEnd) {
  auto* panel = UI().OpenPanel<AchievementPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(HasClaimableAchievement());
  ASSERT_FALSE(panel->shown().empty());
  // Kept by id, because claiming reorders the list and position 0 then belongs to another
  // achievement.
  const int firstId = panel->shown()[0]->id;
  const int target = panel->shown()[0]->targetNum;

  // Stars up to the first target: a level S is 3 stars.
  std::vector<ScoreGrade> grades((target + 2) / 3, ScoreGrade::S);
  // The level count is the target divided by 3, rounded up: a target of 10 would give (10 + 2) / 3
  // = 4 levels and 12 stars.
  Grade(grades);
  EXPECT_TRUE(HasClaimableAchievement());
  // HasClaimableAchievement already sees the new stars, but the open panel has to be refreshed,
  // and the list given a few steps, before its cells are read.
  panel->RefreshPanel();
  Run(0.1f);
  auto* cell = dynamic_cast<UIAchievementItem*>(panel->list()->CellFor(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->receiveButton()->IsInteractable()) << "complete and unclaimed: an active button";
  auto* next = dynamic_cast<UIAchievementItem*>(panel->list()->CellFor(1));
  EXPECT_FALSE(next->receiveButton()->IsInteractable()) << "incomplete: a greyed button";

  const int before = Diamonds();
  // Read before the tap, since afterwards shown()[0] is no longer the entry being claimed.
  const int reward = panel->shown()[0]->amount();
  Tap("BtnReceive");
  EXPECT_EQ(Diamonds(), before + reward);
  EXPECT_TRUE(Shown("RewardPanel"));
  EXPECT_FALSE(HasClaimableAchievement());
  EXPECT_EQ(panel->shown().back()->id, firstId) << "claimed ones go last";
  EXPECT_TRUE(panel->shown().back()->isReceived);

  // Again, by any way in: nothing more.
  EXPECT_FALSE(panel->StarAchievementReceive(firstId));
  // Redrawing from the stored data must still show the entry as claimed, so the state does not
  // live in the panel alone.
  panel->RefreshPanel();
  Run(0.1f);
  for (const auto& d : panel->shown())
    if (d->id == firstId) {
      EXPECT_TRUE(d->isReceived);
    }
  EXPECT_EQ(Diamonds(), before + reward);
  auto* claimedCell = dynamic_cast<UIAchievementItem*>(panel->list()->CellFor(static_cast<int>(panel->shown().size()) - 1));
  // The last entry may have no cell at the moment, so its look is checked only when there is one.
  if (claimedCell) {
    EXPECT_TRUE(claimedCell->IsReceivedShown());
    EXPECT_FALSE(claimedCell->receiveButton()->node()->IsActiveSelf());
  }
}

// --- layout --------------------------------------------------------------------------------------

class MapScreensLayoutTest : public MapScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // Replaces the base SetUp without calling it; otherwise the game would boot twice, first at
  // 1920x1080.
  void SetUp() override { Boot(GetParam().first, GetParam().second); }
};

// The scroll list holding `node`, if any.
hr::ScrollRect* ListOf(hr::Node* node) {
  // Starts at the parent, so a scroll list on the node itself is not counted, and the nearest
  // enclosing list wins.
  for (hr::Node* n = node->parent(); n; n = n->parent())
    if (auto* s = n->GetComponent<hr::ScrollRect>()) return s;
  return nullptr;
}

// Every button of each screen lies inside the view (a button in a scrolling list: the list's
// window), and a picture per screen when asked.
TEST_P(MapScreensLayoutTest, EveryButtonIsInsideTheView) {
  const char* shots = std::getenv("HAYRIDE_SHOT_DIR");
  const auto [w, h] = GetParam();
  for (const char* name : {"MapPanel", "IllustrationPanel", "AchievementPanel"}) {
    BasePanel* panel = UI().OpenPanel(name);
    ASSERT_NE(panel, nullptr) << name;
    Run(1);
    for (hr::Button* b : panel->node()->GetComponentsInChildren<hr::Button>()) {
      // A hidden button cannot be tapped, so its position does not matter.
      if (!b->node()->IsActiveInHierarchy()) continue;
      hr::ScrollRect* list = ListOf(b->node());
      // Cells scrolled out of a list lie outside the view legitimately, so for them the list's own
      // rectangle is checked instead.
      hr::RectF r = (list ? list->GetComponent<hr::RectTransform>() : b->GetComponent<hr::RectTransform>())->ScreenRect();
      EXPECT_GE(r.x, 0) << name << " " << b->node()->name() << " at " << w << "x" << h;
      EXPECT_GE(r.y, 0) << name << " " << b->node()->name();
      EXPECT_LE(r.Right(), w) << name << " " << b->node()->name();
      EXPECT_LE(r.Bottom(), h) << name << " " << b->node()->name();
    }
    if (shots) {
      renderer_->RenderFrame(engine_->scene());
      renderer_->SaveScreenshot(fs::path(shots) / (std::string(name) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
    }
    // Closed before the next one opens, so each check and picture has a single screen in it.
    UI().ClosePanel(name);
  }
  ChangeLevelPanel* chooser = MenuChooser();
  ASSERT_NE(chooser, nullptr);
  chooser->Open();
  Run(0.6f);
  // Only the left and right edges are checked, since opening the strip stretches it across the
  // view.
  hr::RectF strip = chooser->strip()->ScreenRect();
  EXPECT_GE(strip.x, 0);
  EXPECT_LE(strip.Right(), w);
  if (shots) {
    renderer_->RenderFrame(engine_->scene());
    renderer_->SaveScreenshot(fs::path(shots) / ("ChangeLevelPanel_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
  }
}

// The height stays at 1080 and only the width changes: 1920 is 16:9, 1440 is 4:3 and 2520 is 21:9.
INSTANTIATE_TEST_SUITE_P(Aspects, MapScreensLayoutTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1440, 1080}, std::pair{2520, 1080}));

}  // namespace
}  // namespace hayride
