// The renderer: sorting of the world pass, keeping texture draws together, the camera, clipping,
// texture lifetime and what a saved frame shows.
#include <SDL_image.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/font.h"
#include "engine/render/shape_art.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "render_fixture_test.h"

namespace hr {
namespace {

using testing::Describe;
using testing::Near;
using testing::RenderFixture;
using testing::Rgba;

// --- sorting layers ---------------------------------------------------------------------------

TEST(RenderSortingLayers, NamesResolveAndUnknownFallsBackToDefaultWarningOnce) {
  EXPECT_EQ(SortingLayers::Names().front(), "GameBG");
  EXPECT_EQ(SortingLayers::Names().back(), "Top");
  EXPECT_LT(SortingLayers::IndexOf("GameBG"), SortingLayers::IndexOf("Default"));
  EXPECT_LT(SortingLayers::IndexOf("FarmChickenShadow"), SortingLayers::IndexOf("FarmChicken"));
  EXPECT_EQ(SortingLayers::NameOf(SortingLayers::IndexOf("Enemy")), "Enemy");
  EXPECT_EQ(SortingLayers::NameOf(99), "Default");

  int warnings = 0;
  Log::SetSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
  EXPECT_EQ(SortingLayers::IndexOf("NoSuchLayerForTest"), SortingLayers::DefaultIndex());
  EXPECT_EQ(SortingLayers::IndexOf("NoSuchLayerForTest"), SortingLayers::DefaultIndex());
  EXPECT_EQ(SortingLayers::Find("NoSuchLayerForTest"), -1);
  Log::SetSink({});
  EXPECT_EQ(warnings, 1);
}

TEST(RenderSortKey, LayerThenOrderThenSequenceAcrossTheWholeRange) {
  struct Case {
    SortKey a, b;  // a must sort before b
  } cases[] = {
      {{0, INT32_MAX, 9}, {1, INT32_MIN, 1}},   // the layer wins over any order
      {{1, INT32_MIN, 9}, {1, INT32_MIN + 1, 1}},
      {{1, INT32_MAX - 1, 9}, {1, INT32_MAX, 1}},
      {{1, -1, 9}, {1, 0, 1}},
      {{1, INT32_MAX, 1}, {1, INT32_MAX, 2}},   // equal keys: creation decides
      {{1, 0, UINT64_MAX - 1}, {1, 0, UINT64_MAX}},
      {{1, 0, 0xFFFFFFFFull}, {1, 0, 0x100000000ull}},  // past 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.a < c.b) << c.a.layer << "/" << c.a.order << "/" << c.a.sequence;
    EXPECT_FALSE(c.b < c.a);
  }
}

// A world renderer that notes when it is drawn.
struct Probe : WorldRenderer {
  std::string tag;
  std::vector<std::string>* log = nullptr;
  RectF rect{0, 0, 10, 10};
  const Texture* tex = nullptr;
  RectF ScreenRect(const WorldDrawContext&) const override { return rect; }
  const Texture* BatchTexture() const override { return tex; }
  void Draw(const WorldDrawContext&) override { log->push_back(tag); }
};

class RenderWorldPassTest : public RenderFixture {
 protected:
  Probe* Add(std::string tag, std::string_view layer, int32_t order, RectF rect = {0, 0, 10, 10},
             const Texture* tex = nullptr) {
    auto* p = Node::Create(tag)->AddComponent<Probe>();
    p->tag = std::move(tag);
    p->log = &drawn;
    p->SetSortingLayer(layer);
    p->SetSortingOrder(order);
    p->rect = rect;
    p->tex = tex;
    return p;
  }
  std::vector<std::string> drawn;
};

TEST_F(RenderWorldPassTest, DrawsByLayerThenOrderThenCreation) {
  MakeCamera();
  Add("top-min", "Top", INT32_MIN);
  Add("bg-max", "GameBG", INT32_MAX);
  Add("default-0-first", "Default", 0);
  Add("default-max", "Default", INT32_MAX);
  Add("default-min", "Default", INT32_MIN);
  Add("default-0-second", "Default", 0);
  Add("enemy-neg", "Enemy", -5);
  Frame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"bg-max", "default-min", "default-0-first", "default-0-second",
                                             "default-max", "enemy-neg", "top-min"}));
}

