// LineRenderer: a polyline in the world pass (the swipe trail), drawn as a triangle strip with
// a soft anti-aliased edge and round caps.
//
// Width along the line comes from `widthCurve` (time 0..1 from the first point to the last,
// by length) times `widthMultiplier`; an empty curve means 1. `widthFunction`, when set, is
// used instead of the curve. Colour goes from `startColor` to `endColor` along the line.
#pragma once

#include <functional>
#include <vector>

#include "engine/curve.h"
#include "engine/render/color_target.h"
#include "engine/render/sorting.h"

namespace hr {

class LineRenderer : public WorldRenderer, public ColorTarget {
 public:
  // World-space points (or local to the node when useWorldSpace is false).
  std::vector<Vec3> points;
  bool useWorldSpace = true;
  Curve widthCurve;                          // over 0..1 of the length; empty: 1
  std::function<float(float t01)> widthFunction;  // overrides the curve when set
  float widthMultiplier = 0.1f;              // world units
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool roundCaps = true;
  int capSegments = 8;                       // triangles per round cap
  float edgeSoftness = 1.0f;                 // pixels of fading edge; 0: hard

  // Points.
  void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
  void AddPosition(Vec3 p) { points.push_back(p); }
  size_t PositionCount() const { return points.size(); }
  // Width at 0..1 along the line, in world units.
  float WidthAt(float t01) const;

  // ColorTarget: reads the start colour. Setting gives both ends the colour's rgb and scales
  // their alphas together so the more opaque end gets the colour's alpha (a fade keeps the
  // trail's own fade along its length).
  Color GetColor() const override { return startColor; }
  void SetColor(Color c) override;

  bool HasContent() const override { return points.size() >= 1 && widthMultiplier > 0; }
  RectF ScreenRect(const WorldDrawContext& ctx) const override;
  void Draw(const WorldDrawContext& ctx) override;
};

}  // namespace hr
