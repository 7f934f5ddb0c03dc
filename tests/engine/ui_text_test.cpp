// Interface text: preferred sizes, best fit, wrapping of Chinese and Latin, and where the block
// lands in its rectangle.
#include <climits>

#include "engine/render/font.h"
#include "engine/ui/text.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

class UiTextTest : public UiFixture {
 protected:
  UiTextTest() { MakeCamera(5, Color::Black()); }
  Text* Label(const std::string& s, Vec2 size, int fontSize = 40, Vec2 pos = {}) {
    auto* t = Box("Text", pos, size)->AddComponent<Text>(s, fontSize, Color::White());
    return t;
  }
  // Bounding box (pixels) of bright pixels inside `area`, or an empty rect.
  RectF Ink(RectF area) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.Bottom()); ++y)
      for (int x = static_cast<int>(area.x); x < static_cast<int>(area.Right()); ++x) {
        if (x < 0 || y < 0 || x >= 1280 || y >= 720) continue;
        if (Pixel(x, y).g > 128) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      }
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
  }
};

TEST_F(UiTextTest, PreferredSizesGrowWithTheText) {
  Text* t = Label("", {300, 100});
  float lastW = 0, lastH = 0;
  for (const char* s : {"1", "12", "1,234", "1,234,567", "金币 1,234,567", "金币 1,234,567 coins"}) {
    t->SetText(s);
    float w = t->preferredWidth();
    EXPECT_GT(w, lastW) << s;
    lastW = w;
  }
  // Wrapped at the rectangle's 300 units, more text takes more lines.
  std::string para;
  for (int i = 0; i < 6; ++i) {
    para += "一二三四五六七八 ";
    t->SetText(para);
    float h = t->preferredHeight();
    EXPECT_GE(h, lastH) << i;
    lastH = h;
  }
  EXPECT_GT(lastH, 3 * t->fontSize);
  t->wrap = false;
  EXPECT_LT(t->preferredHeight(), 2 * t->fontSize);  // one line when not wrapping
  t->SetText("");
  EXPECT_EQ(t->preferredWidth(), 0);
}

TEST_F(UiTextTest, BestFitShrinksUntilTheTextFits) {
  struct Case {
    const char* text;
    Vec2 box;
    bool wrap;
    bool shrinks;
  } cases[] = {
      {"OK", {300, 80}, false, false},
      {"A much longer button label", {300, 80}, false, true},
      {"升级你的农场 Upgrade your farm today", {300, 120}, true, true},
      {"短", {300, 80}, true, false},
  };
  for (const Case& c : cases) {
    Text* t = Label(c.text, c.box, 60);
    t->wrap = c.wrap;
    t->bestFit = true;
    t->minFontSize = 10;
    float size = t->ResolvedFontSize();
    if (c.shrinks) EXPECT_LT(size, 60) << c.text;
    else EXPECT_FLOAT_EQ(size, 60) << c.text;
    EXPECT_GE(size, 10) << c.text;
    // At the chosen size the text fits the box…
    TextStyle st;
    st.size = static_cast<int>(std::lround(size * 2 / 3));  // drawn at 2/3 px per unit
    st.wrapWidth = c.wrap ? static_cast<int>(c.box.x * 2 / 3) : 0;
    Vec2 m = TextRasterizer::Measure(c.text, st);
    EXPECT_LE(m.x, c.box.x * 2 / 3 + 1) << c.text;
    EXPECT_LE(m.y, c.box.y * 2 / 3 + 1) << c.text;
    // …and one size up it would not (unless it is at the full size already).
    if (c.shrinks) {
      st.size += 1;
      Vec2 big = TextRasterizer::Measure(c.text, st);
      EXPECT_TRUE(big.x > c.box.x * 2 / 3 + 0.5f || big.y > c.box.y * 2 / 3 + 0.5f) << c.text;
    }
    // Without best fit the font stays as set.
    t->bestFit = false;
    EXPECT_FLOAT_EQ(t->ResolvedFontSize(), 60);
    Node::Destroy(t->node());
  }
}

TEST_F(UiTextTest, ChineseWrapsBetweenCharactersAndLatinBetweenWords) {
  const std::string zh = "这是一个会自动换行的中文句子没有空格";
  Text* t = Label(zh, {200, 600}, 40);
  auto lines = t->Lines();
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    joined += lines[i];
    EXPECT_LE(DecodeUtf8(lines[i]).size(), 5u) << lines[i];  // 200 units of 40-unit characters
    if (i + 1 < lines.size()) {
      EXPECT_GE(DecodeUtf8(lines[i]).size(), 4u) << lines[i];  // full lines but the last
    }
  }
  EXPECT_EQ(joined, zh);  // nothing lost, nothing added

  t->SetText("tiny words wrap here");
  for (auto& l : t->Lines())
    for (std::string word : {"tiny", "words", "wrap", "here"}) {
      size_t at = l.find(word.substr(0, 2));
      if (at != std::string::npos) {
        EXPECT_NE(l.find(word), std::string::npos) << "split word in \"" << l << "\"";
      }
    }
  t->wrap = false;
  EXPECT_EQ(t->Lines().size(), 1u);
}

TEST_F(UiTextTest, AlignmentPlacesTheBlockInItsRectangle) {
  // A 600×300 box in the middle: pixels 440..840 across, 260..460 down.
  Text* t = Label("HH", {600, 300}, 60);
  RectF box{440, 260, 400, 200};
  struct Case {
    TextAnchor anchor;
    int h, v;  // 0 start, 1 middle, 2 end
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2},
  };
  for (const Case& c : cases) {
    t->alignment = c.anchor;
    Frame();
    RectF ink = Ink({400, 220, 480, 280});
    ASSERT_FALSE(ink.IsEmpty()) << static_cast<int>(c.anchor);
    float left = ink.x - box.x, right = box.Right() - ink.Right();
    float top = ink.y - box.y, bottom = box.Bottom() - ink.Bottom();
    switch (c.h) {
      case 0: EXPECT_LT(left, 8) << static_cast<int>(c.anchor); break;
      case 1: EXPECT_NEAR(left, right, 4) << static_cast<int>(c.anchor); break;
      case 2: EXPECT_LT(right, 8) << static_cast<int>(c.anchor); break;
    }
    // Vertically the glyph box has room for accents and descenders around capitals.
    switch (c.v) {
      case 0: EXPECT_LT(top, 16) << static_cast<int>(c.anchor); break;
      case 1: EXPECT_NEAR(top, bottom, 10) << static_cast<int>(c.anchor); break;
      case 2: EXPECT_LT(bottom, 16) << static_cast<int>(c.anchor); break;
    }
    EXPECT_GE(left, -1);
    EXPECT_GE(right, -1);
  }
}

TEST_F(UiTextTest, ClipKeepsOverflowInsideTheRectangle) {
  Text* t = Label("WWWWWWWWWWWWWWWW", {200, 80}, 60);
  t->wrap = false;
  Frame();
  RectF wide = Ink({0, 300, 1280, 120});
  EXPECT_GT(wide.w, 200);  // spills past the 133 px box
  t->overflow = TextOverflow::Clip;
  Frame();
  RectF clipped = Ink({0, 300, 1280, 120});
  EXPECT_LE(clipped.x, 640 - 66 + 2);
  EXPECT_GE(clipped.x, 640 - 67 - 1);
  EXPECT_LE(clipped.Right(), 640 + 67 + 1);
}

}  // namespace
}  // namespace hr
