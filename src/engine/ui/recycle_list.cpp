/*
 * Shows a long list with a small pool of cells, bound to the items that overlap the viewport of
 * the ScrollRect on the same node. SetCellData stores the items, parks the pool and subscribes to
 * the scroll events through Hook. From then on scroll notifications and LateUpdate run
 * UpdateCells, which sizes the content, gets the index span from VisibleRange, parks cells outside
 * it and binds parked or new ones to the gaps. Positions come from the item count and cell size,
 * not from the cells, so items without a cell have known offsets too. Offsets grow down or right
 * from the content's start while canvas y grows up, hence the opposite signs on the two axes.
 */
#include "engine/ui/recycle_list.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/tween.h"

namespace hr {

void RecycleList::SetCellTemplate(std::string path) {
  // The lambda keeps its own copy of the path, because it runs later, when UpdateCells finds no
  // parked cell. A null result ends the binding for that pass, and the next pass tries again.
  factory_ = [path](Node* parent) -> RecycleCell* {
    Node* n = NodeTemplate::Instantiate(path, parent);
    if (!n) return nullptr;
    auto* cell = n->GetComponent<RecycleCell>();
    if (!cell) {
      Log::Error("list cell template " + path + " has no RecycleCell on its top node");
      // The factory is retried on later passes, so a rejected node left in place would pile up
      // under the content.
      Node::Destroy(n);
    }
    return cell;
  };
}

ScrollRect* RecycleList::scrollRect() const { return GetComponent<ScrollRect>(); }

int RecycleList::Lines() const {
  int per = std::max(1, cellsPerLine);
  // Rounds up so a partly filled last line counts: 7 items at 3 per line give (7 + 2) / 3 = 3. No
  // items give 0, which callers treat as an empty list.
  return (static_cast<int>(items_.size()) + per - 1) / per;
}

float RecycleList::Stride() const {
  return (direction == ListDirection::Vertical ? cellSize.y : cellSize.x) + spacing;
}

float RecycleList::ContentExtent() const {
  bool v = direction == ListDirection::Vertical;
  float pad = v ? padding.top + padding.bottom : padding.left + padding.right;
  int lines = Lines();
  if (lines == 0) return pad;
  float cell = v ? cellSize.y : cellSize.x;
  // Spacing lies between lines, not after the last: 3 lines of 120 with spacing 10 take 360 + 20 =
  // 380 plus padding.
  return pad + lines * cell + (lines - 1) * spacing;
}

float RecycleList::ItemOffset(int index) const {
  float start = direction == ListDirection::Vertical ? padding.top : padding.left;
  int line = std::max(0, index) / std::max(1, cellsPerLine);
  return start + line * Stride();
}

float RecycleList::ViewLength() const {
  ScrollRect* s = scrollRect();
  if (!s) return 0;
  UiRect v = s->ViewBounds();
  return direction == ListDirection::Vertical ? v.height : v.width;
}

float RecycleList::ScrollOffset() const {
  ScrollRect* s = scrollRect();
  if (!s || !s->content.Get()) return 0;
  UiRect v = s->ViewBounds(), c = s->ContentBounds();
  // Positive once scrolled in, negative while the content is pulled past its start. With the
  // view's top at 0 and the content's top at 300, the vertical offset is 300.
  return direction == ListDirection::Vertical ? c.yMax() - v.yMax() : v.xMin() - c.xMin();
}

// Runs on every UpdateCells pass, so it keeps the position along the scroll axis and sets just the
// size there. With pivot and anchors at the start edge, a new extent grows the far end and the
// items in view stay put.
void RecycleList::SetupContent() {
  ScrollRect* s = scrollRect();
  RectTransform* c = s ? s->content.Get() : nullptr;
  if (!c) return;
  float extent = ContentExtent();
  if (direction == ListDirection::Vertical) {
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0, 1});
    c->SetSizeDelta({0, extent});
    c->SetAnchoredPosition({0, c->anchoredPosition().y});
  } else {
    c->SetAnchors({0, 0}, {0, 1});
    c->SetPivot({0, 1});
    c->SetSizeDelta({extent, 0});
    c->SetAnchoredPosition({c->anchoredPosition().x, 0});
  }
}

std::pair<int, int> RecycleList::VisibleRange() const {
  int lines = Lines();
  float stride = Stride();
  // A stride of zero or less has no usable line positions, and the divisions below need a positive
  // one.
  if (lines == 0 || stride <= 0) return {-1, -1};
  bool v = direction == ListDirection::Vertical;
  float start = v ? padding.top : padding.left;
  float cell = v ? cellSize.y : cellSize.x;
  float o = ScrollOffset(), len = ViewLength();
  auto lineStart = [&](int l) { return start + l * stride; };
  int first = std::max(0, static_cast<int>(std::floor((o - start) / stride)));
  while (first < lines && lineStart(first) + cell <= o) ++first;
  int last = std::min(lines - 1, static_cast<int>(std::floor((o + len - start) / stride)));
  while (last >= 0 && lineStart(last) >= o + len) --last;
  if (first > last || first >= lines) return {-1, -1};
  int per = std::max(1, cellsPerLine);
  int a = first * per;
  // The last line may be short: 7 items at 3 per line would end at index 8, and the clamp makes it
  // 6.
  int b = std::min(static_cast<int>(items_.size()) - 1, (last + 1) * per - 1);
  return {a, b};
}

