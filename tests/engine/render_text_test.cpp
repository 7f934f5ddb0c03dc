// Text: measuring, wrapping Latin and Chinese, the rendered images and their cache.
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "render_fixture_test.h"

namespace hr {
namespace {

using testing::RenderFixture;

class TextTest : public RenderFixture {
 protected:
  // A fresh fixture is built for each test, so each one starts with an empty text cache and its
  // hits and misses are its own.
  TextTest() { TextRasterizer::ClearCache(); }
  // The cache capacity is shared by the whole process, so the value 3 set by the eviction test has
  // to be undone here.
  ~TextTest() override { TextRasterizer::SetCacheCapacity(512); }
  // Gives wrap widths and expected sizes from the regular face's real metrics, so the tests hold
  // no pixel numbers of their own.
  int Width(std::string_view s, int size = 32) { return Font::Get(size)->Width(s); }
};

std::string Join(const std::vector<std::string>& lines, const char* sep) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? sep : "") + lines[i];
  return out;
}

TEST_F(TextTest, TheFaceCoversLatinSimplifiedAndTraditionalChinese) {
  Font* f = Font::Get(32);
  ASSERT_NE(f, nullptr);
  for (char32_t c : DecodeUtf8("Aa9,快乐农场金币鸡蛋繁體開心農場雞")) EXPECT_TRUE(TTF_GlyphIsProvided32(f->ttf(), c)) << static_cast<unsigned>(c);
  EXPECT_EQ(Font::Get(32), f) << "cached";
  EXPECT_NE(Font::Get(32, true), f) << "bold is its own face";
}

TEST_F(TextTest, MeasuresLinesWithOutlineAndShadow) {
  TextStyle st;
  st.size = 32;
  Font* f = Font::Get(32);
  Vec2 one = TextRasterizer::Measure("Hello", st);
  EXPECT_EQ(one.x, Width("Hello"));
  EXPECT_EQ(one.y, TTF_FontHeight(f->ttf()));
  Vec2 two = TextRasterizer::Measure("Hello\nHayride!", st);
  EXPECT_EQ(two.x, Width("Hayride!"));
  // The first line adds the line advance and the last adds the full face height. With an advance
  // of 40 and a height of 37, two lines measure 77.
  EXPECT_EQ(two.y, f->LineHeight() + TTF_FontHeight(f->ttf()));
  EXPECT_EQ(TextRasterizer::Measure("", st), (Vec2{0, 0}));

  st.outlineWidth = 3;
  st.shadowOffset = {2, 4};
  Vec2 decorated = TextRasterizer::Measure("Hello", st);
  // The outline adds its width on both sides, 2 * 3 = 6, and the shadow adds its offset once: 8
  // more across and 10 more down.
  EXPECT_EQ(decorated.x, one.x + 6 + 2);
  EXPECT_EQ(decorated.y, one.y + 6 + 4);
}

TEST_F(TextTest, WrapsLatinBetweenWordsWithinTheWidth) {
  TextStyle st;
  st.size = 32;
  const std::string text = "the quick brown fox jumps over the lazy dog";
  // The 4 spare pixels are too few for another word, so the first line has to end after "brown".
  st.wrapWidth = Width("the quick brown") + 4;
  TextLayout l = TextRasterizer::Layout(text, st);
  ASSERT_GE(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[0], "the quick brown");
  for (size_t i = 0; i < l.lines.size(); ++i) {
    EXPECT_LE(l.lineWidths[i], st.wrapWidth) << l.lines[i];
    EXPECT_NE(l.lines[i].front(), ' ');
    EXPECT_NE(l.lines[i].back(), ' ');
  }
  // Each break swallows exactly one space, so joining with single spaces must give the text back.
  EXPECT_EQ(Join(l.lines, " "), text);
  // The preferred size for a width is what the layout takes.
  Vec2 m = TextRasterizer::MeasureForWidth(text, TextStyle{}, st.wrapWidth);
  // The measuring call gets a default style, not st, so this match relies on the default laying
  // out like the size 32 used here.
  EXPECT_EQ(m.y, static_cast<float>(l.height));
}

TEST_F(TextTest, WrapsChineseBetweenCharactersButNotBeforeClosingPunctuation) {
  TextStyle st;
  st.size = 32;
  const std::string text = "我们的农场有很多小鸡。它们每天都会下蛋！繁體中文也可以，對吧？";
  struct Case {
    int chars;  // wrap width in characters
  } cases[] = {{3}, {4}, {5}, {7}, {9}};
  for (auto c : cases) {
    // With a character 32 pixels wide, the case of 3 gives 3 * 32 + 2 = 98 pixels: room for three
    // characters but not four.
    st.wrapWidth = Width("鸡") * c.chars + 2;
    TextLayout l = TextRasterizer::Layout(text, st);
    EXPECT_EQ(Join(l.lines, ""), text) << "no character lost or added";
    for (size_t i = 0; i < l.lines.size(); ++i) {
      std::u32string line = DecodeUtf8(l.lines[i]);
      // A closing mark may hang one character past the width rather than start a line.
      EXPECT_LE(l.lineWidths[i], st.wrapWidth + Width("鸡")) << l.lines[i];
      EXPECT_TRUE(line.front() != U'。' && line.front() != U'！' && line.front() != U'，' && line.front() != U'？')
          << "line starts with closing punctuation: " << l.lines[i];
    }
    // The text has 31 characters, so even the widest case, nine to a line, has to wrap.
    EXPECT_GT(l.lines.size(), 1u);
  }
}

