// Rectangles: anchors, pivots and offsets at two output sizes, canvas scaling, conversions
// between canvas, screen and world, lazy recomputation, and the layout groups.
#include <cmath>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

// Each side is compared with a non-fatal EXPECT and a tolerance of 0.01, so a wrong rectangle
// reports all its wrong sides at once, each labelled with the case name.
void ExpectRect(const UiRect& got, const UiRect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// The factor is widthRatio^(1 - match) * heightRatio^match against a 1920x1080 reference. The
// uneven cases tell this from a plain average: 1000x1000 at 0.5 gives sqrt(0.5208 * 0.9259) =
// 0.6944, where the arithmetic mean would be 0.7234, far outside the tolerance of 1e-4.
TEST(UiCanvasScale, MatchesWidthOrHeightGeometrically) {
  struct Case {
    Vec2 output;
    float match;
    float scale;
  } cases[] = {
      {{1920, 1080}, 0.5f, 1.0f},
      {{1280, 720}, 0.5f, 2.0f / 3.0f},
      {{1280, 720}, 0.0f, 2.0f / 3.0f},
      {{2340, 1080}, 1.0f, 1.0f},           // a long phone, matching the height
      {{2340, 1080}, 0.0f, 2340.0f / 1920},  // matching the width
      {{2340, 1080}, 0.5f, std::sqrt(2340.0f / 1920)},
      {{1000, 1000}, 0.5f, std::sqrt(1000.0f / 1920 * 1000.0f / 1080)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.output, {1920, 1080}, c.match), c.scale, 1e-4f)
        << c.output.x << "x" << c.output.y << " match " << c.match;
}

class UiLayoutTest : public UiFixture {};

TEST_F(UiLayoutTest, AnchorsAndPivotsPlaceRectanglesAtTwoOutputSizes) {
  // Canvas coordinates have their origin in the middle and y pointing up. sizeDelta is added to
  // the span between the anchors, and pos moves the pivot from its anchor. For "centre", the pivot
  // lands at (40, -25) and half of 100x50 lies to each side, giving a lower left corner of (-10,
  // -50).
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    // Expected canvas rectangle for a canvas of size C.
    UiRect (*expect)(Vec2 C);
  } cases[] = {
      {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
       [](Vec2 C) { return UiRect{-C.x / 2 + 10, -C.y / 2 + 10, C.x - 20, C.y - 20}; }},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100},
       [](Vec2 C) { return UiRect{C.x / 2 - 220, C.y / 2 - 130, 200, 100}; }},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, -25}, {100, 50},
       [](Vec2) { return UiRect{-10, -50, 100, 50}; }},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {15, 5}, {300, 60},
       [](Vec2 C) { return UiRect{-C.x / 2 + 15, -C.y / 2 + 5, 300, 60}; }},
      {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 80},
       [](Vec2 C) { return UiRect{-C.x / 2 + 20, C.y / 2 - 90, C.x - 40, 80}; }},
      {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {80, 40},
       [](Vec2) { return UiRect{-20, -30, 80, 40}; }},
  };
  // The canvas size is the output divided by the scale. For the square output 1000 / (1000 / 1080)
  // = 1080 both ways, so the canvas is narrower than the 1920 reference and edge-anchored
  // rectangles must move with it.
  struct Output {
    Vec2 size;
    float scale;
    Vec2 canvas;
  } outputs[] = {
      {{1280, 720}, 2.0f / 3.0f, {1920, 1080}},
      {{1000, 1000}, 1000.0f / 1080, {1080, 1080}},  // the height matches: 1080 units tall
  };

  // The nodes are built once and kept across both outputs, so the second pass proves that existing
  // rectangles follow a change of output size. Index i in this vector must stay in step with
  // cases[i].
  std::vector<RectTransform*> rts;
  for (const Case& c : cases) {
    auto* rt = CreateUiNode(c.name, canvasNode)->GetComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.pos);
    rt->SetSizeDelta(c.sizeDelta);
    rts.push_back(rt);
  }
  for (const Output& o : outputs) {
    // There is no layout update or frame step after the override: the scale, the size and the
    // rectangles read below must already reflect the new output.
    UiScreen::SetOutputSizeOverride(o.size);
    ASSERT_NEAR(canvas->ScaleFactor(), o.scale, 1e-4f);
    // The expected rectangles are computed from C, so it is checked with ASSERT first; a wrong
    // canvas size would make each later mismatch misleading.
    Vec2 C = canvas->Size();
    ASSERT_NEAR(C.x, o.canvas.x, 0.01f);
    ASSERT_NEAR(C.y, o.canvas.y, 0.01f);
    for (size_t i = 0; i < rts.size(); ++i) {
      UiRect want = cases[i].expect(C);
      ExpectRect(rts[i]->CanvasRect(), want, cases[i].name);
      // Screen: origin top-left, y down, scaled.
      RectF s = rts[i]->ScreenRect();
      // The origin shifts from the middle to the top-left corner and y flips, which is why the top
      // edge, yMax, gives the screen y. For "centre" at 1280x720, x = (-10 + 960) * 2/3 = 633.33
      // and y = (540 - 0) * 2/3 = 360.
      EXPECT_NEAR(s.x, (want.x + C.x / 2) * o.scale, 0.02f) << cases[i].name;
      EXPECT_NEAR(s.y, (C.y / 2 - want.yMax()) * o.scale, 0.02f) << cases[i].name;
      EXPECT_NEAR(s.w, want.width * o.scale, 0.02f) << cases[i].name;
      EXPECT_NEAR(s.h, want.height * o.scale, 0.02f) << cases[i].name;
      // Its own rectangle has the pivot at the origin.
      UiRect local = rts[i]->rect();
      // For example, the top-right case has pivot (1, 1) and size 200x100, so its own rectangle
      // starts at (-200, -100) whatever the output size.
      EXPECT_NEAR(local.x, -cases[i].pivot.x * want.width, 0.01f) << cases[i].name;
      EXPECT_NEAR(local.y, -cases[i].pivot.y * want.height, 0.01f) << cases[i].name;
    }
  }
}

