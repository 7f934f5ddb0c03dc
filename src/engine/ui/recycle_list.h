// RecycleList: a long list over a ScrollRect that only builds the cells that can be seen.
//
// Give it a cell factory (it builds one cell under the parent it is given and answers the
// cell's RecycleCell component: build it in code, or instantiate a template and take the
// component), a cell size, spacing, padding and direction, then the items:
//
//   struct Offer : ScrollItemData { std::string title; int price; };
//   class OfferCell : public RecycleCell {
//     void UpdateContent(ScrollItemData& item) override {
//       auto& o = static_cast<Offer&>(item);
//       title->SetText(o.title);
//     }
//   };
//   list->SetCellFactory([](Node* parent) { return BuildOfferCell(parent); });
//   list->SetCellData(offers);  // any number of items
//
// While the list scrolls, cells leaving the view are parked (deactivated) and reused for the
// items coming in; a cell's UpdateContent runs whenever it is bound to another item. The cells
// made are the most that can be seen at once plus a spare.
//
// The list sits on the ScrollRect's node. It anchors the content to the top (vertical) or left
// (horizontal) edge of the viewport and sizes it along the scroll axis. A cell size of 0 across
// the scroll axis stretches cells across the content (padding aside).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_event.h"

namespace hr {

class ScrollItemData {
 public:
  virtual ~ScrollItemData() = default;
};
using ScrollItemPtr = std::shared_ptr<ScrollItemData>;

class RecycleCell : public Component {
 public:
  // Shows `item`; called each time the cell is bound to an item (and on Refresh).
  virtual void UpdateContent(ScrollItemData& item) = 0;

  // Index of the item shown, or -1 while parked.
  int index() const { return index_; }

 private:
  friend class RecycleList;
  int index_ = -1;
};

enum class ListDirection { Vertical, Horizontal };

class RecycleList : public Component {
 public:
  using CellFactory = std::function<RecycleCell*(Node* parent)>;

  ListDirection direction = ListDirection::Vertical;
  Vec2 cellSize{0, 120};
  float spacing = 0;
  Padding padding;
  // Cells side by side across the scroll axis (a grid of this many columns / rows).
  int cellsPerLine = 1;

  UiEvent<> onBeginDrag;
  UiEvent<> onEndDrag;

  void SetCellFactory(CellFactory factory) { factory_ = std::move(factory); }
  // Cells built from a node template file (relative to the assets folder) whose top node
  // carries the RecycleCell.
  void SetCellTemplate(std::string templatePath);
  // Replaces the items; cells are re-bound to what they now show and the scroll position is
  // kept (clamped to the new extent).
  void SetCellData(std::vector<ScrollItemPtr> items);
  const std::vector<ScrollItemPtr>& items() const { return items_; }
  size_t ItemCount() const { return items_.size(); }

  ScrollRect* scrollRect() const;
  // Length of the content along the scroll axis, padding included (canvas units).
  float ContentExtent() const;
  // Start of an item along the scroll axis, from the content's start (padding included).
  float ItemOffset(int index) const;
  // Puts item `index` at the start of the view (as far as the ends allow); animated over
  // `duration` seconds (real time) when positive.
  void ScrollToIndex(int index, float duration = 0);
  // The item whose start is nearest the start of the view (for snapping after a drag).
  int NearestIndex() const;
  // First and last item at least partly in view (-1, -1 when none).
  std::pair<int, int> VisibleRange() const;

  // Calls UpdateContent again on every bound cell / on the cell showing `index`.
  void Refresh();
  void RefreshIndex(int index);

  // Bound cells, in item order.
  std::vector<RecycleCell*> ActiveCells() const;
  RecycleCell* CellFor(int index) const;
  int CellsCreated() const { return static_cast<int>(cells_.size()); }

  // Binds cells to the items in view now (the list does this itself every frame and whenever
  // the scroll position changes).
  void UpdateCells();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Hook();
  void SetupContent();
  float Stride() const;
  float ScrollOffset() const;  // how far the view's start is past the content's start
  float ViewLength() const;
  void Place(RecycleCell* cell, int index);
  int Lines() const;

  CellFactory factory_;
  std::vector<ScrollItemPtr> items_;
  std::vector<Ref<RecycleCell>> cells_;
  Ref<ScrollRect> hooked_;
  Delegate<Vec2> onScroll_;
  Delegate<> onBegin_, onEnd_;
  bool updating_ = false;
};

}  // namespace hr
