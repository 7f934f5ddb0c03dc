// The recycling list: few cells for many items, every bound cell showing its own item in the
// right place wherever the list is scrolled, and content updates only for newly bound cells.
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/recycle_list.h"
#include "engine/ui/ui_kit.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

// Build gives each item its own index as its number, so a cell shows the right item exactly when
// its shown value equals its index().
struct Numbered : ScrollItemData {
  explicit Numbered(int n) : number(n) {}
  int number;
};

// The cell records what it was last given and how often. The static_cast relies on the lists in
// these tests holding nothing but Numbered items.
class NumberCell : public RecycleCell {
 public:
  // -1 matches no item, so a cell that was never bound cannot pass for one showing item 0.
  int shown = -1;
  int updates = 0;
  void UpdateContent(ScrollItemData& item) override {
    shown = static_cast<Numbered&>(item).number;
    ++updates;
  }
};

struct ListCase {
  const char* name;
  ListDirection direction;
  int perLine;
  Vec2 cell;
};

class UiRecycleTest : public UiFixture, public ::testing::WithParamInterface<ListCase> {
 protected:
  // The layout settings and the cell factory are in place before the data is set, and one frame
  // then runs, so callers find cells already bound. The 600x500 view and the spacing of 20 are
  // repeated in View() and Stride(); change them together.
  void Build(int items) {
    const ListCase& c = GetParam();
    scroll = UiKit::MakeScrollView(canvasNode, "List", c.direction == ListDirection::Vertical);
    scroll->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {600, 500});
    list = scroll->node()->AddComponent<RecycleList>();
    list->direction = c.direction;
    list->cellsPerLine = c.perLine;
    list->cellSize = c.cell;
    list->spacing = 20;
    list->padding = {10, 10, 30, 30};
    // Counting calls here gives a figure independent of the list's own CellsCreated(), and the two
    // are compared later.
    list->SetCellFactory([this](Node* parent) {
      ++made;
      Node* n = CreateUiNode("Cell", parent);
      n->AddComponent<Image>();
      return n->AddComponent<NumberCell>();
    });
    std::vector<ScrollItemPtr> data;
    for (int i = 0; i < items; ++i) data.push_back(std::make_shared<Numbered>(i));
    list->SetCellData(std::move(data));
    engine->StepFrames(1);
  }
  bool Vertical() const { return GetParam().direction == ListDirection::Vertical; }
  float View() const { return Vertical() ? 500.0f : 600.0f; }
  // The distance from one line to the next: 120 for the vertical case, 140 for the horizontal one
  // and 110 for the grid.
  float Stride() const { return (Vertical() ? GetParam().cell.y : GetParam().cell.x) + 20; }
  // The most lines that can show at once, and so cells.
  int MostVisible() const {
    // The extra line covers a view that cuts through a line at both ends. The grid gives ceil(500
    // / 110) + 1 = 6 lines, so 18 cells.
    int lines = static_cast<int>(std::ceil(View() / Stride())) + 1;
    return lines * GetParam().perLine;
  }

  // Every cell bound to an item shows that item, sits where the item belongs and is in view;
  // every item in view has exactly one cell.
  void CheckCells(const char* where) {
    auto [a, b] = list->VisibleRange();
    // An empty list reports -1 as its first index; stopping here keeps the checks below from
    // running on no range.
    ASSERT_GE(a, 0) << where;
    std::map<int, int> seen;
    UiRect view = scroll->viewport->CanvasRect();
    for (RecycleCell* rc : list->ActiveCells()) {
      auto* cell = static_cast<NumberCell*>(rc);
      EXPECT_TRUE(cell->node()->IsActiveSelf()) << where;
      EXPECT_EQ(cell->shown, cell->index()) << where;
      EXPECT_GE(cell->index(), a) << where;
      EXPECT_LE(cell->index(), b) << where;
      ++seen[cell->index()];
      // Its place along the scroll axis, from the content's start.
      UiRect r = cell->GetComponent<RectTransform>()->CanvasRect();
      UiRect content = scroll->content->CanvasRect();
      // Vertical lists are measured down from the content's top edge, horizontal ones rightwards
      // from its left edge, so the result compares directly with ItemOffset.
      float along = Vertical() ? content.yMax() - r.yMax() : r.xMin() - content.xMin();
      EXPECT_NEAR(along, list->ItemOffset(cell->index()), 0.01f) << where << " item " << cell->index();
      // The comparisons are strict: a cell that merely touches the edge of the view does not count
      // as visible.
      bool overlaps = Vertical() ? (r.yMin() < view.yMax() && r.yMax() > view.yMin())
                                 : (r.xMin() < view.xMax() && r.xMax() > view.xMin());
      EXPECT_TRUE(overlaps) << where << " item " << cell->index();
    }
    // operator[] yields 0 for an item without a cell, so this catches gaps as well as items bound
    // twice.
    for (int i = a; i <= b; ++i) EXPECT_EQ(seen[i], 1) << where << " item " << i;
    // One cell beyond the visible maximum is tolerated as a spare.
    EXPECT_LE(list->CellsCreated(), MostVisible() + 1) << where;
  }

  ScrollRect* scroll = nullptr;
  RecycleList* list = nullptr;
  int made = 0;
};