TEST_F(UiLayoutTest, LayersFillTheCanvasAndOneCanvasPerNode) {
  // Layers are created on first request and found by name afterwards, so asking for "Hud" again
  // must return the same node and leave the order alone.
  Node* hud = canvas->Layer("Hud");
  Node* popups = canvas->Layer("Popups");
  EXPECT_EQ(canvas->Layer("Hud"), hud);
  EXPECT_LT(hud->GetSiblingIndex(), popups->GetSiblingIndex());  // later layers draw on top
  ExpectRect(popups->GetComponent<RectTransform>()->CanvasRect(), {-960, -540, 1920, 1080}, "layer");

  int errors = 0;
  // The sink counts into a local by reference, so it has to be replaced before the test returns;
  // resetting it right after the call also keeps other messages out of the count.
  Log::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  auto* second = canvasNode->AddComponent<Canvas>();
  Log::SetSink({});
  // A second canvas on the same node is refused softly: AddComponent still returns it, but it logs
  // one error, ends up disabled and stays out of the root list.
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(second->IsEnabled());
  EXPECT_EQ(Canvas::RootCanvases(), std::vector<Canvas*>{canvas});
}

TEST_F(UiLayoutTest, OffsetsAndSizeWithCurrentAnchorsKeepTheOtherCorner) {
  // The parent spans -200..200 by -150..150, and the expected values below are those edges plus
  // the child's offsets.
  Node* parent = Box("Parent", {0, 0}, {400, 300});
  auto* rt = CreateUiNode("Child", parent)->GetComponent<RectTransform>();
  rt->StretchBetween({0, 0}, {1, 1}, {10, 20}, {-30, -40});
  ExpectRect(rt->CanvasRect(), {-200 + 10, -150 + 20, 400 - 40, 300 - 60}, "stretched");
  EXPECT_NEAR(rt->offsetMin().x, 10, 1e-4f);
  EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4f);

  // offsetMax is measured from the upper right anchor, so the right edge goes to 200 - 100 = 100.
  // The left edge stays at -190 and the width becomes 290.
  rt->SetOffsetMax({-100, -40});  // moves the right edge only
  ExpectRect(rt->CanvasRect(), {-190, -130, 290, 240}, "right edge moved");
  // The left edge goes to -200 + 50 = -150 while the right one stays at 100, leaving a width of
  // 250. The y offset is passed unchanged to keep the bottom at -130.
  rt->SetOffsetMin({50, 20});  // the left edge only
  ExpectRect(rt->CanvasRect(), {-150, -130, 250, 240}, "left edge moved");

  // The anchors stay stretched over 400 units, so a width of 100 means a sizeDelta of -300. The
  // pivot holds still: the rectangle ran from -150 to 100, so its middle remains at -25.
  rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_NEAR(rt->rect().width, 100, 1e-4f);
  EXPECT_NEAR(rt->CanvasRect().center().x, -25, 0.01f);  // about the pivot, in the middle
  rt->SetSizeWithCurrentAnchors(Axis::Vertical, 50);
  EXPECT_NEAR(rt->rect().height, 50, 1e-4f);
}