TEST_F(RenderWorldPassTest, SkipsDisabledInactiveAndOffScreenRenderers) {
  MakeCamera();
  Add("shown", "Default", 0);
  Add("disabled", "Default", 0)->SetEnabled(false);
  Add("inactive", "Default", 0)->node()->SetActive(false);
  Add("offscreen", "Default", 0, {5000, 5000, 10, 10});
  Frame();
  EXPECT_EQ(drawn, std::vector<std::string>{"shown"});
}

TEST_F(RenderWorldPassTest, NoCameraDrawsNoWorld) {
  Add("a", "Default", 0);
  Frame();
  EXPECT_TRUE(drawn.empty());
}

TEST_F(RenderWorldPassTest, KeepsATexturesDrawsTogetherOnlyWhereNothingBetweenOverlaps) {
  const Texture* t1 = ShapeArt::White()->texture().get();
  const Texture* t2 = ShapeArt::SoftCircle(32)->texture().get();
  struct Case {
    const char* name;
    RectF c;  // where the third draw (texture 1 again) is
    std::vector<std::string> expected;
  } cases[] = {
      {"clear of b", {0, 200, 10, 10}, {"a", "c", "b"}},
      {"overlapping b", {100, 100, 10, 10}, {"a", "b", "c"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    engine->scene().Clear();
    MakeCamera();
    drawn.clear();
    Add("a", "Default", 0, {0, 0, 10, 10}, t1);
    Add("b", "Default", 0, {100, 100, 20, 20}, t2);
    Add("c", "Default", 0, k.c, t1);
    Frame();
    EXPECT_EQ(drawn, k.expected);
  }
}

TEST_F(RenderWorldPassTest, TextureSwitchesDropWhenSpritesDoNotOverlap) {
  MakeCamera();
  SpritePtr chick = Art::Emoji("chicken", 64), pig = Art::Emoji("pig", 64);
  // Alternating textures in one row, apart from each other.
  for (int i = 0; i < 10; ++i) {
    Node* n = Node::Create("s");
    n->SetPosition({-7.0f + i * 1.5f, 0, 0});
    n->AddComponent<SpriteRenderer>(i % 2 ? pig : chick);
  }
  Frame();
  // The clear, then one run of each texture.
  EXPECT_EQ(renderer->LastFrameStats().textureSwitches, 3);
  EXPECT_EQ(renderer->LastFrameStats().worldItems, 10);

  // Stacked on one spot the order must hold, so every draw switches.
  for (auto* sr : engine->scene().FindObjectsOfType<SpriteRenderer>()) sr->node()->SetPosition({0, 0, 0});
  Frame();
  EXPECT_EQ(renderer->LastFrameStats().textureSwitches, 11);
}

// --- passes and clipping -----------------------------------------------------------------------

TEST_F(RenderWorldPassTest, PassesRunAfterTheWorldInOrder) {
  MakeCamera();
  Add("world", "Top", 0);
  renderer->AddPass(10, [&](Renderer&) { drawn.push_back("pass10"); });
  int removed = renderer->AddPass(0, [&](Renderer&) { drawn.push_back("removed"); });
  renderer->AddPass(0, [&](Renderer&) { drawn.push_back("pass0"); });
  renderer->AddPass(10, [&](Renderer&) { drawn.push_back("pass10b"); });
  renderer->RemovePass(removed);
  Frame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"world", "pass0", "pass10", "pass10b"}));
}

class RenderClipTest : public RenderFixture {};

