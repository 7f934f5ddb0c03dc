// The game's lists, on the engine's recycling list (cells are built from a template or a
// factory and reused as the list scrolls; each bound cell gets UpdateContent(item)).
//
//   struct OfferData : AbsUIScrollviewData { int productId; };
//   list->SetCellTemplate("panels/offer_cell.json");
//   list->SetCellData(offers);       // shows them, keeping the scroll position
//   list->FocusIndex(3, true);       // item 3 at the start of the view
//
// MyScrollviewController adds normalized scrolling with a 0.5 s real-time tween, the arrow
// steps of the shop (DeltaScrollVertical moves the horizontal position) and focusing an item;
// a drag stops any such tween. FocusScrollviewController also snaps to the nearest item when a
// horizontal drag ends.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween.h"
#include "engine/ui/recycle_list.h"

namespace hayride {

class AbsUIScrollviewData : public hr::ScrollItemData {
 public:
  ~AbsUIScrollviewData() override = default;
};

class MyScrollviewController : public hr::RecycleList {
 public:
  static constexpr float kTweenSeconds = 0.5f;

  void SetCellData(const std::vector<std::shared_ptr<AbsUIScrollviewData>>& items);
  int DataCount() const { return static_cast<int>(ItemCount()); }

  // Normalized position (0..1 per axis); animated over 0.5 s of real time with `tween`.
  void SetScrollviewPos(float x, float y, bool tween);
  // Tweens the horizontal position to clamp01(x + delta), keeping y.
  void DeltaScrollVertical(float delta);
  // Scrolls so that item `index` (clamped to the list) lies at the start of the view.
  void FocusIndex(int index, bool tween);
  // Where FocusIndex(index) scrolls to, horizontally (0 when the content fits the view).
  float FocusPosition(int index) const;

  hr::Vec2 NormalizedPosition() const;
  bool Tweening() const { return scrollTween_ && scrollTween_->IsActive(); }

  void Awake() override;

 protected:
  virtual void OnListBeginDrag();
  virtual void OnListEndDrag() {}
  // Content width minus viewport width (canvas units).
  float Extent() const;

 private:
  hr::TweenPtr scrollTween_;
};

class FocusScrollviewController : public MyScrollviewController {
 public:
  static constexpr float focusDragDelta = 0.2f;  // not read

  int focusIndex = 0;
  int beginIndex = 0;

  // The item a drag ending now would snap to.
  int SnapIndex() const;

 protected:
  void OnListBeginDrag() override;
  void OnListEndDrag() override;
};

}  // namespace hayride