TEST_P(UiRecycleTest, AThousandItemsUseAHandfulOfCells) {
  Build(1000);
  const ListCase& c = GetParam();
  // Division rounded up: the grid needs 334 lines for 1000 items, the last holding a single one.
  // Its extent is then 60 + 334 * 90 + 333 * 20 = 36780.
  int lines = (1000 + c.perLine - 1) / c.perLine;
  float cellMain = Vertical() ? c.cell.y : c.cell.x;
  float pad = Vertical() ? 60 : 20;
  EXPECT_NEAR(list->ContentExtent(), pad + lines * cellMain + (lines - 1) * 20, 0.01f);
  CheckCells("at the start");
  EXPECT_EQ(list->ActiveCells().front()->index(), 0);

  // Jump about, drag, and come back.
  struct Stop {
    const char* where;
    std::function<void()> go;
  } stops[] = {
      {"item 500", [&] { list->ScrollToIndex(500); }},
      {"a third", [&] { scroll->SetNormalizedPosition(Vertical() ? Vec2{0, 0.66f} : Vec2{0.33f, 0}); }},
      {"after a drag", [&] { Drag({0, 0}, Vertical() ? Vec2{0, 180} : Vec2{-180, 0}, 0.3f); }},
      {"the end", [&] { list->ScrollToIndex(999); }},
      {"item 3", [&] { list->ScrollToIndex(3); }},
      {"the start", [&] { list->ScrollToIndex(0); }},
  };
  for (auto& s : stops) {
    s.go();
    engine->StepFrames(2);
    CheckCells(s.where);
  }
  EXPECT_EQ(made, list->CellsCreated());
  EXPECT_EQ(list->ActiveCells().front()->index(), 0);

  // Item 999 reached at the end, the first visible item after ScrollToIndex(500) was 500.
  list->ScrollToIndex(500);
  // The range starts with a whole line. In the grid item 500 is third in its line, so the first
  // visible index is 500 - 2 = 498. No frame is stepped first: the jump must take effect at once.
  EXPECT_EQ(list->VisibleRange().first, 500 - 500 % c.perLine);
  list->ScrollToIndex(999);
  EXPECT_EQ(list->VisibleRange().second, 999);
}