// Rects that share an edge, as the guide's dim strips around a lit hole do, fill each pixel row
// once: no unfilled line between them, no doubled one. The edges come out of coordinate
// conversions, so they are a hair off the value they stand for.
TEST_F(RenderClipTest, RectsMeetingAtAnEdgeLeaveNoLineBetweenThem) {
  const struct {
    const char* name;
    float top, edge, bottom;  // the first rect spans [top, edge), the second [edge', bottom)
    float edgeAgain;          // the shared edge as the second rect's conversion gave it
  } kCases[] = {
      {"whole pixels", 100.0f, 300.0f, 500.0f, 300.0f},
      {"quarter past, exact", 292.25f, 423.25f, 720.25f, 423.25f},
      {"quarter past, a hair short", 292.250031f, 423.249969f, 720.25f, 423.25f},
      {"half way", 10.5f, 200.5f, 400.5f, 200.50002f},
  };
  for (const bool asSprite : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (asSprite ? ", a plain image's sprite" : ", a filled rect"));
      renderer->Clear(Color::Black());
      const Color half(1, 1, 1, 0.5f);
      auto fill = [&](RectF r) {
        if (!asSprite) return renderer->FillRect(r, half);
        DrawOptions o;
        o.tint = half;
        renderer->DrawSprite(*ShapeArt::White(), r, o);
      };
      fill({0, c.top, 64, c.edge - c.top});
      fill({0, c.edgeAgain, 64, c.bottom - c.edgeAgain});
      const int first = static_cast<int>(std::lround(c.top)), last = static_cast<int>(std::lround(c.bottom)) - 1;
      const Rgba once = Pixel(10, first + 1);
      EXPECT_GT(once.r, 100);
      EXPECT_LT(once.r, 160);
      for (int y = first; y <= last && y < 720; ++y) {
        ASSERT_TRUE(Near(Pixel(10, y), once.r, once.g, once.b)) << "row " << y;
      }
      if (first > 0) {
        EXPECT_TRUE(Near(Pixel(10, first - 1), 0, 0, 0));
      }
    }
  }
  renderer->Clear(Color::Black());
  renderer->FillRect({0, 10.2f, 64, 0.4f}, Color::White());
  EXPECT_TRUE(Near(Pixel(10, 10), 255, 255, 255)) << "a hairline still shows";
}

TEST_F(RenderClipTest, NestedClipsIntersectAndPopRestores) {
  renderer->Clear(Color::Black());
  renderer->PushClip({100, 100, 200, 200});
  renderer->PushClip({200, 150, 300, 300});  // meets the first in 200..300 × 150..300
  EXPECT_EQ(renderer->CurrentClip(), (RectF{200, 150, 100, 150}));
  renderer->FillRect({0, 0, 1280, 720}, Color(1, 0, 0));
  renderer->PopClip();
  renderer->FillRect({0, 400, 1280, 20}, Color(0, 1, 0));  // outside the outer clip: nothing
  renderer->PopClip();
  renderer->FillRect({0, 700, 1280, 20}, Color(0, 0, 1));

  EXPECT_TRUE(Near(Pixel(250, 200), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(150, 200), 0, 0, 0)) << "outside the inner clip";
  EXPECT_TRUE(Near(Pixel(250, 120), 0, 0, 0)) << "outside the inner clip";
  EXPECT_TRUE(Near(Pixel(250, 410), 0, 0, 0)) << "outside the outer clip";
  EXPECT_TRUE(Near(Pixel(250, 710), 0, 0, 255)) << "no clip after the last pop";
  EXPECT_FALSE(renderer->HasClip());
}

TEST_F(RenderClipTest, DisjointClipsDrawNothing) {
  renderer->Clear(Color::Black());
  renderer->PushClip({0, 0, 100, 100});
  renderer->PushClip({500, 500, 100, 100});
  renderer->FillRect({0, 0, 1280, 720}, Color(1, 1, 1));
  renderer->DrawSprite(*ShapeArt::White(), {0, 0, 1280, 720});
  renderer->PopClip();
  renderer->PopClip();
  EXPECT_TRUE(Near(Pixel(50, 50), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(550, 550), 0, 0, 0));
}

