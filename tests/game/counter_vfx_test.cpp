// The combo and perfect counters on a booted game with a headless renderer: the digits they show,
// when they close, and a picture of both for the eye:
//   HAYRIDE_COUNTER_SHOT=/tmp/counters.png build/game_tests --gtest_filter=CounterTest.*Picture*
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/node_template.h"
#include "engine/render/renderer.h"
#include "engine/render/svg_art.h"
#include "engine/ui/image.h"
#include "gameplay/vfx/digit_counter_vfx.h"
#include "level_fixture_test.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"

namespace hayride::testing {
namespace {

// Each test gets a running level with both spawn points switched off, so the combo is driven by
// the hits the test scores itself. The tests then look at the counters through the panel's own
// references.
class CounterTest : public LevelTest {
 protected:
  void SetUp() override {
    // SDL reads this variable when its video part starts, so it has to be set before the renderer
    // is made; the dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    LevelTest::SetUp();
    renderer_ = std::make_unique<hr::Renderer>(1280, 720);
    hr::Art::SetEmojiRoot(std::string(HAYRIDE_SOURCE_DIR) + "/node_modules/@twemoji/svg");
    LevelData l = Cities().GetCurCityLevel(1);
    // The level data is a local copy, so the long time, which keeps the level from running out
    // during a test, changes only this run.
    l.TotalTime = 600;
    level_->PlayLevel(l);
    level_->GetEnemySpawnPoint()->SetEnabled(false);
    level_->GetPropSpawnPoint()->SetEnabled(false);
    // The counters are the in-level screen's, which the level start opened.
    counters_ = UIManager::Instance()->GetShowedPanel<GamePanel>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `counters_`
    // without checking it.
    ASSERT_NE(counters_, nullptr);
  }
  void TearDown() override {
    // The renderer goes first, the reverse of SetUp, while the game it was made after still
    // exists.
    renderer_.reset();
    LevelTest::TearDown();
  }
  // The sprite names the counter's digit images show, the inactive ones left out.
  static std::vector<std::string> Shown(DigitCounterVFX* vfx) {
    std::vector<std::string> names;
    for (hr::Image* img : {vfx->imgNum01, vfx->imgNum02, vfx->imgNum03}) {
      if (!img || !img->node()->IsActiveInHierarchy()) continue;
      // An active image without a sprite is reported as "(none)", so it fails the comparison
      // instead of looking like a hidden digit.
      names.push_back(img->sprite ? img->sprite->name() : "(none)");
    }
    return names;
  }