TEST_P(UiRecycleTest, OnlyNewlyBoundCellsAreUpdated) {
  Build(1000);
  // Keyed by cell rather than by item, so that a cell reused for another item can be told from one
  // that kept its own.
  std::map<const NumberCell*, std::pair<int, int>> before;  // cell → (index, updates)
  for (RecycleCell* rc : list->ActiveCells()) {
    auto* c = static_cast<NumberCell*>(rc);
    before[c] = {c->index(), c->updates};
  }
  // One line on: the cells that kept their items are left alone.
  RectTransform* content = scroll->content.Get();
  Vec2 p = content->anchoredPosition();
  // Scrolling forward moves the content up in a vertical list and to the left in a horizontal one,
  // hence the opposite signs.
  if (Vertical()) p.y += Stride();
  else p.x -= Stride();
  content->SetAnchoredPosition(p);
  engine->StepFrames(1);
  int rebound = 0;
  for (RecycleCell* rc : list->ActiveCells()) {
    auto* c = static_cast<NumberCell*>(rc);
    auto it = before.find(c);
    if (it != before.end() && it->second.first == c->index()) {
      EXPECT_EQ(c->updates, it->second.second) << "item " << c->index();
    } else {
      // This counts reused cells and newly made ones alike. In the vertical case the view moves
      // from 0..500 to 120..620: item 4, at 510, comes in while item 0 still shows its last 10
      // units, so an additional cell is needed.
      ++rebound;
      EXPECT_EQ(c->shown, c->index());
    }
  }
  EXPECT_GT(rebound, 0);
  EXPECT_LE(rebound, 2 * GetParam().perLine);
  // Refresh updates every bound cell once more.
  int total = 0;
  // The counters are summed before and after, so the difference must equal the number of active
  // cells.
  for (RecycleCell* rc : list->ActiveCells()) total += static_cast<NumberCell*>(rc)->updates;
  list->Refresh();
  int after = 0;
  for (RecycleCell* rc : list->ActiveCells()) after += static_cast<NumberCell*>(rc)->updates;
  EXPECT_EQ(after, total + static_cast<int>(list->ActiveCells().size()));
}

TEST_P(UiRecycleTest, NewDataRebindsAndKeepsThePositionInside) {
  Build(1000);
  // Starting far down matters: three items fit into the view in all three layouts, so the old
  // scroll position lies well past the new content and has to be brought back for them to show.
  list->ScrollToIndex(900);
  std::vector<ScrollItemPtr> few;
  for (int i = 0; i < 3; ++i) few.push_back(std::make_shared<Numbered>(i));
  list->SetCellData(few);
  engine->StepFrames(1);
  auto cells = list->ActiveCells();
  // Fatal on purpose, since the loop below indexes the first three cells. It also expects them in
  // item order.
  ASSERT_EQ(static_cast<int>(cells.size()), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<NumberCell*>(cells[i])->shown, i);
  list->SetCellData({});
  engine->StepFrames(1);
  EXPECT_TRUE(list->ActiveCells().empty());
  EXPECT_EQ(list->VisibleRange().first, -1);
}

TEST_P(UiRecycleTest, DragsAreAnnouncedOnceAtEachEnd) {
  Build(100);
  int begins = 0, ends = 0, nearestAtEnd = -1;
  list->onBeginDrag.AddListener([&] { ++begins; });
  // The nearest item is read inside the listener, so the list must be able to answer while the end
  // of the drag is being announced; the initial -1 shows whether that happened.
  list->onEndDrag.AddListener([&] {
    ++ends;
    nearestAtEnd = list->NearestIndex();
  });
  Drag({0, 0}, Vertical() ? Vec2{0, 200} : Vec2{-200, 0}, 0.3f);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(nearestAtEnd, 0);
  // Snapping to the nearest item, as the game's lists do at the end of a drag.
  list->ScrollToIndex(nearestAtEnd, 0.2f);
  // The run lasts twice the 0.2 s scroll, so the content has settled before it is measured.
  engine->RunFor(0.4);
  // The distance scrolled is +y for vertical lists and -x for horizontal ones. It must equal the
  // item's offset to within half a unit, which puts the item's leading edge at the start of the
  // view.
  EXPECT_NEAR(std::fabs(list->ItemOffset(nearestAtEnd) -
                        (Vertical() ? scroll->content->anchoredPosition().y : -scroll->content->anchoredPosition().x)),
              0, 0.5f);
}

// The grid's three items per line do not divide 1000, which exercises the partly filled last line.
// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Lists, UiRecycleTest,
                         ::testing::Values(ListCase{"Vertical", ListDirection::Vertical, 1, {0, 100}},
                                           ListCase{"Horizontal", ListDirection::Horizontal, 1, {120, 0}},
                                           ListCase{"Grid", ListDirection::Vertical, 3, {180, 90}}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hr