// --- camera ------------------------------------------------------------------------------------

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, ConversionsRoundTripAtTwoOutputSizes) {
  Camera* cam = MakeCamera(5);
  struct View {
    Vec2 output;
    Vec3 position;
    float rotation;
    float size;
  } views[] = {
      {{1280, 720}, {0, 0, -10}, 0, 5},
      {{720, 1280}, {0, 0, -10}, 0, 5},
      {{1280, 720}, {3, -2, 0}, 30, 2.5f},
      {{720, 1280}, {-40, 12, 0}, -90, 12},
  };
  Vec2 points[] = {{0, 0}, {1.5f, -2.25f}, {-7, 3}, {100, 100}};
  for (const View& v : views) {
    cam->node()->SetPosition(v.position);
    cam->node()->SetRotation(v.rotation);
    cam->size = v.size;
    for (Vec2 p : points) {
      Vec3 s = cam->WorldToScreen(Vec3{p, 4}, v.output);
      EXPECT_FLOAT_EQ(s.z, 4);
      Vec2 back = cam->ScreenToWorld(s.xy(), v.output);
      EXPECT_NEAR(back.x, p.x, 1e-3f) << v.output.x << "x" << v.output.y;
      EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // The camera's own position is the centre of the screen.
    Vec3 centre = cam->WorldToScreen(v.position, v.output);
    EXPECT_NEAR(centre.x, v.output.x / 2, 1e-3f);
    EXPECT_NEAR(centre.y, v.output.y / 2, 1e-3f);
  }
}

TEST_F(CameraTest, ViewSizeFollowsAspectAndScreenYPointsDown) {
  Camera* cam = MakeCamera(5);
  EXPECT_NEAR(cam->ViewWorldSize({1280, 720}).x, 10.0f * 1280 / 720, 1e-4f);
  EXPECT_FLOAT_EQ(cam->ViewWorldSize({1280, 720}).y, 10);
  EXPECT_NEAR(cam->ViewWorldSize({720, 1280}).x, 10.0f * 720 / 1280, 1e-4f);
  // The renderer's size is the default.
  EXPECT_FLOAT_EQ(cam->ViewWorldSize().x, cam->ViewWorldSize({1280, 720}).x);
  EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 72);

  Vec3 top = cam->WorldToScreen({0, 5, 0});
  EXPECT_NEAR(top.y, 0, 1e-3f) << "world +y is screen up";
  Vec3 right = cam->WorldToScreen({1, 0, 0});
  EXPECT_NEAR(right.x, 640 + 72, 1e-3f);
  // A camera turned 90° counter-clockwise sees world +x pointing down the screen.
  cam->node()->SetRotation(90);
  Vec3 turned = cam->WorldToScreen({1, 0, 0});
  EXPECT_NEAR(turned.x, 640, 1e-3f);
  EXPECT_NEAR(turned.y, 360 + 72, 1e-3f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  Node* plain = Node::Create("plain");
  Camera* first = plain->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), first);
  Camera* tagged = MakeCamera();
  EXPECT_EQ(Camera::Main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), first);
  plain->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, MovingTheCameraNodeMovesTheView) {
  Camera* cam = MakeCamera(5, Color::Black());
  Node* n = Node::Create("square");
  n->SetPosition({4, 2, 0});
  auto* sr = n->AddComponent<SpriteRenderer>(ShapeArt::White());
  sr->drawSize = Vec2{1, 1};
  sr->color = Color(1, 0, 0);
  cam->node()->SetPosition({4, 2, -10});
  Frame();
  EXPECT_TRUE(Near(Pixel(640, 360), 255, 0, 0)) << Describe(Pixel(640, 360));
  // Zoomed in twice: the unit square covers 144 px.
  cam->size = 2.5f;
  Frame();
  EXPECT_TRUE(Near(Pixel(640 + 65, 360), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(640 + 80, 360), 0, 0, 0));
}

// --- sprites on screen -------------------------------------------------------------------------