  std::unique_ptr<hr::Renderer> renderer_;
  GamePanel* counters_ = nullptr;
};

// `name` becomes part of the gtest name, so it must be unique and hold only letters, digits and
// underscores. `sprites` lists the images from the first to the third.
struct DigitCase {
  const char* name;
  bool perfect;
  int value;
  std::vector<std::string> sprites;
};

class CounterDigits : public CounterTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(CounterDigits, ShowTheDigitSpritesOfTheNumber) {
  const DigitCase& c = GetParam();
  DigitCounterVFX* vfx = nullptr;
  // The perfect counter is made by the panel, which keeps it in `perfectObj`. The combo counter is
  // built straight from its prefab, so any number can be set without scoring that many hits.
  if (c.perfect) {
    counters_->PerfectShow(c.value);
    vfx = counters_->perfectObj.Get();
  } else {
    hr::Node* n = hr::NodeTemplate::Instantiate(counters_->comboPrefab, counters_->comboPos.Get());
    ASSERT_NE(n, nullptr);
    vfx = n->GetComponent<ComboVFX>();
    vfx->SetCombo(c.value);
  }
  ASSERT_NE(vfx, nullptr);
  EXPECT_EQ(Shown(vfx), c.sprites);
}

// Numbers below ten get a leading zero, so 7 shows as 0 and 7. Numbers too long for the images
// lose their last digits: 4567 shows 456 on three images, and 123 shows 12 on the perfect
// counter's two.
INSTANTIATE_TEST_SUITE_P(
    Table, CounterDigits,
    ::testing::Values(DigitCase{"ComboSeven", false, 7, {"num-0", "num-7"}},
                      DigitCase{"ComboThreeDigits", false, 123, {"num-1", "num-2", "num-3"}},
                      DigitCase{"ComboKeepsTheLeadingDigits", false, 4567, {"num-4", "num-5", "num-6"}},
                      DigitCase{"PerfectThree", true, 3, {"num-0", "num-3"}},
                      DigitCase{"PerfectHasTwoDigitsOnly", true, 123, {"num-1", "num-2"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CounterTest, ComboCounterBackToTwoDigitsHidesTheThird) {
  hr::Node* n = hr::NodeTemplate::Instantiate(counters_->comboPrefab, counters_->comboPos.Get());
  auto* vfx = n->GetComponent<ComboVFX>();
  vfx->SetCombo(100);
  // A third image left active from 100 would add a third name to the list.
  vfx->SetCombo(12);
  EXPECT_EQ(Shown(vfx), (std::vector<std::string>{"num-1", "num-2"}));
}

TEST_F(CounterTest, ComboCounterStaysWhileTheComboRunsAndClosesAfterIt) {
  const float hold = root_->GetGameSetting().comboSetting.holdTime;
  // The loop below waits 0.5 s between hits; with a shorter hold time the counter would close
  // between them and the test would prove nothing.
  ASSERT_GT(hold, 0.6f);
  level_->BonudsPoints(1);
  EXPECT_FALSE(counters_->comboObj) << "one hit is no combo";
  level_->BonudsPoints(1);
  // The reference turns false once the counter has left the scene, which the last check relies on.
  hr::Ref<ComboVFX> first = counters_->comboObj;
  ASSERT_TRUE(first);
  for (int i = 0; i < 8; ++i) {
    engine_->RunFor(0.5);
    level_->BonudsPoints(1);
    ASSERT_EQ(counters_->comboObj.Get(), first.Get()) << "after hit " << i + 3;
    EXPECT_FALSE(first->IsClosing());
  }
  // Two hits before the loop and eight in it make ten, all counted by the same object.
  EXPECT_EQ(first->combo, 10);
  engine_->RunFor(hold + 0.1);
  EXPECT_FALSE(counters_->comboObj);
  // The panel lets go of the counter when it starts to close, but the object may live on for
  // `closeDuration`; if it is already gone there is nothing to wait for.
  engine_->RunFor(first ? first->closeDuration + 0.2 : 0);
  EXPECT_FALSE(first) << "the closed counter is still in the scene";
}

TEST_F(CounterTest, LosingHitPointsClosesTheComboCounterAtOnce) {
  for (int i = 0; i < 3; ++i) level_->BonudsPoints(1);
  hr::Ref<ComboVFX> shown = counters_->comboObj;
  ASSERT_TRUE(shown);
  level_->TakePoints(1, false);
  // This wait is much shorter than the hold time, so the counter closes because of the lost point
  // and not because the combo ran out.
  engine_->RunFor(0.1);
  EXPECT_FALSE(counters_->comboObj);
  engine_->RunFor(shown->closeDuration + 0.2);
  EXPECT_FALSE(shown);
  // It takes two hits, since the first one alone shows no counter.
  level_->BonudsPoints(1);
  level_->BonudsPoints(1);
  EXPECT_TRUE(counters_->comboObj) << "the next combo gets a counter of its own";
}

TEST_F(CounterTest, PerfectCounterClosesItsDurationAfterTheLastUpdate) {
  const float d = counters_->PerfectDuration;
  counters_->PerfectShow(3);
  hr::Ref<PerfectVFX> shown = counters_->perfectObj;
  // With d the duration, the second update comes at 0.75 d and the next check at 1.5 d, which is
  // 0.75 d after that update. The last check comes at d + 0.1 s after it, when the counter must be
  // closing or gone.
  engine_->RunFor(d * 0.75);
  counters_->PerfectShow(4);
  EXPECT_EQ(counters_->perfectObj.Get(), shown.Get());
  engine_->RunFor(d * 0.75);  // past the first update's end
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->IsClosing());
  EXPECT_EQ(shown->combo, 4);
  engine_->RunFor(d * 0.25 + 0.1);
  EXPECT_TRUE(!shown || shown->IsClosing());
  EXPECT_FALSE(counters_->perfectObj);
}

TEST_F(CounterTest, ATemplateNamingAnUnknownAtlasIsRefused) {
  hr::Json doc = hr::Json::parse(R"({"components": [{"type": "ComboVFX", "atlas": "comic"}]})");
  std::vector<hr::JsonError> errors;
  EXPECT_EQ(hr::NodeTemplate::InstantiateJson(doc, nullptr, "bad.json", &errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].Message().find("comic"), std::string::npos);
}

TEST_F(CounterTest, PictureOfBothCounters) {
  for (int i = 0; i < 12; ++i) level_->BonudsPoints(1);
  counters_->PerfectShow(5);
  engine_->RunFor(0.5);
  renderer_->RenderFrame(engine_->scene());
  const char* out = std::getenv("HAYRIDE_COUNTER_SHOT");
  std::string path = out ? out : (std::filesystem::temp_directory_path() / "hayride_counters.png").string();
  // Only the saving and the combo's digits are checked here; how the picture looks is left to the
  // person who opens it.
  EXPECT_TRUE(renderer_->SaveScreenshot(path));
  ASSERT_TRUE(counters_->comboObj);
  EXPECT_EQ(Shown(counters_->comboObj.Get()), (std::vector<std::string>{"num-1", "num-2"}));
}

}  // namespace
}  // namespace hayride::testing
