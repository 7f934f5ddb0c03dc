// The play field's authored art: every city background covers the whole view at 16:9, 4:3 and
// 21:9 while it scrolls, and every truck skin's model builds with a light the success fence can
// flash. Set HAYRIDE_SHOT_DIR to a folder to get a picture of each city with each truck.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "economy/city_setting.h"
#include "economy/product.h"
#include "economy/store_setting.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/svg_art.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "util/auto_motion.h"
#include "util/scroll_bg.h"

namespace hayride {
namespace {

constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";
const hr::Color kGap = hr::Color::RGBA8(255, 0, 255);  // the camera's clear colour: any of it is a hole

struct Aspect {
  const char* name;
  int width, height;
};
constexpr Aspect kAspects[] = {{"16x9", 1280, 720}, {"4x3", 960, 720}, {"21x9", 1680, 720}};

class PlayFieldArtTest : public ::hayride::testing_support::ProcessStateTestWithParam<Aspect> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    hr::Resources::SetRoot(kAssets);
    hr::Art::SetEmojiRoot(HAYRIDE_SOURCE_DIR "/node_modules/@twemoji/svg");
    hr::RegisterEngineComponents();
    RegisterMotionComponents();
  }

  // A fresh engine, renderer, settings and root for one output size; the camera as the game has it.
  void Open(const Aspect& a) {
    renderer_.reset();
    engine_.reset();
    engine_ = std::make_unique<hr::Engine>();
    renderer_ = std::make_unique<hr::Renderer>(a.width, a.height);
    auto* mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
    std::string error;
    ASSERT_TRUE(LoadGameSettings(*mgr, error)) << error;
    root_ = hr::Node::Create("GameMain")->AddComponent<GameMain>();
    root_->settingMgr = mgr;
    hr::Node* cam = hr::Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetLocalPosition({0, 0, -10});
    auto* camera = cam->AddComponent<hr::Camera>();
    camera->size = mgr->GetGameSetting().CameraData.OrthoSize;
    camera->background = kGap;
    settings_ = mgr;
  }

  // Pixels of the clear colour in the last frame (every fourth pixel looked at).
  int Holes() {
    renderer_->RenderFrame(engine_->scene());
    SDL_Surface* s = renderer_->surface();
    SDL_RenderFlush(renderer_->sdl());
    int holes = 0;
    for (int y = 0; y < s->h; y += 4)
      for (int x = 0; x < s->w; x += 4) {
        Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        if (r > 245 && g < 10 && b > 245) ++holes;
      }
    return holes;
  }

  void Shot(const std::string& name) {
    const char* dir = std::getenv("HAYRIDE_SHOT_DIR");
    if (!dir || !*dir) return;
    renderer_->RenderFrame(engine_->scene());
    EXPECT_TRUE(renderer_->SaveScreenshot(std::filesystem::path(dir) / (name + ".png")));
  }

  std::unique_ptr<hr::Engine> engine_;
  std::unique_ptr<hr::Renderer> renderer_;
  GameMain* root_ = nullptr;
  SettingMananger* settings_ = nullptr;
};