class RenderSpriteTest : public RenderFixture {
 protected:
  SpriteRenderer* Square(Vec2 at, float side, Color color, std::string_view layer, int order = 0) {
    Node* n = Node::Create("square");
    n->SetPosition({at, 0});
    auto* sr = n->AddComponent<SpriteRenderer>(ShapeArt::White());
    sr->drawSize = Vec2{side, side};
    sr->color = color;
    sr->SetSortingLayer(layer);
    sr->SetSortingOrder(order);
    return sr;
  }
};

TEST_F(RenderSpriteTest, SavedFrameShowsLayersInOrderWithTextOnTop) {
  MakeCamera(5, Color::Black());
  // Made front to back, so only the sort can put them right.
  Node* label = Node::Create("label");
  label->SetPosition({-4, 0, 0});
  auto* text = label->AddComponent<TextRenderer>();
  text->text = "MMMM";
  text->height = 1.2f;
  text->style.bold = true;
  text->style.color = Color(1, 1, 1);
  text->SetSortingLayer("Top");
  Square({0, 0}, 2, Color(0, 0, 1), "Top");
  Square({0, 0}, 4, Color(0, 1, 0), "Enemy");
  Square({0, 0}, 3, Color(1, 1, 0), "Default", 5);  // above the red one of its layer
  Square({0, 0}, 3.5f, Color(1, 0, 0), "Default", -5);
  Square({0, 0}, 12, Color(0.5f, 0.5f, 0.5f), "GameBG");
  Frame();
  auto path = std::filesystem::temp_directory_path() / "hayride_render_layers.png";
  ASSERT_TRUE(renderer->SaveScreenshot(path));

  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(img->w, 1280);
  ASSERT_EQ(img->h, 720);
  auto at = [&](Vec2 world) {
    Vec3 s = Camera::Main()->WorldToScreen(Vec3{world, 0});
    Uint32 v = static_cast<Uint32*>(img->pixels)[static_cast<int>(s.y) * (img->pitch / 4) + static_cast<int>(s.x)];
    return Rgba{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                static_cast<int>(v >> 24)};
  };
  // The Enemy square (green) covers both Default squares, the Top one (blue) covers it.
  EXPECT_TRUE(Near(at({0, 0}), 0, 0, 255)) << Describe(at({0, 0}));
  EXPECT_TRUE(Near(at({1.5f, 0}), 0, 255, 0)) << Describe(at({1.5f, 0}));
  EXPECT_TRUE(Near(at({5, 4}), 128, 128, 128)) << Describe(at({5, 4}));
  EXPECT_TRUE(Near(at({7, 4.5f}), 0, 0, 0)) << "outside everything";

  // Without the Enemy square the Default pair shows: yellow (order 5) over red (order -5).
  for (auto* sr : engine->scene().FindObjectsOfType<SpriteRenderer>())
    if (sr->sortingLayerName() == "Enemy") sr->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({1.2f, 0}), 255, 255, 0)) << Describe(PixelAtWorld({1.2f, 0}));
  EXPECT_TRUE(Near(PixelAtWorld({1.65f, 0}), 255, 0, 0)) << Describe(PixelAtWorld({1.65f, 0}));

  // The text, on the Top layer over the grey background, has white glyph pixels in its box.
  int white = 0;
  for (float x = -5.5f; x < -2.5f; x += 0.02f)
    for (float y = -0.4f; y < 0.4f; y += 0.05f) {
      Rgba p = at({x, y});
      if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
    }
  EXPECT_GT(white, 100);
  SDL_FreeSurface(img);
}

