// A demo frame with every kind of art, saved for a person to look at:
//   HAYRIDE_RENDER_DEMO=/tmp/hayride_render_demo.png build/engine_tests --gtest_filter=RenderDemo*
// Without the variable the frame is still drawn (so it is checked for crashes and leaks) and
// saved under the temporary folder.
#include <SDL_image.h>

#include <filesystem>

#include "engine/render/font.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/shape_art.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "render_fixture_test.h"

namespace hr {
namespace {

using testing::RenderFixture;

// Builds one scene that mixes sprites, sliced panels, text, a trail and particles, draws a single
// frame and saves it as a picture with an enlarged crop beside it. Each item is a node with its
// own renderer, and sorting layers and orders set which sprites cover others. Setup has to be
// finished before that one frame, since the screenshot and the crop both read what it drew.
class RenderDemoTest : public RenderFixture {};

// The name is read before the pointer is moved into the component, and a null sprite gets a
// fallback name. Callers adjust size, slicing and flip through the returned renderer.
SpriteRenderer* AddSprite(SpritePtr s, Vec2 at, float scale = 1, std::string_view layer = "Default", int order = 0) {
  Node* n = Node::Create(s ? s->name() : "sprite");
  n->SetPosition({at, 0});
  n->SetLocalScale({scale, scale, 1});
  auto* r = n->AddComponent<SpriteRenderer>(std::move(s));
  r->SetSortingLayer(layer);
  r->SetSortingOrder(order);
  return r;
}

TEST_F(RenderDemoTest, SavesADemoFrame) {
  MakeCamera(5);
  // Sky to grass backdrop.
  auto sky = AddSprite(ShapeArt::Gradient(1280, 720, Color::RGBA8(120, 200, 255), Color::RGBA8(200, 240, 255)),
                       {0, 0}, 1, "GameBG");
  // The view is 10 units high and about 17.8 wide, so 18 × 10 covers it; at 100 px per unit the
  // 1280 × 720 art alone would span only 12.8 × 7.2.
  sky->drawSize = Vec2{18, 10};
  auto grass = AddSprite(ShapeArt::Gradient(64, 64, Color::RGBA8(120, 210, 90), Color::RGBA8(70, 160, 60)),
                         {0, -4}, 1, "GameBG", 1);
  grass->drawSize = Vec2{18, 2.5f};

  const char* animals[] = {"chicken", "duck", "pig", "cow", "sheep", "rabbit", "turkey", "bear"};
  for (int i = 0; i < 8; ++i) AddSprite(Art::Emoji(animals[i], 128), {-7.0f + i * 2.0f, -3.2f}, 1, "FarmChicken");
  auto truck = AddSprite(Art::Emoji("truck", 256), {5.5f, 2.2f}, 1, "Enemy");
  truck->flipX = true;
  Node* rotated = AddSprite(Art::Emoji("coin", 96), {3.0f, 2.5f}, 1.2f, "Top")->node();
  rotated->SetRotation(30);

  // A world panel, sliced.
  PanelStyle ps;
  ps.radius = 28;
  ps.fill = Color::RGBA8(255, 248, 225);
  ps.outlineWidth = 5;
  ps.outline = Color::RGBA8(120, 80, 40);
  ps.shadow = {Color(0, 0, 0, 0.35f), {0, 6}, 12};
  auto panel = AddSprite(ShapeArt::Panel(ps), {-3.5f, 2.0f}, 1, "Default", -1);
  panel->drawSize = Vec2{7.0f, 3.6f};
  panel->sliced = true;

  auto pill = AddSprite(ShapeArt::Pill(40, Color::RGBA8(255, 190, 40), 4, Color::RGBA8(170, 90, 0)),
                        {-3.5f, -0.6f}, 1, "Default");
  pill->drawSize = Vec2{6.0f, 0.4f};
  pill->sliced = true;
  AddSprite(ShapeArt::Circle(80, Color::RGBA8(255, 90, 120), 6, Color::White()), {1.0f, -0.5f});
  AddSprite(ShapeArt::Ring(90, 8, Color::RGBA8(60, 90, 200)), {2.2f, -0.5f});

  // Texts in the world.
  struct Line {
    const char* text;
    Vec2 at;
    Color color;
  } lines[] = {
      {"Hayride 12,345", {-3.5f, 3.0f}, Color::RGBA8(255, 200, 0)},
      {"快乐农场 金币", {-3.5f, 2.0f}, Color::RGBA8(255, 120, 60)},
      {"繁體中文 開心", {-3.5f, 1.0f}, Color::RGBA8(90, 180, 255)},
  };
  for (auto& l : lines) {
    Node* n = Node::Create("text");
    n->SetPosition({l.at, 0});
    auto* t = n->AddComponent<TextRenderer>();
    t->text = l.text;
    t->height = 0.7f;
    t->style.size = 64;
    t->style.bold = true;
    t->style.color = l.color;
    t->style.outlineWidth = 5;
    t->style.outlineColor = Color::RGBA8(60, 30, 10);
    t->style.shadowOffset = {0, 5};
    t->style.shadowColor = Color(0, 0, 0, 0.4f);
  }

  // Swipe trail.
  Node* trailNode = Node::Create("trail");
  auto* trail = trailNode->AddComponent<LineRenderer>();
  // The inclusive bound gives 21 points, so t reaches 1 and the trail runs from x = 1 to x = 7
  // over almost one full sine wave.
  for (int i = 0; i <= 20; ++i) {
    float t = i / 20.0f;
    trail->AddPosition({1.0f + t * 6.0f, -2.0f + std::sin(t * 6.0f) * 0.8f, 0});
  }
  // Times the multiplier below, the width grows from 0.035 to 0.35 units along the trail, in step
  // with its fading in.
  trail->widthCurve = Curve::Linear(0, 0.1f, 1, 1);
  trail->widthMultiplier = 0.35f;
  trail->startColor = Color(1, 1, 1, 0);
  trail->endColor = Color(1, 1, 1, 0.95f);
  trail->SetSortingLayer("Top");

  // Coin burst.
  Node* fx = Node::Create("burst");
  fx->SetPosition({-6.5f, 0.5f, 0});
  auto* ps1 = fx->AddComponent<ParticleSystem>();
  ps1->bursts = {{0, 40}};
  ps1->startSpeed = {1.5f, 3.0f};
  ps1->startSize = {0.15f, 0.35f};
  ps1->lifetime = {1.0f, 1.5f};
  ps1->startColor = Color::RGBA8(255, 220, 80);
  ps1->colorEnd = Color(1, 1, 1, 0.2f);
  ps1->SetSortingLayer("Top");
  ps1->Play();
  // Only one frame is drawn, so the burst is advanced by hand. 20 steps are a third of a second,
  // below the shortest lifetime of 1 s, so particles have spread but none has expired.
  for (int i = 0; i < 20; ++i) ps1->Simulate(1.0f / 60);

  Frame();
  std::filesystem::path out = std::getenv("HAYRIDE_RENDER_DEMO")
                                  ? std::filesystem::path(std::getenv("HAYRIDE_RENDER_DEMO"))
                                  : std::filesystem::temp_directory_path() / "hayride_render_demo.png";
  ASSERT_TRUE(renderer->SaveScreenshot(out));
  EXPECT_TRUE(std::filesystem::exists(out));
  // The scene has 21 renderers: 16 sprites, 3 texts, the trail and the burst.
  EXPECT_GT(renderer->LastFrameStats().drawCalls, 20);

  // A 4× blow-up of the panel's corner and the first text line, for a close look at edges.
  SDL_Surface* frame = renderer->ReadPixels();
  ASSERT_NE(frame, nullptr);
  SDL_Surface* zoom = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  // The panel's top-left corner at world (-7, 3.8) lands near pixel (136, 86) with 72 px per unit,
  // just inside this crop.
  SDL_Rect src{120, 70, 320, 180}, dst{0, 0, 1280, 720};
  // Without this, alpha in the frame would blend with the empty target instead of being copied.
  SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(frame, &src, zoom, &dst);
  auto zoomPath = out.parent_path() / (out.stem().string() + "_zoom.png");
  // A failed save is reported without leaving the test, so both surfaces still get freed.
  EXPECT_EQ(IMG_SavePNG(zoom, zoomPath.string().c_str()), 0);
  SDL_FreeSurface(zoom);
  SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace hr