void RecycleList::Place(RecycleCell* cell, int index) {
  ScrollRect* s = scrollRect();
  RectTransform* content = s ? s->content.Get() : nullptr;
  auto* rt = EnsureRect(cell->node());
  if (!content) return;
  int per = std::max(1, cellsPerLine);
  int col = index % per;
  UiRect cr = content->rect();
  Vec2 size = cellSize;
  Vec2 topLeft;
  if (direction == ListDirection::Vertical) {
    // Shares what padding and gaps leave: width 340, padding 10 on both sides, 3 per line and
    // spacing 10 give (340 - 20 - 20) / 3 = 100.
    if (size.x <= 0) size.x = (cr.width - padding.left - padding.right - (per - 1) * spacing) / per;
    topLeft = {padding.left + col * (size.x + spacing), ItemOffset(index)};
  } else {
    if (size.y <= 0) size.y = (cr.height - padding.top - padding.bottom - (per - 1) * spacing) / per;
    topLeft = {ItemOffset(index), padding.top + col * (size.y + spacing)};
  }
  Vec2 p = rt->pivot();
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetSizeDelta(size);
  // Turns the top-left corner into the pivot's position, with y negated because it grows up. A 100
  // x 120 cell at (110, 130) with a centred pivot goes to (160, -190).
  rt->SetAnchoredPosition({topLeft.x + size.x * p.x, -topLeft.y - size.y * (1 - p.y)});
}

void RecycleList::UpdateCells() {
  // UpdateContent or a factory may call back into the list while the loops below walk cells_. Such
  // a nested call is dropped, and the next LateUpdate picks up what it would have done.
  if (updating_) return;
  ScrollRect* s = scrollRect();
  RectTransform* content = s ? s->content.Get() : nullptr;
  if (!content) return;
  updating_ = true;
  SetupContent();
  // Must come before the loops, which use the references without a null check.
  std::erase_if(cells_, [](const Ref<RecycleCell>& c) { return !c.IsAlive(); });
  auto [a, b] = VisibleRange();
  int n = static_cast<int>(items_.size());
  // Park the cells that left the view.
  for (auto& ref : cells_) {
    RecycleCell* c = ref.Get();
    // Parking comes before binding so these cells can be reused in this same pass. With nothing in
    // view the range is (-1, -1), and every bound cell counts as past b.
    if (c->index_ >= 0 && (c->index_ < a || c->index_ > b || c->index_ >= n)) {
      c->index_ = -1;
      c->node()->SetActive(false);
    }
  }
  if (a >= 0) {
    std::vector<char> bound(static_cast<size_t>(b - a + 1), 0);
    // Marks the items that already have a cell, so those keep it without another UpdateContent.
    for (auto& ref : cells_)
      if (int i = ref->index_; i >= a && i <= b) bound[i - a] = 1;
    for (int i = a; i <= b; ++i) {
      if (bound[i - a]) continue;
      RecycleCell* cell = nullptr;
      for (auto& ref : cells_)
        if (ref->index_ < 0) {
          cell = ref.Get();
          break;
        }
      if (!cell) {
        if (!factory_) {
          Log::Error("RecycleList on \"" + node()->name() + "\" has no cell factory");
          // Leaves the loop rather than the function, so that updating_ is still cleared at the
          // end.
          break;
        }
        cell = factory_(content->node());
        if (!cell) break;
        if (cell->node()->parent() != content->node()) cell->node()->SetParent(content->node(), false);
        cells_.emplace_back(cell);
      }
      // Set before UpdateContent so the cell can read its own index() there.
      cell->index_ = i;
      Place(cell, i);
      cell->node()->SetActive(true);
      if (items_[i]) cell->UpdateContent(*items_[i]);
    }
  }
  updating_ = false;
}

void RecycleList::SetCellData(std::vector<ScrollItemPtr> items) {
  items_ = std::move(items);
  for (auto& ref : cells_)
    if (RecycleCell* c = ref.Get()) {
      // Parks the whole pool even where an index stays in view, since the same index may now hold
      // another item and a bound cell would not get UpdateContent.
      c->index_ = -1;
      c->node()->SetActive(false);
    }
  Hook();
  // The content needs its new size before the offset is measured and clamped below.
  SetupContent();
  // Keep the position, inside the new extent.
  if (ScrollRect* s = scrollRect(); s && s->content.Get()) {
    float maxOffset = std::max(0.0f, ContentExtent() - ViewLength());
    float o = ScrollOffset();
    float clamped = std::clamp(o, 0.0f, maxOffset);
    if (clamped != o) {
      Vec2 p = s->content->anchoredPosition();
      // Raising the content increases the vertical offset, while the horizontal one grows as the
      // content moves left. With extent 380, view 300 and offset 500, the limit is 80 and y
      // changes by -420.
      if (direction == ListDirection::Vertical) p.y += clamped - o;
      else p.x -= clamped - o;
      s->content->SetAnchoredPosition(p);
      s->StopMovement();
    }
  }
  UpdateCells();
}

