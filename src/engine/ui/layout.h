// Automatic layout: groups that place their children in a row, a column or a grid, and a size
// fitter that sizes a node to its content.
//
// Layout groups own the rectangles of their active children (those without a LayoutElement
// saying ignoreLayout): they pin each child to their top-left corner and set its position and,
// where they control it, its size. Children keep their pivots.
//
// A child's preferred size comes from, in this order: a LayoutElement's preferred width/height,
// a layout group on the child, a Text on the child; otherwise its current size (none at all
// along the main axis of a group that expands its children: it gets an equal share).
//
// Layout is applied by UiLayout::Update(), which drawing and pointer input run before they look
// at rectangles; code that builds a screen and reads the results at once calls it too. It
// works bottom-up for preferred sizes and size fitters, then top-down to place children.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace hr {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  static constexpr Padding All(float v) { return {v, v, v, v}; }
};

// Overrides what layout groups think of one child.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;   // negative: no preference
  float preferredHeight = -1;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Size the group wants for its children (after UiLayout::Update).
  Vec2 preferredSize() const { return preferred_; }

  // Children it places: active, with a RectTransform, not ignoring layout.
  std::vector<RectTransform*> LayoutChildren() const;

  virtual void CalculatePreferred() = 0;
  virtual void Apply() = 0;

  void OnEnable() override;
  void OnDisable() override;
  ~LayoutGroup() override;

 protected:
  // Places a child with its top-left corner at `topLeft` (from the group's top-left, y down).
  void Place(RectTransform* child, Vec2 topLeft, Vec2 size);
  Vec2 preferred_{};

 private:
  bool registered_ = false;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  // Set children's sizes along each axis (else their own sizes are kept).
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  // Share spare room between the children (main axis) / stretch them across (cross axis);
  // only on axes whose size the group controls.
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void CalculatePreferred() override;
  void Apply() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  Corner startCorner = Corner::UpperLeft;

  // Columns and rows for the current child count and width.
  int Columns() const;
  int Rows() const;

  void CalculatePreferred() override;
  void Apply() override;
};

// Sizes its node to the preferred size of what is on it (a layout group or a Text).
class ContentSizeFitter : public Component {
 public:
  enum class Fit { Unconstrained, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;

  // Sets the size now (UiLayout::Update does this for every fitter).
  void Apply();

  void OnEnable() override;
  void OnDisable() override;
  ~ContentSizeFitter() override;

 private:
  bool registered_ = false;
};

// A child's preferred size as layout groups see it; `fallback` (its current size by default)
// for a child that states no preference.
Vec2 LayoutPreferredSize(const RectTransform* rt);
Vec2 LayoutPreferredSize(const RectTransform* rt, Vec2 fallback);

class UiLayout {
 public:
  // Applies every enabled size fitter and layout group.
  static void Update();
};

}  // namespace hr