// The rectangles are read straight after each change, with no UiLayout::Update, so a change must
// invalidate what was computed two levels below it. Only the grandchild is checked, because it is
// right only if its parent was recomputed too.
TEST_F(UiLayoutTest, ChildrenFollowParentChangesAndReparentingAtOnce) {
  Node* a = Box("A", {-300, 0}, {200, 200});
  Node* b = Box("B", {300, 100}, {400, 100});
  auto* child = CreateUiNode("Child", a)->GetComponent<RectTransform>();
  child->Stretch(10);
  auto* grandchild = CreateUiNode("Grandchild", child->node())->GetComponent<RectTransform>();
  grandchild->Stretch();
  ExpectRect(grandchild->CanvasRect(), {-390, -90, 180, 180}, "in A");

  // A now spans -350..-250 by -30..30; the child's inset of 10 leaves 80x40 starting at (-340,
  // -20).
  a->GetComponent<RectTransform>()->SetSizeDelta({100, 60});
  ExpectRect(grandchild->CanvasRect(), {-340, -20, 80, 40}, "A resized");

  // Passing false keeps the child's anchors and offsets instead of its place on the canvas. B
  // spans 100..500 by 50..150, so the same inset of 10 now gives 380x80 at (110, 60).
  child->node()->SetParent(b, false);
  ExpectRect(grandchild->CanvasRect(), {110, 60, 380, 80}, "moved to B");
}

TEST_F(UiLayoutTest, ScaleAndRotationApplyAboutThePivotForScreenPoints) {
  UiScreen::SetOutputSizeOverride({1280, 720});
  Node* parent = Box("Parent", {100, 50}, {300, 200});
  parent->SetLocalScale({2, 2, 1});
  parent->SetLocalRotation(90);
  auto* child = CreateUiNode("Child", parent)->GetComponent<RectTransform>();
  // The child's pivot is its own top-right corner too, so its rectangle covers -20..0 by -10..0 in
  // local coordinates.
  child->Pin({1, 1}, {0, 0}, {20, 10});  // the parent's top-right corner
  // Canvas: the parent's top-right (150, 100) turned a quarter anticlockwise and doubled is
  // (-200, 300) from the parent's pivot at (100, 50).
  Vec2 corner = child->LocalToCanvas().Apply({0, 0});
  EXPECT_NEAR(corner.x, -100, 0.01f);
  EXPECT_NEAR(corner.y, 350, 0.01f);
  // Round trip through the screen.
  Vec2 local{-7, -3};
  Vec2 screen = child->LocalToScreen().Apply(local);
  Vec2 back = child->ScreenToLocal(screen);
  EXPECT_NEAR(back.x, local.x, 1e-3f);
  EXPECT_NEAR(back.y, local.y, 1e-3f);
  // (-7, -3) lies inside the child's rectangle and (5, 5) lies beyond its pivot corner. With the
  // parent turned and doubled, the test has to honour the whole transform, not an upright box.
  EXPECT_TRUE(child->ContainsScreenPoint(screen));
  EXPECT_FALSE(child->ContainsScreenPoint(child->LocalToScreen().Apply({5, 5})));
  // Canvas ↔ screen of the canvas itself.
  Vec2 s = canvas->CanvasToScreen({960, -540});
  EXPECT_NEAR(s.x, 1280, 0.01f);
  EXPECT_NEAR(s.y, 720, 0.01f);
  Vec2 c = canvas->ScreenToCanvas({640, 0});
  EXPECT_NEAR(c.x, 0, 0.01f);
  EXPECT_NEAR(c.y, 540, 0.01f);
}

