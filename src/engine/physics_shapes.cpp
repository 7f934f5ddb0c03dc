// Turning collider geometry into Box2D fixtures.
#include <cmath>

#include "engine/physics_internal.h"

namespace hr::detail {

namespace {
// Positive when b points counter-clockwise of a: (1,0) with (0,1) gives 1. The winding, convexity
// and ear tests below all rest on this sign.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for a counter-clockwise outline: the unit square from (0,0) through (1,0)
// adds 0+1+1+0 and returns 1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Points closer than this are one point to Box2D.
constexpr float kWeld = b2_linearSlop;

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a vertex that only
// touches an ear still blocks the cut.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}
}  // namespace

// A circle stays a circle under uneven scale and takes the larger factor: a=2, b=0, c=0, d=3 gives
// a radius scale of 3.
ShapeBuilder::ShapeBuilder(b2Body* body, Collider2D* collider, const Affine2& toBody, bool sensor,
                           float density, std::vector<b2Fixture*>& out)
    : body_(body),
      collider_(collider),
      toBody_(toBody),
      radiusScale_(std::max(std::hypot(toBody.a, toBody.b), std::hypot(toBody.c, toBody.d))),
      sensor_(sensor),
      density_(density),
      skin_(sensor ? 0.0f : b2_polygonRadius),
      out_(out) {}

// CreateFixture clones the shape, so callers may pass one from their stack. The user data is what
// ColliderOf reads back.
void ShapeBuilder::Add(const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = sensor_;
  def.density = density_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(collider_);
  out_.push_back(body_->CreateFixture(&def));
}

void ShapeBuilder::Circle(Vec2 center, float radius) {
  float r = radius * radiusScale_;
  Vec2 c = Map(center);
  // Written as !(r > 0) so that a NaN radius is rejected too.
  if (!(r > 0) || !std::isfinite(r) || !Finite(c)) return;
  b2CircleShape s;
  s.m_p = ToB2(c);
  s.m_radius = r;
  Add(s);
}

void ShapeBuilder::ConvexPolygon(const Vec2* points, int count, float radius) {
  if (count < 3 || count > b2_maxPolygonVertices) return;
  std::vector<Vec2> body;
  body.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Vec2 p = Map(points[i]);
    if (!Finite(p)) return;
    bool weld = false;
    // Compares with every point kept so far, not just the last one, as Set would weld any close
    // pair.
    for (Vec2 q : body)
      if ((p - q).SqrLength() < kWeld * kWeld) weld = true;
    if (!weld) body.push_back(p);
  }
  // Box2D needs a hull with some area (it replaces anything less by a unit box).
  if (body.size() < 3 || std::fabs(SignedArea(body)) < kWeld * kWeld) return;
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < body.size(); ++i) v[i] = ToB2(body[i]);
  b2PolygonShape s;
  // Set computes the hull itself, so a mirroring transform that flips the winding does no harm.
  s.Set(v, static_cast<int32>(body.size()));
  s.m_radius = skin_ + std::max(0.0f, radius) * radiusScale_;
  Add(s);
}