TEST_P(PlayFieldArtTest, CityBackgroundsCoverTheViewWhileTheyScroll) {
  {
    const Aspect& a = GetParam();
    Open(a);
    std::vector<std::string> done;  // both data sets may share a background
    for (bool test : {false, true}) {
      const CitySetting* cities = test ? settings_->citySetting_test.get() : settings_->citySetting.get();
      ASSERT_TRUE(cities);
      for (const CityData& city : cities->citys) {
        if (std::count(done.begin(), done.end(), city.BGPrefab.path)) continue;
        done.push_back(city.BGPrefab.path);
        SCOPED_TRACE(city.BGPrefab.path + " at " + a.name);
        std::vector<hr::JsonError> errors;
        hr::Node* bg = hr::NodeTemplate::Instantiate(city.BGPrefab.path, nullptr, &errors);
        ASSERT_TRUE(bg) << (errors.empty() ? "" : errors.front().Message());
        EXPECT_GE(bg->GetComponentsInChildren<ScrollBG>().size(), 3u) << "parallax needs layers";
        engine_->StepFrames(1);
        for (auto* layer : bg->GetComponentsInChildren<ScrollBG>()) {
          EXPECT_GE(static_cast<int>(layer->sprites.size()), ScrollBG::TilesNeeded(layer->spriteWidth, root_->ViewSize().x))
              << layer->node()->name();
        }
        // Long enough for the fastest layer to carry every tile round more than once.
        EXPECT_EQ(Holes(), 0) << "at the start";
        engine_->RunFor(30);  // the fastest layer moves two of its tiles round meanwhile
        EXPECT_EQ(Holes(), 0) << "after 30 s";
        if (!test && std::getenv("HAYRIDE_SHOT_DIR")) {
          // With every truck, where the level puts it: the left edge plus CarPosDelta.
          const GameSetting& g = settings_->GetGameSetting();
          const float w = root_->ViewSize().x;
          for (const CarSkin& skin : settings_->goldStoreSetting->carSkins) {
            hr::Node* truck = hr::NodeTemplate::Instantiate(skin.CarPerfab.path);
            ASSERT_TRUE(truck) << skin.CarPerfab.path;
            truck->SetLocalPosition({-w / 2 + g.CarPosDelta.x, g.CarPosDelta.y, 0});
            engine_->RunFor(0.5);
            Shot("city" + std::to_string(city.id) + "_" + a.name + "_" + std::to_string(skin.id));
            hr::Node::Destroy(truck);
          }
        }
        hr::Node::Destroy(bg);
        engine_->StepFrames(1);
      }
    }
  }
}

// Every truck skin of both stores has a model of its own that builds, fits between the view's
// left edge and where the level puts it, and has a "CarLight" the success fence can flash.
INSTANTIATE_TEST_SUITE_P(Aspects, PlayFieldArtTest, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& i) { return std::string("r") + i.param.name; });

using TruckArtTest = PlayFieldArtTest;

TEST_F(TruckArtTest, EveryTruckSkinHasItsOwnModelWithALight) {
  Open(kAspects[0]);
  const float room = settings_->GetGameSetting().CarPosDelta.x;
  for (const GoldStoreSetting* store : {settings_->goldStoreSetting.get(), settings_->goldStoreSetting_test.get()}) {
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->carSkins.empty());
    std::vector<std::string> seen;
    for (const CarSkin& skin : store->carSkins) {
      SCOPED_TRACE(skin.name + ": " + skin.CarPerfab.path);
      ASSERT_FALSE(skin.CarPerfab.empty());
      EXPECT_EQ(std::count(seen.begin(), seen.end(), skin.CarPerfab.path), 0) << "each skin looks different";
      seen.push_back(skin.CarPerfab.path);
      std::vector<hr::JsonError> errors;
      hr::Node* truck = hr::NodeTemplate::Instantiate(skin.CarPerfab.path, nullptr, &errors);
      ASSERT_TRUE(truck) << (errors.empty() ? "" : errors.front().Message());
      hr::Node* light = truck->FindChild("CarLight");
      ASSERT_TRUE(light);
      EXPECT_FALSE(light->GetComponentsInChildren<hr::SpriteRenderer>().empty());
      engine_->StepFrames(1);
      float left = 1e9f;
      for (auto* r : truck->GetComponentsInChildren<hr::SpriteRenderer>()) {
        if (r->node()->name() == "Glow" || r->node()->name() == "Shadow") continue;
        left = std::min(left, r->bounds().min().x);
      }
      EXPECT_GE(left, -room) << "the front would be cut off by the view's edge";
      hr::Node::Destroy(truck);
      engine_->StepFrames(1);
    }
  }
}

}  // namespace
}  // namespace hayride