TEST_F(UiLayoutTest, CameraWorldBoundsSeeThroughTheMainCamera) {
  UiScreen::SetOutputSizeOverride({1280, 720});
  Camera* cam = MakeCamera(5);  // 72 px per unit at 720 px high
  // Moving the camera off the origin shows that its position enters the result: the window's
  // centre ends up at -2 + 2.5 = 0.5, not at 2.5.
  cam->node()->SetPosition({10, -2, 0});
  auto* rt = Box("Window", {0, 270}, {288, 144})->GetComponent<RectTransform>();
  // 288 canvas units = 192 px = 2.667 units; centre 270 units above the middle = 180 px = 2.5.
  Bounds b = rt->CameraWorldBounds();
  EXPECT_NEAR(b.center.x, 10, 1e-3f);
  EXPECT_NEAR(b.center.y, -2 + 2.5f, 1e-3f);
  EXPECT_NEAR(b.size().x, 192.0f / 72, 1e-3f);
  EXPECT_NEAR(b.size().y, 96.0f / 72, 1e-3f);
  // CameraWorldPoint takes a point in the rectangle's own coordinates. Without rotation the local
  // lower left corner must agree with the lower left of the bounds, (8.667, -0.167).
  Vec2 corner = rt->CameraWorldPoint(rt->rect().min());
  EXPECT_NEAR(corner.x, b.min().x, 1e-3f);
  EXPECT_NEAR(corner.y, b.min().y, 1e-3f);
}

TEST_F(UiLayoutTest, VerticalGroupStacksControlsAndExpands) {
  Node* col = Box("Column", {0, 0}, {300, 500});
  auto* g = col->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom. All four differ so that a swapped side shows up in the
  // positions or the preferred size.
  g->padding = {10, 20, 30, 40};
  g->spacing = 5;
  RectTransform* kids[3];
  float heights[3] = {50, 70, 90};
  for (int i = 0; i < 3; ++i) {
    kids[i] = CreateUiNode("Kid" + std::to_string(i), col)->GetComponent<RectTransform>();
    kids[i]->SetSizeDelta({100 + 10.0f * i, heights[i]});
  }
  // Groups place their children during this update, so it has to run after children or settings
  // change and before the rectangles are read.
  UiLayout::Update();
  // Top-left alignment: x from the left padding, stacked from the top padding.
  float top = 250 - 30;
  // The tops come out at 220, 165 and 90: each step down is the height of the child just passed
  // plus the spacing of 5. The children keep their own widths, since the group does not control
  // sizes yet.
  for (int i = 0; i < 3; ++i) {
    UiRect r = kids[i]->CanvasRect();
    EXPECT_NEAR(r.x, -150 + 10, 0.01f) << i;
    EXPECT_NEAR(r.yMax(), top, 0.01f) << i;
    EXPECT_NEAR(r.width, 100 + 10.0f * i, 0.01f) << i;
    top -= heights[i] + 5;
  }
  // Along the stack the preferred size adds up padding, heights and two gaps, 290 in all. Across
  // it, the widest child counts: 10 + 120 + 20 = 150.
  EXPECT_NEAR(g->preferredSize().y, 30 + 50 + 70 + 90 + 10 + 40, 0.01f);
  EXPECT_NEAR(g->preferredSize().x, 10 + 120 + 20, 0.01f);

  // Controlled and expanded: full inner width, the spare height shared out over the preferred
  // heights.
  for (int i = 0; i < 3; ++i) kids[i]->node()->AddComponent<LayoutElement>()->preferredHeight = heights[i];
  g->controlChildWidth = g->controlChildHeight = true;
  g->childForceExpandWidth = g->childForceExpandHeight = true;
  UiLayout::Update();
  // The room for children is 420 after padding and two gaps. They prefer 210 together, so each
  // gets a further 70 and the heights become 120, 140 and 160.
  float inner = 500 - 30 - 40 - 10;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(kids[i]->rect().width, 300 - 30, 0.01f) << i;
    EXPECT_NEAR(kids[i]->rect().height, heights[i] + (inner - 210) / 3, 0.01f) << i;
  }
  // An inactive child leaves no gap.
  kids[1]->node()->SetActive(false);
  UiLayout::Update();
  EXPECT_NEAR(kids[2]->CanvasRect().y, -250 + 40, 0.01f);
}

