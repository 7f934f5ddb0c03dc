// A booted game (settings, root template, first frame) on a fresh store, for the level tests.
// Items are made by the real factory and templates; weapons are stood in for by TestPusher, a
// gameplay collider of any kind that pushes with a fixed vector.
#pragma once

#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "economy/attribute.h"
#include "economy/game_city.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/spawn/game_item_factory.h"
#include "gameplay/spawn/spawn_point.h"

namespace hayride::testing {

class TestPusher : public AbsGameCollider {
 public:
  ColliderType type = ColliderType::swipeSkill;
  hr::Vec2 push{0, 1};
  ColliderType GetColliderType() const override { return type; }
  hr::Vec2 GetDirectionLength(hr::Vec2) const override { return push; }

  static TestPusher* Make(ColliderType type, hr::Vec2 push) {
    auto* p = hr::Node::Create("TestPusher")->AddComponent<TestPusher>();
    p->type = type;
    p->push = push;
    return p;
  }
};

class LevelTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "hayride-level-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    hr::Resources::SetRoot(fs::path(HAYRIDE_SOURCE_DIR) / "assets");
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
    engine_ = std::make_unique<hr::Engine>();
    hr::Random::InitState(7);
    ASSERT_TRUE(BuildGameScene(*engine_, BootOptions{}));
    engine_->StepFrames(1);
    root_ = GameMain::instance();
    ASSERT_NE(root_, nullptr);
    level_ = root_->GetLogicController();
    ASSERT_NE(level_, nullptr);
    if (pastTheLevelGuide_) {
      // A player who has had the in-level guide: the levels run without it.
      auto tutorial = root_->GetDataMgr().GetTutorialData(false);
      tutorial->CompleteGame_1();
      tutorial->CompleteGame_3();
      tutorial->CompleteGame_4();
    }
  }
  void TearDown() override {
    engine_.reset();
    hr::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  GameCity& Cities() { return *root_->GetGameCityMgr(); }
  GameAdditionalAttributes& Attributes() { return *root_->AdditionalAttributes(); }
  GameScene& Scene() { return level_->GetGameScene(); }
  // Level `index` of the first city, prepared (not started).
  LevelData Prepare(int index) {
    LevelData l = Cities().GetCurCityLevel(index);
    level_->InitGameScene(l);
    return l;
  }
  // An enemy of the first kind, made by the factory (so the level lists it), already started.
  EnemyItem* MakeEnemy(hr::Vec2 at = {0, 0}) {
    auto* e = dynamic_cast<EnemyItem*>(GameItemFactory::CreateItem(GameItemType::Enemy1));
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    e->node()->SetPosition({at.x, at.y, 0});
    e->GetRigidbody()->SetGravityScale(0);
    engine_->StepFrames(1);  // Start: InitItem
    return e;
  }
  void Frames(int n) { engine_->StepFrames(n); }

  // Off, a new player's levels: the in-level guide runs.
  bool pastTheLevelGuide_ = true;
  std::filesystem::path dir_;
  std::unique_ptr<hr::Engine> engine_;
  GameMain* root_ = nullptr;
  GameLogicController* level_ = nullptr;
};

}  // namespace hayride::testing
