// GuideHand: the in-level swipe hint. A finger runs along a short path from the pointed animal
// towards the truck, again and again, and leaves a fading trail of dots behind it, as a swipe
// would; the trail is wiped each time the finger starts over.
//
// Its node is placed at the animal (canvas units) and turned so that its negative x axis points
// along the swipe. The children, authored in the tutorial overlay's template:
//
//   GuideHand_1      GuideHand, turned along the swipe
//     Trail          GuideTrail with a handful of dot images (its pool)
//     Hand           the finger picture with an AutoMoveUGUI (from (0, 0) to (-length, 0), looping)
//
// The finger picture stays upright whichever way the path runs.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace hr {
class RectTransform;
class Image;
}  // namespace hr

namespace hayride {

class AutoMoveUGUI;

// A trail of dots behind a moving widget: each dot fades and shrinks over `lifeTime` seconds of
// real time. Its child images are the dots; the trail never grows past them.
class GuideTrail : public hr::Component {
 public:
  float lifeTime = 0.45f;  // seconds a dot stays
  float spacing = 22;      // canvas units between two dots

  // The widget to follow (a sibling under the same parent).
  void Follow(hr::RectTransform* target) { target_ = target; }
  // Wipes the trail.
  void Clear();
  // Dots showing now.
  int Count() const { return static_cast<int>(points_.size()); }

  void Awake() override;
  void Update() override;

 private:
  struct Point {
    hr::Vec2 at;
    float age = 0;
  };
  void Draw();
  hr::Ref<hr::RectTransform> target_;
  std::vector<hr::Ref<hr::Image>> dots_;
  std::vector<hr::Color> colors_;
  std::vector<Point> points_;
};

class GuideHand : public hr::Component {
 public:
  // How far the finger runs, in canvas units.
  float length = 300;

  GuideTrail* trail() const { return trail_.Get(); }
  AutoMoveUGUI* am() const { return am_.Get(); }
  // Places the hint at `canvasPos` of its parent, the path along `dir` (canvas units, any length).
  void Place(hr::Vec2 canvasPos, hr::Vec2 dir);
  // Loops of the path completed since it was placed.
  int Loops() const { return loops_; }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Find();
  hr::Ref<GuideTrail> trail_;
  hr::Ref<AutoMoveUGUI> am_;
  int loops_ = 0;
};


}  // namespace hayride