// Works in the collider's local space throughout; ConvexPolygon does the mapping, so points must
// not be mapped here.
void ShapeBuilder::Polygon(const std::vector<Vec2>& points, float radius) {
  std::vector<Vec2> p;
  for (Vec2 q : points)
    if (p.empty() || (q - p.back()).SqrLength() > 1e-12f) p.push_back(q);
  while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= 1e-12f) p.pop_back();
  if (p.size() < 3) return;
  float area = SignedArea(p);
  if (area == 0) return;
  // From here on the outline is counter-clockwise, so a negative turn marks a reflex corner.
  if (area < 0) std::reverse(p.begin(), p.end());
  size_t n = p.size();
  bool convex = true;
  for (size_t i = 0; i < n && convex; ++i)
    if (Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) < 0) convex = false;
  // A convex outline with too many vertices for one shape falls through and is cut into triangles.
  if (convex && n <= static_cast<size_t>(b2_maxPolygonVertices)) {
    ConvexPolygon(p.data(), static_cast<int>(n), radius);
    return;
  }
  // Ear clipping: cut off convex corners that hold no other point until a triangle is left.
  std::vector<size_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = i;
  // Each pass removes one index or returns, so the loop ends. A clean outline of 5 points gives
  // two ears and the final triangle.
  while (idx.size() > 3) {
    size_t m = idx.size();
    bool cut = false;
    for (size_t k = 0; k < m && !cut; ++k) {
      Vec2 a = p[idx[(k + m - 1) % m]], b = p[idx[k]], c = p[idx[(k + 1) % m]];
      float turn = Cross(b - a, c - b);
      if (std::fabs(turn) < 1e-9f) {  // a straight corner adds nothing
        idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
        cut = true;
        break;
      }
      if (turn < 0) continue;
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        size_t q = idx[j];
        if (q == idx[(k + m - 1) % m] || q == idx[k] || q == idx[(k + 1) % m]) continue;
        if (InTriangle(p[q], a, b, c)) empty = false;
      }
      if (!empty) continue;
      Vec2 tri[3] = {a, b, c};
      ConvexPolygon(tri, 3, radius);
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      cut = true;
    }
    if (!cut) return;  // self-intersecting outline: keep what was cut so far
  }
  Vec2 tri[3] = {p[idx[0]], p[idx[1]], p[idx[2]]};
  ConvexPolygon(tri, 3, radius);
}

void ShapeBuilder::Chain(const std::vector<Vec2>& points) {
  std::vector<b2Vec2> v;
  for (Vec2 q : points) {
    Vec2 p = Map(q);
    if (!Finite(p)) return;
    // CreateChain asserts that neighbouring points lie further apart than this.
    if (v.empty() || b2DistanceSquared(v.back(), ToB2(p)) > kWeld * kWeld) v.push_back(ToB2(p));
  }
  if (v.size() < 2) return;
  // The ghost vertices continue the end segments straight on, so the ends form no corner: (0,0),
  // (1,0) gives (-1,0) before the start.
  b2Vec2 prev = v[0] + (v[0] - v[1]);
  b2Vec2 next = v.back() + (v.back() - v[v.size() - 2]);
  b2ChainShape s;
  s.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
  s.m_radius = skin_;
  Add(s);
}

void ShapeBuilder::FatChain(const std::vector<Vec2>& points, float radius) {
  float r = radius * radiusScale_;
  if (!(r > 0) || !std::isfinite(r)) {
    Chain(points);
    return;
  }
  std::vector<Vec2> v;
  for (Vec2 q : points) {
    Vec2 p = Map(q);
    if (!Finite(p)) return;
    if (v.empty() || (p - v.back()).SqrLength() > kWeld * kWeld) v.push_back(p);
  }
  // One circle per point and a box per segment: the capsules of the segments.
  float half = std::max(r - skin_, kWeld);
  for (size_t i = 0; i < v.size(); ++i) {
    b2CircleShape s;
    s.m_p = ToB2(v[i]);
    s.m_radius = r;
    Add(s);
    // The last point gets its circle but starts no segment; a single point becomes just a circle.
    if (i + 1 == v.size()) break;
    Vec2 d = v[i + 1] - v[i];
    // The box is narrower by the skin, which Box2D adds back: radius 0.5 with skin 0.01 gives half
    // 0.49. Welding above keeps d from being zero.
    Vec2 n = Vec2{-d.y, d.x}.Normalized() * half;
    b2Vec2 box[4] = {ToB2(v[i] - n), ToB2(v[i + 1] - n), ToB2(v[i + 1] + n), ToB2(v[i] + n)};
    b2PolygonShape poly;
    poly.Set(box, 4);
    poly.m_radius = skin_;
    Add(poly);
  }
}

}  // namespace hr::detail
