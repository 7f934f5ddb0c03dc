/*
 * Sizes and places the children of layout groups and fits nodes to their content. Enabled groups
 * and fitters put themselves in two lists, from which UiLayout::Update builds its work list. It
 * goes from the deepest nodes up to find preferred sizes and apply fitters, then from the top down
 * to place children, and repeats while rectangles still change, up to three times. Parents read
 * the size a child group stored earlier, so the upward order matters.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace hr {

namespace {

// Holds plain pointers without owning them, so a group must leave the list before it dies.
std::vector<LayoutGroup*>& Groups() {
  static std::vector<LayoutGroup*> v;
  return v;
}
std::vector<ContentSizeFitter*>& Fitters() {
  static std::vector<ContentSizeFitter*> v;
  return v;
}

int Depth(const Node* n) {
  int d = 0;
  for (; n; n = n->parent()) ++d;
  return d;
}

// Axis 0 is x and 1 is y; with the axis as a number, rows and columns share the same code.
float Axis2(Vec2 v, int i) { return i == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int i, float f) { (i == 0 ? v.x : v.y) = f; }

// 0 start, 0.5 middle, 1 end along an axis (x: left→right, y: top→bottom).
float AlignAlong(TextAnchor a, int axis) {
  // Relies on TextAnchor listing its values row by row, three to a row from the top left: value 5
  // is column 2 and row 1, giving 1 across and 0.5 down.
  int k = axis == 0 ? static_cast<int>(a) % 3 : static_cast<int>(a) / 3;
  return k * 0.5f;
}

}  // namespace

Vec2 LayoutPreferredSize(const RectTransform* rt) { return LayoutPreferredSize(rt, {rt->rect().size()}); }

// An enabled group wins over a text, and a LayoutElement then overrides each axis it sets to zero
// or more. A text of 80×30 with preferredWidth 200 and a negative preferredHeight gives 200×30.
// Other graphics are not asked, so an image without a LayoutElement gets the fallback.
Vec2 LayoutPreferredSize(const RectTransform* rt, Vec2 fallback) {
  Vec2 pref = fallback;
  if (auto* g = rt->GetComponent<LayoutGroup>(); g && g->IsEnabled()) pref = g->preferredSize();
  else if (auto* t = rt->GetComponent<Text>(); t && t->IsEnabled()) pref = t->PreferredSize();
  if (auto* e = rt->GetComponent<LayoutElement>(); e && e->IsEnabled()) {
    if (e->preferredWidth >= 0) pref.x = e->preferredWidth;
    if (e->preferredHeight >= 0) pref.y = e->preferredHeight;
  }
  return pref;
}

// --- groups ----------------------------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto& ch : node()->Children()) {
    if (!ch->IsActiveSelf() || ch->IsMarkedForDestroy()) continue;
    auto* rt = ch->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = ch->GetComponent<LayoutElement>(); e && e->IsEnabled() && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

void LayoutGroup::OnEnable() {
  EnsureRect(node());
  // Enabling again must not add a second entry, as erasing is skipped once registered_ is false.
  if (!registered_) {
    Groups().push_back(this);
    registered_ = true;
  }
  RectTransform::MarkLayoutChanged();
}

void LayoutGroup::OnDisable() {
  if (registered_) {
    std::erase(Groups(), this);
    registered_ = false;
  }
}

LayoutGroup::~LayoutGroup() {
  // Covers a group destroyed while still registered, which would leave a dangling pointer in the
  // list.
  if (registered_) std::erase(Groups(), this);
}

void LayoutGroup::Place(RectTransform* child, Vec2 topLeft, Vec2 size) {
  Vec2 p = child->pivot();
  child->SetAnchors({0, 1}, {0, 1});
  child->SetSizeDelta(size);
  // topLeft runs down from the parent's top-left corner, while the anchored position is that of
  // the pivot with y up. A 100×40 child at (10, 20) with a centred pivot gets (60, -40).
  child->SetAnchoredPosition({topLeft.x + size.x * p.x, -topLeft.y - size.y * (1 - p.y)});
}

void HorizontalOrVerticalLayoutGroup::CalculatePreferred() {
  // m is the axis the children follow and c the one across it.
  int m = vertical_ ? 1 : 0, c = 1 - m;
  bool controls[2] = {controlChildWidth, controlChildHeight};
  float main = 0, cross = 0;
  auto kids = LayoutChildren();
  for (RectTransform* k : kids) {
    Vec2 pref = LayoutPreferredSize(k);
    Vec2 cur = k->rect().size();
    main += Axis2(controls[m] ? pref : cur, m);
    cross = std::max(cross, Axis2(controls[c] ? pref : cur, c));
  }
  // Gaps lie between children, not around them: widths 50, 30 and 20 with spacing 10 and padding 5
  // on each side add up to 100 + 20 + 10 = 130.
  if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
  Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
  Vec2 out;
  SetAxis(out, m, main + Axis2(pad, m));
  SetAxis(out, c, cross + Axis2(pad, c));
  preferred_ = out;
}

void HorizontalOrVerticalLayoutGroup::Apply() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  int m = vertical_ ? 1 : 0, c = 1 - m;
  bool controls[2] = {controlChildWidth, controlChildHeight};
  bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  UiRect r = rt->rect();
  Vec2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};

  std::vector<Vec2> sizes;
  sizes.reserve(kids.size());
  for (RectTransform* k : kids) {
    Vec2 size = k->rect().size();
    // The cross size first: a wrapped text's preferred height depends on its width.
    if (controls[c]) {
      float want = expand[c] ? Axis2(inner, c) : Axis2(LayoutPreferredSize(k), c);
      SetAxis(size, c, want);
      // With both anchors at one point, sizeDelta is the size itself, so the width written below
      // is the width the text wraps to.
      k->SetAnchors({0, 1}, {0, 1});
      Vec2 sd = k->sizeDelta();
      SetAxis(sd, c, want);
      k->SetSizeDelta(sd);
    }
    // Along the main axis a child with no preference of its own gets nothing but its share of
    // the spare room when the group expands children (its current size would feed back).
    if (controls[m]) {
      Vec2 fallback = size;
      if (expand[m]) SetAxis(fallback, m, 0);
      SetAxis(size, m, Axis2(LayoutPreferredSize(k, fallback), m));
    }
    sizes.push_back(size);
  }
  float total = spacing * static_cast<float>(kids.size() - 1);
  for (Vec2 s : sizes) total += Axis2(s, m);
  // Spare room is shared equally on top of the preferred sizes: 240 used of 300 gives three
  // children 20 more each. Children that need more than the inner size are not shrunk.
  if (controls[m] && expand[m] && total < Axis2(inner, m)) {
    float extra = (Axis2(inner, m) - total) / static_cast<float>(kids.size());
    for (Vec2& s : sizes) SetAxis(s, m, Axis2(s, m) + extra);
    total = Axis2(inner, m);
  }
  Vec2 start{padding.left, padding.top};
  // When the children overflow, the difference is negative: a total of 240 in 200 with middle
  // alignment starts 20 before the padding and sticks out equally at both ends.
  float pos = Axis2(start, m) + (Axis2(inner, m) - total) * AlignAlong(childAlignment, m);
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 tl;
    SetAxis(tl, m, pos);
    SetAxis(tl, c, Axis2(start, c) + (Axis2(inner, c) - Axis2(sizes[i], c)) * AlignAlong(childAlignment, c));
    Place(kids[i], tl, sizes[i]);
    pos += Axis2(sizes[i], m) + spacing;
  }
}

int GridLayoutGroup::Columns() const {
  int n = static_cast<int>(LayoutChildren().size());
  int count = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount: return count;
    // Rounds up so that every child has a cell: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
    case Constraint::FixedRowCount: return std::max(1, (n + count - 1) / count);
    case Constraint::Flexible: break;
  }
  auto* rt = GetComponent<RectTransform>();
  float inner = rt ? rt->rect().width - padding.left - padding.right : 0;
  float step = cellSize.x + spacing.x;
  // The last column needs no gap after it, so one spacing is added to the room: 320 wide with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addition keeps float rounding from
  // losing a column that fits exactly.
  int cols = step > 0 ? static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)) : 1;
  // Callers divide by this, so it must not be zero even when no cell fits.
  return std::max(1, cols);
}

int GridLayoutGroup::Rows() const {
  int n = static_cast<int>(LayoutChildren().size());
  if (constraint == Constraint::FixedRowCount) return std::max(1, constraintCount);
  int cols = Columns();
  return std::max(1, (n + cols - 1) / cols);
}

void GridLayoutGroup::CalculatePreferred() {
  int n = static_cast<int>(LayoutChildren().size());
  int cols = Columns(), rows = Rows();
  // Columns left empty by too few children do not widen the grid.
  if (n > 0) cols = std::min(cols, std::max(1, n));
  preferred_ = {padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
                padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::Apply() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  auto kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols = Columns();
  int rows = (n + cols - 1) / cols;
  // The block keeps its fixed height even if the children fill fewer rows: 4 children in 3 fixed
  // rows get 2 columns and leave the last row empty, which still counts for alignment.
  if (constraint == Constraint::FixedRowCount) rows = std::max(1, constraintCount);
  int usedCols = std::min(cols, n);
  UiRect r = rt->rect();
  Vec2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
  Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  Vec2 origin{padding.left + (inner.x - block.x) * AlignAlong(childAlignment, 0),
              padding.top + (inner.y - block.y) * AlignAlong(childAlignment, 1)};
  bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int col = i % cols, row = i / cols;
    // Mirrors within the used columns, so with three of them the first child lands in column 2 and
    // a short last row sits against the right side.
    if (fromRight) col = usedCols - 1 - col;
    if (fromBottom) row = rows - 1 - row;
    Vec2 tl{origin.x + col * (cellSize.x + spacing.x), origin.y + row * (cellSize.y + spacing.y)};
    Place(kids[i], tl, cellSize);
  }
}

// --- fitter ----------------------------------------------------------------------------------

void ContentSizeFitter::Apply() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 pref{-1, -1};
  if (auto* g = GetComponent<LayoutGroup>(); g && g->IsEnabled()) {
    // Calculated afresh, so the fit uses the children's sizes as they are now.
    g->CalculatePreferred();
    pref = g->preferredSize();
  } else if (auto* t = GetComponent<Text>(); t && t->IsEnabled()) {
    pref = t->PreferredSize();
  }
  // With neither a group nor a text, pref stays negative and the size is left alone.
  if (horizontalFit == Fit::PreferredSize && pref.x >= 0) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, pref.x);
  if (verticalFit == Fit::PreferredSize && pref.y >= 0) rt->SetSizeWithCurrentAnchors(Axis::Vertical, pref.y);
}

void ContentSizeFitter::OnEnable() {
  EnsureRect(node());
  if (!registered_) {
    Fitters().push_back(this);
    registered_ = true;
  }
  RectTransform::MarkLayoutChanged();
}

void ContentSizeFitter::OnDisable() {
  if (registered_) {
    std::erase(Fitters(), this);
    registered_ = false;
  }
}

ContentSizeFitter::~ContentSizeFitter() {
  if (registered_) std::erase(Fitters(), this);
}

// --- the pass --------------------------------------------------------------------------------

void UiLayout::Update() {
  if (Groups().empty() && Fitters().empty()) return;
  struct Item {
    int depth;
    LayoutGroup* group;
    ContentSizeFitter* fitter;
  };
  std::vector<Item> items;
  for (LayoutGroup* g : Groups())
    if (g->IsActiveAndEnabled() && !g->IsMarkedForDestroy()) items.push_back({Depth(g->node()), g, nullptr});
  for (ContentSizeFitter* f : Fitters())
    if (f->IsActiveAndEnabled() && !f->IsMarkedForDestroy()) items.push_back({Depth(f->node()), nullptr, f});
  // Deepest first; on one node the group's preferred size before the fitter uses it.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    // Both entries of one node have the same depth; the group sorts first here.
    return (a.group != nullptr) > (b.group != nullptr);
  });
  // Placing children can change a width and with it a text's wrapped height, which the parents see
  // on the next pass. The limit stops layouts that never settle.
  for (int pass = 0; pass < 3; ++pass) {
    uint64_t before = RectTransform::LayoutVersion();
    for (Item& it : items) {
      if (it.group) it.group->CalculatePreferred();
      else it.fitter->Apply();
    }
    // Top down, because a group must have its own final size from its parent before it divides it
    // among its children.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (it->group) it->group->Apply();
    // No rectangle changed during this pass, so another would give the same result.
    if (RectTransform::LayoutVersion() == before) break;
  }
}

}  // namespace hr