void RecycleList::ScrollToIndex(int index, float duration) {
  ScrollRect* s = scrollRect();
  if (!s || !s->content.Get()) return;
  s->StopMovement();
  // Tweens are keyed by this list, so a new request replaces a running one instead of competing
  // with it. The key has to match the one given to SetTarget below.
  Tweens::Kill(static_cast<const Object*>(this));
  float maxOffset = std::max(0.0f, ContentExtent() - ViewLength());
  int last = std::max(0, static_cast<int>(items_.size()) - 1);
  index = std::clamp(index, 0, last);
  // The first item shows the padding above it too.
  float target = std::clamp(index == 0 ? 0.0f : ItemOffset(index), 0.0f, maxOffset);
  float o = ScrollOffset();
  RectTransform* c = s->content.Get();
  Vec2 p = c->anchoredPosition();
  if (direction == ListDirection::Vertical) p.y += target - o;
  else p.x -= target - o;
  if (duration <= 0) {
    c->SetAnchoredPosition(p);
    // Binds at once, so CellFor can find the target's cell as soon as the call returns.
    UpdateCells();
    return;
  }
  Tweens::To<Vec2>([c] { return c->anchoredPosition(); }, [c](Vec2 v) { c->SetAnchoredPosition(v); }, p, duration)
      ->SetUpdate(true)
      ->SetTarget(static_cast<const Object*>(this));
}

int RecycleList::NearestIndex() const {
  int lines = Lines();
  if (lines == 0) return -1;
  float start = direction == ListDirection::Vertical ? padding.top : padding.left;
  float stride = Stride();
  int line = stride > 0 ? static_cast<int>(std::lround((ScrollOffset() - start) / stride)) : 0;
  line = std::clamp(line, 0, lines - 1);
  return line * std::max(1, cellsPerLine);
}

void RecycleList::Refresh() {
  for (auto& ref : cells_)
    if (RecycleCell* c = ref.Get(); c && c->index_ >= 0 && c->index_ < static_cast<int>(items_.size()) && items_[c->index_])
      c->UpdateContent(*items_[c->index_]);
}

void RecycleList::RefreshIndex(int index) {
  // CellFor answers null for an index out of range, so it has to be tested before items_ is read.
  if (RecycleCell* c = CellFor(index); c && items_[index]) c->UpdateContent(*items_[index]);
}

std::vector<RecycleCell*> RecycleList::ActiveCells() const {
  std::vector<RecycleCell*> out;
  for (auto& ref : cells_)
    if (RecycleCell* c = ref.Get(); c && c->index_ >= 0) out.push_back(c);
  // The pool is in creation order, which stops matching item order once cells are reused.
  std::sort(out.begin(), out.end(), [](RecycleCell* a, RecycleCell* b) { return a->index_ < b->index_; });
  return out;
}

RecycleCell* RecycleList::CellFor(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  for (auto& ref : cells_)
    if (RecycleCell* c = ref.Get(); c && c->index_ == index) return c;
  return nullptr;
}

void RecycleList::Hook() {
  ScrollRect* s = scrollRect();
  // Makes repeated calls harmless to the subscriptions: OnEnable and SetCellData both come here,
  // and a second Add would run the handlers twice.
  if (hooked_.Get() == s) return;
  if (ScrollRect* old = hooked_.Get()) {
    old->onValueChanged.Remove(onScroll_);
    old->onBeginDrag.Remove(onBegin_);
    old->onEndDrag.Remove(onEnd_);
  }
  hooked_ = s;
  if (!s) return;
  onScroll_ = Delegate<Vec2>([this](Vec2) { UpdateCells(); });
  onBegin_ = Delegate<>([this] { onBeginDrag.Invoke(); });
  onEnd_ = Delegate<>([this] { onEndDrag.Invoke(); });
  s->onValueChanged.Add(onScroll_);
  s->onBeginDrag.Add(onBegin_);
  s->onEndDrag.Add(onEnd_);
}

void RecycleList::Start() { UpdateCells(); }

void RecycleList::OnEnable() { Hook(); }

void RecycleList::OnDisable() {
  if (ScrollRect* old = hooked_.Get()) {
    old->onValueChanged.Remove(onScroll_);
    old->onBeginDrag.Remove(onBegin_);
    old->onEndDrag.Remove(onEnd_);
  }
  // Forgetting the ScrollRect lets Hook subscribe again on the next OnEnable instead of returning
  // early.
  hooked_.Reset();
}

// Covers changes that raise no scroll event, such as a factory set after the items.
void RecycleList::LateUpdate() { UpdateCells(); }

}  // namespace hr