TEST_F(RenderSpriteTest, RotationScaleFlipAndBounds) {
  MakeCamera(5, Color::Black());
  // A 2×1 bar, pivot at its left end, turned 90°: it points up from its node.
  Node* n = Node::Create("bar");
  n->SetPosition({1, -1, 0});
  n->SetRotation(90);
  auto sprite = ShapeArt::White()->WithLayout({200, 100}, 100, {0, 0.5f});
  auto* sr = n->AddComponent<SpriteRenderer>(sprite);
  sr->color = Color(1, 0, 0);
  Bounds b = sr->bounds();
  EXPECT_NEAR(b.min().x, 0.5f, 1e-4f);
  EXPECT_NEAR(b.max().x, 1.5f, 1e-4f);
  EXPECT_NEAR(b.min().y, -1, 1e-4f);
  EXPECT_NEAR(b.max().y, 1, 1e-4f);
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({1, 0.5f}), 255, 0, 0)) << Describe(PixelAtWorld({1, 0.5f}));
  EXPECT_TRUE(Near(PixelAtWorld({1, -1.5f}), 0, 0, 0)) << "nothing below the pivot";

  // Flipped, it mirrors about the pivot: now it points down.
  sr->flipX = true;
  b = sr->bounds();
  EXPECT_NEAR(b.min().y, -3, 1e-4f);
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({1, -2.5f}), 255, 0, 0)) << Describe(PixelAtWorld({1, -2.5f}));
  EXPECT_TRUE(Near(PixelAtWorld({1, 0.5f}), 0, 0, 0));

  // Scale doubles the length.
  sr->flipX = false;
  n->SetLocalScale({2, 1, 1});
  EXPECT_NEAR(sr->bounds().max().y, 3, 1e-4f);
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({1, 2.7f}), 255, 0, 0));
}

TEST_F(RenderSpriteTest, TintAndAlphaBlend) {
  MakeCamera(5, Color::Black());
  Square({0, 0}, 2, Color(1, 1, 1, 0.5f), "Default");
  Frame();
  Rgba p = PixelAtWorld({0, 0});
  EXPECT_NEAR(p.r, 128, 3);
  EXPECT_EQ(p.a, 255) << "the frame stays opaque";
}

// --- nine-slice --------------------------------------------------------------------------------

class SpriteNineSliceTest : public RenderFixture {};

// Distance from the left edge of the panel to the first dark pixel two rows below its top.
int CornerInset(SpriteNineSliceTest& t, const RectF& r) {
  int y = static_cast<int>(r.y) + 2;
  for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x) {
    testing::Rgba p = t.Pixel(x, y);
    if (p.r < 128) return x - static_cast<int>(r.x);
  }
  return -1;
}

TEST_F(SpriteNineSliceTest, CornersKeepTheirSizeAtAnyPanelSize) {
  PanelStyle st;
  st.radius = 24;
  st.fill = Color::White();
  st.outlineWidth = 4;
  st.outline = Color::Black();
  SpritePtr panel = ShapeArt::Panel(st);
  ASSERT_TRUE(panel->HasBorder());
  EXPECT_EQ(panel->border().left, 24);

  const RectF small{100, 100, 80, 60}, large{300, 100, 700, 500};
  renderer->Clear(Color(0.5f, 0.5f, 1));
  renderer->DrawNineSlice(*panel, small);
  renderer->DrawNineSlice(*panel, large);
  int insetSmall = CornerInset(*this, small), insetLarge = CornerInset(*this, large);
  // A 24 px circle, 2.5 px below its top, is about 13 px in from the side.
  EXPECT_NEAR(insetSmall, 13, 2);
  EXPECT_EQ(insetSmall, insetLarge) << "the large panel's corners must not stretch";
  // Straight edges: the middle of the left edge is outline, then fill.
  EXPECT_LT(Pixel(static_cast<int>(large.x) + 1, 350).r, 60);
  EXPECT_GT(Pixel(static_cast<int>(large.x) + 8, 350).r, 240);

  // A stretched (non-sliced) draw of the same art would bend the corner.
  renderer->Clear(Color(0.5f, 0.5f, 1));
  renderer->DrawSprite(*panel, large);
  EXPECT_GT(CornerInset(*this, large), insetLarge * 3);
}

