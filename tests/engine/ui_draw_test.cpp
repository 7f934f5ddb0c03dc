// What the canvas draws: fills, clipping by masks, group alpha, rotation and draw order, checked
// on the pixels of a headless frame.
#include <cmath>

#include "engine/render/shape_art.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::Describe;
using testing::Near;
using testing::Rgba;
using testing::UiFixture;

// 1280×720 output: 2/3 of a pixel per canvas unit, canvas (0, 0) at pixel (640, 360).
class UiDrawTest : public UiFixture {
 protected:
  UiDrawTest() { MakeCamera(5, Color::Black()); }
  Image* Solid(const std::string& name, Vec2 pos, Vec2 size, Color c, Node* parent = nullptr) {
    auto* img = Box(name, pos, size, parent)->AddComponent<Image>();
    img->SetColor(c);
    return img;
  }
  Rgba At(Vec2 canvasPoint) {
    Vec2 s = canvas->CanvasToScreen(canvasPoint);
    return Pixel(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
  }
  bool IsRed(Rgba p) { return Near(p, 255, 0, 0, 40); }
  bool IsBlack(Rgba p) { return Near(p, 0, 0, 0, 8); }
};

TEST_F(UiDrawTest, FillsShowTheRightShare) {
  Image* img = Solid("Fill", {0, 0}, {480, 480}, Color(1, 0, 0));
  img->type = ImageType::Filled;
  const float half = 240;
  // A point of the square: u across from the left, v up from the bottom, both 0..1.
  auto point = [&](float u, float v) { return Vec2{-half + u * 2 * half, -half + v * 2 * half}; };
  // On a circle round the centre, `deg` clockwise from straight up.
  auto around = [&](float deg, float sign = 1) {
    float r = deg * kDeg2Rad;
    return Vec2{sign * std::sin(r) * half * 0.6f, std::cos(r) * half * 0.6f};
  };
  struct Case {
    FillMethod method;
    bool reversed;
    float amount;
  };
  std::vector<Case> cases;
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
    for (bool rev : {false, true})
      for (float f : {0.25f, 0.5f, 0.75f}) cases.push_back({m, rev, f});

  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillReversed = c.reversed;
    img->SetFillAmount(c.amount);
    Frame();
    std::string what = "method " + std::to_string(static_cast<int>(c.method)) + (c.reversed ? " reversed" : "") +
                       " fill " + std::to_string(c.amount);
    Vec2 in, out;
    float f = c.amount;
    switch (c.method) {
      case FillMethod::Horizontal:
        in = c.reversed ? point(1 - f + 0.1f, 0.5f) : point(f - 0.1f, 0.5f);
        out = c.reversed ? point(1 - f - 0.1f, 0.5f) : point(f + 0.1f, 0.5f);
        break;
      case FillMethod::Vertical:  // from the bottom, or from the top when reversed
        in = c.reversed ? point(0.5f, 1 - f + 0.1f) : point(0.5f, f - 0.1f);
        out = c.reversed ? point(0.5f, 1 - f - 0.1f) : point(0.5f, f + 0.1f);
        break;
      case FillMethod::Radial360: {  // clockwise from the top, anticlockwise when reversed
        float sign = c.reversed ? -1.0f : 1.0f;
        in = around(f * 360 - 25, sign);
        out = around(f * 360 + 25, sign);
        // The start edge: just past the top on the filling side is in.
        EXPECT_TRUE(IsRed(At(around(10, sign)))) << what << " start " << Describe(At(around(10, sign)));
        EXPECT_TRUE(IsBlack(At(around(-10, sign)))) << what << " before start " << Describe(At(around(-10, sign)));
        break;
      }
    }
    EXPECT_TRUE(IsRed(At(in))) << what << " inside " << Describe(At(in));
    EXPECT_TRUE(IsBlack(At(out))) << what << " outside " << Describe(At(out));
  }
  img->SetFillAmount(0);
  Frame();
  EXPECT_TRUE(IsBlack(At({0, 0})));
  img->SetFillAmount(1);
  img->fillMethod = FillMethod::Radial360;
  Frame();
  for (Vec2 p : {point(0.05f, 0.95f), point(0.95f, 0.05f), point(0.5f, 0.5f), point(0.05f, 0.05f)})
    EXPECT_TRUE(IsRed(At(p))) << "full radial at " << p.x << "," << p.y;
}

