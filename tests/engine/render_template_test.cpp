// The drawing components built from node templates.
#include <filesystem>
#include <fstream>

#include "engine/node_template.h"
#include "engine/render/animation.h"
#include "engine/render/particles.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/resources.h"
#include "render_fixture_test.h"

namespace hr {
namespace {

// Checks that JSON node templates turn into working drawing components, and that mistakes in them
// are reported by name. The fixture registers the component types and points the resource root at
// a temporary folder holding one small clip, which the templates refer to by relative path. One
// test instantiates a full tree and runs it for some frames; the other validates single faulty
// components.
class RenderTemplateTest : public testing::RenderFixture {
 protected:
  RenderTemplateTest() {
    RegisterRenderComponents();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("hayride_render_tpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "anim");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything loads the clip.
    std::ofstream(dir_ / "anim" / "pop.json")
        << R"({"name": "pop", "length": 0.5, "tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 2]]}]})";
    Resources::SetRoot(dir_);
  }
  ~RenderTemplateTest() override {
    // The root is static state and must stop pointing at the folder before that is deleted. The
    // base destructor runs later, so engine and renderer still exist here.
    Resources::SetRoot("assets");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(RenderTemplateTest, BuildsSpritesTextParticlesAndAnimators) {
  Json doc = Json::parse(R"({
    "name": "Chicken",
    "components": [
      {"type": "SpriteRenderer", "emoji": "chicken", "size": [1.5, 1.5], "flipX": true,
       "sortingLayer": "FarmChicken", "order": -3, "color": "#ff000080"},
      {"type": "Animator", "states": {"pop": {"clip": "anim/pop.json"}}, "triggers": {"Hit": "pop"}}
    ],
    "children": [
      {"name": "Score", "components": [{"type": "TextRenderer", "text": "+10", "bold": true,
        "align": "center", "outline": 3, "sortingLayer": "Top"}]},
      {"name": "Fx", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": 5}],
        "lifetime": [0.5, 1], "startSize": 0.2, "stopAction": "destroy", "emoji": "coin"}]}
    ]})");
  std::vector<JsonError> errors;
  Node* n = NodeTemplate::InstantiateJson(doc, nullptr, "chicken.json", &errors);
  ASSERT_NE(n, nullptr) << (errors.empty() ? "" : errors[0].Message());
  auto* sr = n->GetComponent<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  ASSERT_NE(sr->sprite, nullptr);
  // The emoji's name has been resolved to its code point in hex, which is how Twemoji names its
  // files.
  EXPECT_EQ(sr->sprite->name(), "1f414");
  EXPECT_EQ(sr->LocalSize(), (Vec2{1.5f, 1.5f}));
  EXPECT_TRUE(sr->flipX);
  EXPECT_EQ(sr->sortingLayerName(), "FarmChicken");
  EXPECT_EQ(sr->sortingOrder(), -3);
  // Hex 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(sr->color.a, 0.5f, 0.01f);
  auto* text = n->Find("Score")->GetComponent<TextRenderer>();
  EXPECT_EQ(text->text, "+10");
  EXPECT_EQ(text->style.align, TextAlign::Center);
  auto* fx = n->Find("Fx")->GetComponent<ParticleSystem>();
  // A two-element array in the template becomes a range, here 0.5 to 1.
  EXPECT_EQ(fx->lifetime.min, 0.5f);
  EXPECT_EQ(fx->stopAction, ParticleStopAction::Destroy);
  EXPECT_TRUE(fx->IsPlaying()) << "plays on awake";
  auto* animator = n->GetComponent<Animator>();
  EXPECT_TRUE(animator->SetTrigger("Hit"));
  // Fifteen frames are 0.25 s, half of the clip, so the scale is midway between 1 and 2.
  engine->StepFrames(15);
  EXPECT_NEAR(n->localScale().x, 1.5f, 0.05f);
}

TEST_F(RenderTemplateTest, ReportsUnknownLayersEmojiAndClips) {
  // Pairs one faulty component with text that its first error must contain.
  struct Case {
    const char* component;
    const char* mentions;
  } cases[] = {
      {R"({"type": "SpriteRenderer", "sortingLayer": "Sky"})", "unknown sorting layer \"Sky\""},
      {R"({"type": "SpriteRenderer", "emoji": "dragonfly_x"})", "unknown emoji"},
      {R"({"type": "Animation", "clips": ["anim/missing.json"]})", "missing.json"},
      {R"({"type": "ParticleSystem", "lifetime": [1, 2, 3]})", "[min, max]"},
      {R"({"type": "ParticleSystem", "stopAction": "explode"})", "explode"},
  };
  for (auto& c : cases) {
    // Wraps the component in the smallest template that can hold it.
    Json doc = Json::parse(std::string(R"({"components": [)") + c.component + "]}");
    auto errors = NodeTemplate::ValidateJson(doc, "bad.json");
    // This has to be an assertion that ends the test, because the next line reads the first error.
    ASSERT_FALSE(errors.empty()) << c.component;
    EXPECT_NE(errors[0].Message().find(c.mentions), std::string::npos) << errors[0].Message();
  }
}

}  // namespace
}  // namespace hr