TEST_F(TextTest, MixedScriptsAndOverlongWordsStillFit) {
  TextStyle st;
  st.size = 24;
  st.wrapWidth = 120;
  TextLayout l = TextRasterizer::Layout("金币 x100 supercalifragilisticexpialidocious 小鸡", st);
  // The long word is wider than 120 pixels, so it has to be cut inside the word to pass this
  // check.
  for (size_t i = 0; i < l.lines.size(); ++i) EXPECT_LE(l.lineWidths[i], st.wrapWidth) << l.lines[i];
  // Joining without a separator puts the pieces of a cut word back together, so the searches below
  // work wherever the cuts fell.
  std::string joined = Join(l.lines, "");
  EXPECT_NE(joined.find("supercal"), std::string::npos);
  EXPECT_NE(joined.find("小鸡"), std::string::npos);
  // A forced break stays, and an empty line keeps its height.
  TextLayout gaps = TextRasterizer::Layout("a\n\nb", TextStyle{});
  EXPECT_EQ(gaps.lines, (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(TextTest, RenderIsCachedByContentNotByAlpha) {
  TextStyle st;
  st.size = 40;
  st.color = Color(1, 0.5f, 0);
  uint64_t before = TextRasterizer::RenderCount();
  auto a = TextRasterizer::Render("金币 100", st);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, a->layout.width);
  EXPECT_EQ(a->texture->width(), a->width);
  st.color.a = 0.3f;
  EXPECT_EQ(TextRasterizer::Render("金币 100", st), a) << "alpha is applied when drawing";
  st.color = Color(0, 1, 0);
  EXPECT_NE(TextRasterizer::Render("金币 100", st), a);
  st.wrapWidth = 30;
  EXPECT_NE(TextRasterizer::Render("金币 100", st), a);
  // The three renders are the orange, the green and the wrapped green image. The call that changed
  // only alpha adds none.
  EXPECT_EQ(TextRasterizer::RenderCount() - before, 3u);
  EXPECT_EQ(TextRasterizer::Render("", st), nullptr);
}

TEST_F(TextTest, CacheDropsTheLeastRecentlyUsed) {
  TextRasterizer::SetCacheCapacity(3);
  TextStyle st;
  auto first = TextRasterizer::Render("one", st);
  TextRasterizer::Render("two", st);
  TextRasterizer::Render("three", st);
  TextRasterizer::Render("one", st);  // most recent now
  TextRasterizer::Render("four", st);  // pushes out "two"
  EXPECT_EQ(TextRasterizer::CacheSize(), 3u);
  // Reading "one" must leave this count alone. "two" was evicted, so asking for it again must
  // raise the count by one.
  uint64_t before = TextRasterizer::RenderCount();
  EXPECT_EQ(TextRasterizer::Render("one", st), first);
  EXPECT_EQ(TextRasterizer::RenderCount(), before);
  TextRasterizer::Render("two", st);
  EXPECT_EQ(TextRasterizer::RenderCount(), before + 1);
}

TEST_F(TextTest, RenderedLinesAreAlignedAndOutlined) {
  TextStyle st;
  st.size = 40;
  st.color = Color(1, 1, 1);
  st.align = TextAlign::Right;
  st.outlineWidth = 3;
  st.outlineColor = Color(1, 0, 0);
  auto img = TextRasterizer::Render("I\nWWWWWW", st);
  ASSERT_NE(img, nullptr);
  renderer->Clear(Color::Black());
  // Source and target have the same size, so screen pixel (x, y) is image pixel (x, y) in the scan
  // below.
  renderer->DrawTexture(*img->texture, {0, 0, static_cast<float>(img->width), static_cast<float>(img->height)},
                        {0, 0, static_cast<float>(img->width), static_cast<float>(img->height)});
  // The short first line sits at the right end: nothing in its left half.
  int firstLineY = static_cast<int>(img->origin.y) + img->layout.lineHeight / 2;
  int litLeft = 0, litRight = 0, red = 0;
  for (int x = 0; x < img->width; ++x) {
    testing::Rgba p = Pixel(x, firstLineY);
    // Counts both the white fill and the red outline as lit. Only the outline has high red with
    // low green, which the red count relies on.
    bool lit = p.r > 100 || p.g > 100;
    (x < img->width / 2 ? litLeft : litRight) += lit;
    red += p.r > 200 && p.g < 60;
  }
  EXPECT_EQ(litLeft, 0);
  EXPECT_GT(litRight, 0);
  EXPECT_GT(red, 0) << "the outline shows around the glyph";
}

}  // namespace
}  // namespace hr