TEST_F(UiDrawTest, MasksClipChildrenAndNestedMasksIntersect) {
  Node* outer = Box("Outer", {0, 0}, {300, 300});
  outer->AddComponent<RectMask>();
  Solid("Wide", {0, 0}, {900, 120}, Color(1, 0, 0), outer);
  Node* inner = Box("Inner", {150, 0}, {300, 300}, outer);
  inner->AddComponent<RectMask>();
  Solid("Tall", {0, 0}, {60, 900}, Color(0, 0, 1), inner);
  Frame();
  EXPECT_TRUE(IsRed(At({-140, 0})));
  EXPECT_TRUE(IsBlack(At({-160, 0}))) << Describe(At({-160, 0}));  // left of the mask
  EXPECT_TRUE(IsBlack(At({160, 0}))) << Describe(At({160, 0}));
  EXPECT_TRUE(IsBlack(At({-300, 0})));
  // The tall bar: inside both masks it shows, above the outer one it does not, even though
  // it is still inside the inner rectangle there.
  EXPECT_TRUE(Near(At({140, 140}), 0, 0, 255, 40)) << Describe(At({140, 140}));
  EXPECT_TRUE(IsBlack(At({140, 160}))) << Describe(At({140, 160}));
  EXPECT_TRUE(IsBlack(At({140, -200})));
  // Nothing beyond the mask anywhere on screen: the rows above and below stay black.
  for (int x = 0; x < 1280; x += 40) {
    EXPECT_TRUE(IsBlack(Pixel(x, 200))) << x;
    EXPECT_TRUE(IsBlack(Pixel(x, 540))) << x;
  }
}

TEST_F(UiDrawTest, GroupAlphaMultipliesDownTheTree) {
  Node* a = Box("A", {-300, 0}, {200, 200});
  a->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Solid("White", {0, 0}, {200, 200}, Color::White(), a);
  Node* b = Box("B", {300, 0}, {200, 200}, a);
  b->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Solid("White2", {0, 0}, {200, 200}, Color(1, 1, 1, 0.5f), b);
  Frame();
  EXPECT_TRUE(Near(At({-300, 0}), 128, 128, 128, 6)) << Describe(At({-300, 0}));
  EXPECT_TRUE(Near(At({0, 0}), 32, 32, 32, 6)) << Describe(At({0, 0}));  // 0.5 × 0.5 × 0.5
  a->GetComponent<CanvasGroup>()->alpha = 0;
  Frame();
  EXPECT_TRUE(IsBlack(At({-300, 0})));
  EXPECT_TRUE(IsBlack(At({0, 0})));
}

TEST_F(UiDrawTest, LaterSiblingsDrawOnTopAndRotationTurnsTheQuad) {
  Solid("Red", {0, 0}, {300, 300}, Color(1, 0, 0));
  Solid("Green", {100, 0}, {300, 300}, Color(0, 1, 0));
  Image* blue = Solid("Blue", {-400, 0}, {240, 240}, Color(0, 0, 1));
  blue->node()->SetLocalRotation(45);
  Frame();
  EXPECT_TRUE(Near(At({0, 0}), 0, 255, 0, 30)) << Describe(At({0, 0}));
  EXPECT_TRUE(IsRed(At({-100, 0})));
  // A square turned 45°: its tips reach 170 out along the axes, its old corners are empty.
  EXPECT_TRUE(Near(At({-400 + 160, 0}), 0, 0, 255, 40)) << Describe(At({-240, 0}));
  EXPECT_TRUE(Near(At({-400, 160}), 0, 0, 255, 40));
  EXPECT_TRUE(IsBlack(At({-400 + 110, 110})));
  // A sliced panel turns as a whole too.
  auto* panel = Box("Panel", {400, 0}, {400, 80})->AddComponent<Image>(ShapeArt::Panel(PanelStyle{}), Color(1, 1, 0));
  panel->type = ImageType::Sliced;
  panel->node()->SetLocalRotation(90);
  Frame();
  EXPECT_TRUE(Near(At({400, 150}), 255, 255, 0, 40)) << Describe(At({400, 150}));  // along the turned length
  EXPECT_TRUE(IsBlack(At({400 + 150, 0}))) << Describe(At({550, 0}));             // where it was before
  // Scale on the node grows it about its pivot.
  blue->node()->SetLocalRotation(0);
  blue->node()->SetLocalScale({0.5f, 0.5f, 1});
  Frame();
  EXPECT_TRUE(Near(At({-400 + 50, 0}), 0, 0, 255, 40));
  EXPECT_TRUE(IsBlack(At({-400 + 70, 0})));
}

}  // namespace
}  // namespace hr
