// Art made at run time: emoji rasterised from SVG at a size bucket, the placeholder for missing
// art, and the shapes drawn in code.
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/shape_art.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween.h"
#include "render_fixture_test.h"

namespace hr {
namespace {

using testing::Describe;
using testing::Near;
using testing::RenderFixture;

// Checks run-time art from its cache bookkeeping through to pixels on screen. The emoji tests
// follow one path: a name or code resolves to a file, the wanted size is rounded to a bucket, and
// one raster per bucket is shared by sprites of different sizes. Counters show when rasterising
// happens, and drawn frames show the result. Clearing the emoji cache before each test on this
// fixture stops rasters from one test satisfying another.
class SpriteSvgTest : public RenderFixture {
 protected:
  SpriteSvgTest() { Art::ClearCache(); }
};

// Steps are 16 px, with results held between 16 and 1024: 100 becomes 7 × 16 = 112, while 1009
// passes 63 × 16 = 1008 and goes to the top step.
TEST(SpriteSvgBuckets, SizesRoundUpToSteps) {
  struct Case {
    int in, out;
  } cases[] = {{-5, 16}, {1, 16}, {16, 16}, {17, 32}, {100, 112}, {1008, 1008}, {1009, 1024}, {5000, 1024}};
  for (auto c : cases) EXPECT_EQ(Art::SizeBucket(c.in), c.out) << c.in;
}

TEST(SpriteSvgNames, NamesCodesAndCharactersResolveToFiles) {
  Art::SetEmojiRoot(testing::TwemojiDir());
  struct Case {
    const char* in;
    const char* code;
  } cases[] = {
      {"chicken", "1f414"}, {"Truck", "1f69a"},      {"1f414", "1f414"}, {"U+1F414", "1f414"},
      {"🐔", "1f414"},      {"\u2764\ufe0f", "2764-fe0f"}, {"no_such_thing", ""},
  };
  // Letter case and a U+ prefix do not matter, the code points of a character are joined by
  // hyphens, and an empty code means nothing matched.
  for (auto c : cases) EXPECT_EQ(Art::EmojiCode(c.in), c.code) << c.in;
  EXPECT_TRUE(Art::HasEmoji("\u2764\ufe0f")) << "the file is named without the presentation selector";
  for (std::string_view name : Art::EmojiNames()) EXPECT_TRUE(Art::HasEmoji(name)) << name;
  EXPECT_FALSE(Art::HasEmoji("1f9ff9"));
}

TEST_F(SpriteSvgTest, RasterisesOncePerBucket) {
  uint64_t before = Art::RasterCount();
  SpritePtr a = Art::Emoji("chicken", 100);
  ASSERT_TRUE(a && a->texture());
  EXPECT_EQ(a->size(), (Vec2{100, 100}));
  EXPECT_EQ(a->WorldSize(), (Vec2{1, 1}));
  EXPECT_EQ(a->texture()->width(), 112);
  EXPECT_EQ(Art::RasterCount(), before + 1);

  EXPECT_EQ(Art::Emoji("chicken", 100), a) << "cache hit";
  SpritePtr b = Art::Emoji("1f414", 110);  // same file, same bucket
  EXPECT_EQ(b->texture(), a->texture());
  EXPECT_EQ(b->size(), (Vec2{110, 110}));
  EXPECT_EQ(Art::RasterCount(), before + 1);

  SpritePtr c = Art::Emoji("chicken", 300);
  EXPECT_EQ(c->texture()->width(), 304);
  EXPECT_EQ(Art::RasterCount(), before + 2);
  // Three sprites exist by now but only two buckets, 112 and 304, so the size counts rasters and
  // not sprites.
  EXPECT_EQ(Art::CacheSize(), 2u);
}

TEST_F(SpriteSvgTest, DrawnSizePicksTheRasterAndAScaleTweenReusesBuckets) {
  MakeCamera(5, Color::Black());
  SpritePtr s = Art::Emoji("pig", 64);
  // Resolving for the screen size answers the bucket for it, with the same layout.
  const Sprite* big = s->Resolve(250);
  EXPECT_EQ(big->texture()->width(), 256);
  EXPECT_EQ(big->size(), s->size());
  // 60 and 64 share the 64 bucket, so the sprite answers with itself instead of a variant.
  EXPECT_EQ(s->Resolve(60), s.get());

  Node* n = Node::Create("pig");
  n->AddComponent<SpriteRenderer>(s);
  Frame();
  // Counted after the first frame, which has already fetched the raster for 46 px (bucket 48); the
  // tween's end at 51 px can then add only the 64 bucket.
  uint64_t before = Art::RasterCount();
  // Growing 1.0 → 1.1 over a second: 46 → 51 px on screen stays within one or two buckets.
  Tweens::Scale(n, 1.1f, 1.0f)->SetEase(Ease::Linear);
  engine->render = [&] { Frame(); };
  engine->StepFrames(60);
  EXPECT_LE(Art::RasterCount() - before, 1u);
  // Four times larger on screen: a sharper raster, made once.
  n->SetLocalScale({4, 4, 1});
  // 0.64 units × 4 at 72 px per unit is about 184 px, bucket 192. The second frame would raise the
  // count if the raster were not kept.
  Frame();
  Frame();
  EXPECT_LE(Art::RasterCount() - before, 2u);
  EXPECT_FALSE(Near(PixelAtWorld({0, 0}), 0, 0, 0)) << "the pig is drawn";
  EXPECT_TRUE(Near(PixelAtWorld({1.9f, 1.9f}), 0, 0, 0)) << "its corners are clear";
}

TEST_F(SpriteSvgTest, MissingArtIsAMagentaPlaceholderWithOneWarning) {
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view msg) {
    if (level == LogLevel::Warning) warnings.emplace_back(msg);
  });
  SpritePtr a = Art::Emoji("1f9ff9", 80);
  SpritePtr b = Art::Emoji("1f9ff9", 80);
  SpritePtr c = Art::Emoji("no_such_animal", 80);
  Art::Emoji("no_such_animal", 80);
  // The sink holds a reference to the local vector, so it is removed before the ASSERT below,
  // which can leave the test early.
  Log::SetSink({});
  ASSERT_TRUE(a && c);
  EXPECT_EQ(a->name(), "placeholder");
  EXPECT_EQ(a->size(), (Vec2{80, 80}));
  EXPECT_EQ(warnings.size(), 2u) << "one per missing thing";