TEST_F(SpriteNineSliceTest, TooSmallRectanglesShrinkTheCornersTogether) {
  PanelStyle st;
  st.radius = 24;
  st.fill = Color(1, 0, 0);
  SpritePtr panel = ShapeArt::Panel(st);
  renderer->Clear(Color::Black());
  renderer->DrawNineSlice(*panel, {100, 100, 30, 30});  // borders of 48 do not fit
  // Round and within its rectangle: the centre is filled, the corner pixel is not.
  EXPECT_TRUE(Near(Pixel(115, 115), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(100, 100), 0, 0, 0, 60));
  EXPECT_TRUE(Near(Pixel(131, 115), 0, 0, 0));
}

TEST_F(SpriteNineSliceTest, ShadowSpillsOutsideTheLogicalRectangle) {
  PanelStyle st;
  st.radius = 10;
  st.fill = Color::White();
  st.shadow = {Color(0, 0, 0, 1), {0, 8}, 4};
  SpritePtr panel = ShapeArt::Panel(st);
  EXPECT_GT(panel->outset().bottom, panel->outset().top);
  renderer->Clear(Color(1, 1, 1));
  renderer->DrawNineSlice(*panel, {100, 100, 200, 100});
  EXPECT_LT(Pixel(200, 204).r, 100) << "shadow below the panel";
  EXPECT_GT(Pixel(200, 96).r, 240) << "no shadow above it";
  EXPECT_GT(Pixel(200, 150).r, 240) << "the panel itself";
}

// --- texture lifetime --------------------------------------------------------------------------

class RenderLifetimeTest : public RenderFixture {};

TEST_F(RenderLifetimeTest, TexturesOutliveTheirRendererSafely) {
  SpritePtr kept = Art::Emoji("chicken", 64);
  TexturePtr tex = kept->texture();
  ASSERT_TRUE(tex->IsValid());
  renderer.reset();
  EXPECT_FALSE(tex->IsValid());
  EXPECT_EQ(Art::CacheSize(), 0u) << "the caches let go with the renderer";
  // A new renderer rasterises again.
  renderer = std::make_unique<Renderer>();
  SpritePtr again = Art::Emoji("chicken", 64);
  EXPECT_TRUE(again->texture()->IsValid());
  EXPECT_NE(again->texture(), tex);
  kept.reset();
  tex.reset();  // freeing a texture of a gone renderer does nothing
}

TEST_F(RenderLifetimeTest, HeadlessResizeChangesTheOutput) {
  EXPECT_EQ(renderer->OutputSize(), (Vec2{1280, 720}));
  ASSERT_TRUE(renderer->Resize(720, 1280));
  EXPECT_EQ(renderer->OutputSize(), (Vec2{720, 1280}));
  MakeCamera(5, Color(0, 1, 0));
  Frame();
  EXPECT_TRUE(Near(Pixel(700, 1270), 0, 255, 0));
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

// Window mode, on the dummy video driver: the renderer draws to the window and a screenshot
// draws the scene again and reads it back.
TEST(RenderWindowTest, DrawsIntoAWindowAndSavesWhatItShows) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 640, 360, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    Engine engine;
    Renderer renderer(window);
    ASSERT_TRUE(renderer.IsOk()) << renderer.error();
    EXPECT_FALSE(renderer.IsHeadless());
    EXPECT_EQ(renderer.OutputSize(), (Vec2{640, 360}));
    Node* cam = Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->background = Color(0, 0, 1);
    auto* sr = Node::Create("square")->AddComponent<SpriteRenderer>(ShapeArt::White());
    sr->drawSize = Vec2{2, 2};
    sr->color = Color(1, 0, 0);
    renderer.Install(engine);
    engine.StepFrames(2);
    EXPECT_EQ(renderer.LastFrameStats().worldItems, 1);

    auto path = std::filesystem::temp_directory_path() / "hayride_render_window.png";
    ASSERT_TRUE(renderer.SaveScreenshot(path));
    SDL_Surface* img = IMG_Load(path.string().c_str());
    ASSERT_NE(img, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    auto px = [&](int x, int y) { return static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] & 0xFFFFFF; };
    EXPECT_EQ(px(320, 180), 0xFF0000u);
    EXPECT_EQ(px(10, 10), 0x0000FFu);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(img);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace hr
