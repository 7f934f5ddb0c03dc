/*
 * Turns item indexes into normalized scroll positions and back. FocusPosition maps an index to a
 * position, SetScrollviewPos jumps or tweens there, and SnapIndex reverses the mapping when a drag
 * ends. One scrollTween_ is shared by every animated move, and a new move or a drag kills it
 * first.
 */
#include "ui/scrollview_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"
#include "engine/ui/scroll_view.h"

namespace hayride {

void MyScrollviewController::Awake() {
  onBeginDrag.AddListener([this] { OnListBeginDrag(); });
  onEndDrag.AddListener([this] { OnListEndDrag(); });
}

void MyScrollviewController::SetCellData(const std::vector<std::shared_ptr<AbsUIScrollviewData>>& items) {
  // A vector of derived pointers does not convert to one of base pointers, so the elements are
  // copied across; the items themselves stay shared.
  std::vector<hr::ScrollItemPtr> data(items.begin(), items.end());
  hr::RecycleList::SetCellData(std::move(data));
}

hr::Vec2 MyScrollviewController::NormalizedPosition() const {
  hr::ScrollRect* s = scrollRect();
  return s ? s->normalizedPosition() : hr::Vec2{};
}

void MyScrollviewController::SetScrollviewPos(float x, float y, bool tween) {
  hr::ScrollRect* s = scrollRect();
  if (!s) return;
  // Stops the earlier tween and the remaining glide, which would otherwise pull against the new
  // target.
  if (scrollTween_) scrollTween_->Kill();
  s->StopMovement();
  hr::Vec2 target{hr::mathf::Clamp01(x), hr::mathf::Clamp01(y)};
  if (!tween) {
    s->SetNormalizedPosition(target);
    UpdateCells();
    return;
  }
  scrollTween_ = hr::Tweens::To<hr::Vec2>([s] { return s->normalizedPosition(); },
                                          [s](hr::Vec2 v) {
                                            // Repeated on each step so that leftover scroll speed
                                            // cannot push the list off the tween's path.
                                            s->StopMovement();
                                            s->SetNormalizedPosition(v);
                                          },
                                          target, kTweenSeconds);
  scrollTween_->SetUpdate(true)->SetTarget(static_cast<const hr::Object*>(s));
}

void MyScrollviewController::DeltaScrollVertical(float delta) {
  hr::Vec2 p = NormalizedPosition();
  SetScrollviewPos(hr::mathf::Clamp01(p.x + delta), p.y, true);
}

float MyScrollviewController::Extent() const {
  hr::ScrollRect* s = scrollRect();
  if (!s || !s->content.Get()) return 0;
  hr::RectTransform* view = s->ViewRect();
  float viewWidth = view ? view->rect().width : 0;
  return s->content->rect().width - viewWidth;
}

float MyScrollviewController::FocusPosition(int index) const {
  int i = std::clamp(index, 0, std::max(0, DataCount() - 1));
  float extent = Extent();
  if (extent <= 0) return 0;  // everything is in view already
  // With left padding 10, cells 100 wide and spacing 20, index 3 gives 10 + 300 + 40 = 350; an
  // extent of 700 makes that 0.5.
  float offset = padding.left + static_cast<float>(i) * cellSize.x;
  if (i >= 1) offset += static_cast<float>(i - 1) * spacing;
  return hr::mathf::Clamp01(offset / extent);
}

void MyScrollviewController::FocusIndex(int index, bool tween) { SetScrollviewPos(FocusPosition(index), 0.5f, tween); }

void MyScrollviewController::OnListBeginDrag() {
  if (scrollTween_) scrollTween_->Kill();
}

int FocusScrollviewController::SnapIndex() const {
  float p = Extent() * NormalizedPosition().x;
  if (p <= cellSize.x * 0.5f + padding.left) return 0;
  float stride = spacing + cellSize.x;
  if (stride <= 0) return 0;
  // Inverts FocusPosition's offset: with the same sizes, p = 350 gives (20 + 350 - 10) / 120 = 3.
  // Rounding picks the nearest item, and the clamp holds it within the list.
  int target = static_cast<int>(std::lround((spacing + p - padding.left) / stride));
  return std::clamp(target, 0, std::max(0, DataCount() - 1));
}

void FocusScrollviewController::OnListBeginDrag() {
  MyScrollviewController::OnListBeginDrag();
  // Keeps the item focused before the drag, since OnListEndDrag overwrites focusIndex.
  beginIndex = focusIndex;
}

void FocusScrollviewController::OnListEndDrag() {
  int target = SnapIndex();
  FocusIndex(target, true);
  focusIndex = target;
}

}  // namespace hayride