  MakeCamera(5, Color::Black());
  Node* n = Node::Create("missing");
  n->AddComponent<SpriteRenderer>(a);
  Frame();
  // The top-left check is magenta.
  EXPECT_TRUE(Near(PixelAtWorld({-0.3f, 0.3f}), 255, 0, 255)) << Describe(PixelAtWorld({-0.3f, 0.3f}));
}

class SpriteShapeTest : public RenderFixture {};

TEST_F(SpriteShapeTest, ShapesAreCachedByTheirParameters) {
  ShapeArt::ClearCache();
  uint64_t before = ShapeArt::RasterCount();
  PanelStyle st;
  st.fill = Color(1, 0, 0);
  SpritePtr p1 = ShapeArt::Panel(st);
  EXPECT_EQ(ShapeArt::Panel(st), p1);
  st.outlineWidth = 3;
  EXPECT_NE(ShapeArt::Panel(st), p1);
  EXPECT_EQ(ShapeArt::Circle(40, Color::White()), ShapeArt::Circle(40, Color::White()));
  EXPECT_EQ(ShapeArt::RasterCount() - before, 3u);
}

TEST_F(SpriteShapeTest, CirclesRingsGradientsAndPillsDrawTheirShapes) {
  renderer->Clear(Color::Black());
  renderer->DrawSprite(*ShapeArt::Circle(100, Color(1, 0, 0)), {100, 100, 100, 100});
  renderer->DrawSprite(*ShapeArt::Ring(100, 10, Color(0, 1, 0)), {300, 100, 100, 100});
  renderer->DrawSprite(*ShapeArt::Gradient(100, 100, Color(1, 0, 0), Color(0, 0, 1)), {500, 100, 100, 100});
  // Slicing stretches the 40 px pill to 300 px through its middle, so both ends keep their 20 px
  // radius.
  renderer->DrawNineSlice(*ShapeArt::Pill(40, Color(1, 1, 0)), {700, 100, 300, 40});

  EXPECT_TRUE(Near(Pixel(150, 150), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(103, 103), 0, 0, 0)) << "outside the circle's curve";
  EXPECT_TRUE(Near(Pixel(350, 150), 0, 0, 0)) << "the ring is hollow";
  EXPECT_TRUE(Near(Pixel(305, 150), 0, 255, 0)) << Describe(Pixel(305, 150));
  // Rows just inside the edges are already slightly blended, hence the wider tolerance of 20.
  EXPECT_TRUE(Near(Pixel(550, 101), 255, 0, 0, 20)) << Describe(Pixel(550, 101));
  EXPECT_TRUE(Near(Pixel(550, 198), 0, 0, 255, 20)) << Describe(Pixel(550, 198));
  EXPECT_TRUE(Near(Pixel(850, 120), 255, 255, 0));
  EXPECT_TRUE(Near(Pixel(720, 120), 255, 255, 0)) << "inside the round end";
  EXPECT_TRUE(Near(Pixel(702, 102), 0, 0, 0)) << "outside the round end";
}

}  // namespace
}  // namespace hr