TEST_F(UiLayoutTest, HorizontalGroupAlignsTheRowInsideItsRectangle) {
  Node* row = Box("Row", {0, 0}, {600, 100});
  auto* g = row->AddComponent<HorizontalLayoutGroup>();
  g->spacing = 20;
  g->childAlignment = TextAnchor::MiddleCenter;
  auto* a = CreateUiNode("A", row)->GetComponent<RectTransform>();
  a->SetSizeDelta({100, 40});
  auto* b = CreateUiNode("B", row)->GetComponent<RectTransform>();
  b->SetSizeDelta({200, 80});
  // Placement has to allow for the pivot: B must fill the same area as with a centred pivot,
  // though its pivot point now sits at its lower right corner, (160, -40).
  b->SetPivot({1, 0});  // pivots stay the children's own
  UiLayout::Update();
  // Row of 320 centred in 600: starts at -160.
  ExpectRect(a->CanvasRect(), {-160, -20, 100, 40}, "A");
  // B starts after A's right edge at -60 plus the spacing of 20. Each child is centred vertically
  // by its own height, so B covers -40..40 and A -20..20.
  ExpectRect(b->CanvasRect(), {-40, -40, 200, 80}, "B");
  EXPECT_EQ(b->pivot(), Vec2(1, 0));
}

TEST_F(UiLayoutTest, GridFillsRowsFromTheTopLeft) {
  Node* grid = Box("Grid", {0, 0}, {500, 400});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->padding = Padding::All(5);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(CreateUiNode("Cell" + std::to_string(i), grid)->GetComponent<RectTransform>());

  // With two fixed rows the column count is 7 / 2 rounded up, 4, the same as the flexible case
  // gets from the width. The fixed count of 3 in between makes the cells move away and back.
  struct Case {
    GridLayoutGroup::Constraint constraint;
    int count;
    int columns;
  } cases[] = {
      {GridLayoutGroup::Constraint::Flexible, 0, 4},  // (490 + 10) / 110 = 4 fit
      {GridLayoutGroup::Constraint::FixedColumnCount, 3, 3},
      {GridLayoutGroup::Constraint::FixedRowCount, 2, 4},
  };
  for (const Case& c : cases) {
    g->constraint = c.constraint;
    g->constraintCount = c.count;
    UiLayout::Update();
    ASSERT_EQ(g->Columns(), c.columns);
    for (int i = 0; i < 7; ++i) {
      // Cells run along the rows in all three modes, including the one that fixes the row count.
      // With 4 columns, cell 5 is in column 1 of row 1, at x = -135 with its top at 125.
      int col = i % c.columns, row = i / c.columns;
      UiRect r = cells[i]->CanvasRect();
      EXPECT_NEAR(r.x, -250 + 5 + col * 110, 0.01f) << "cell " << i << " of " << c.columns << " columns";
      EXPECT_NEAR(r.yMax(), 200 - 5 - row * 70, 0.01f) << "cell " << i;
      EXPECT_NEAR(r.width, 100, 0.01f);
    }
  }
  // These figures hold for the last case of the loop, 4 columns by 2 rows, giving 440x130;
  // reordering the cases could change them.
  EXPECT_NEAR(g->preferredSize().x, 10 + 4 * 100 + 3 * 10, 0.01f);
  EXPECT_NEAR(g->preferredSize().y, 10 + 2 * 50 + 20, 0.01f);
}

TEST_F(UiLayoutTest, SizeFitterGrowsAListWithItsContent) {
  Node* list = Box("List", {0, 0}, {300, 10});
  auto* rt = list->GetComponent<RectTransform>();
  rt->Pin({0.5f, 1}, {0, 0}, {300, 10});  // grows down from the top
  auto* g = list->AddComponent<VerticalLayoutGroup>();
  g->spacing = 10;
  g->padding = Padding::All(8);
  auto* fit = list->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  // Rows add up over the passes, and one update must both measure the group and resize the list.
  // The heights are 76, 146, 216 and 286: padding of 16, 60 a row and 10 between rows. The pivot
  // on the top edge keeps that edge at 540.
  for (int n = 1; n <= 4; ++n) {
    CreateUiNode("Row", list)->GetComponent<RectTransform>()->SetSizeDelta({200, 60});
    UiLayout::Update();
    EXPECT_NEAR(rt->rect().height, 16 + n * 60 + (n - 1) * 10, 0.01f) << n << " rows";
    EXPECT_NEAR(rt->CanvasRect().yMax(), 540, 0.01f);
  }
  EXPECT_NEAR(rt->rect().width, 300, 0.01f);  // not fitted horizontally
}

}  // namespace
}  // namespace hr
