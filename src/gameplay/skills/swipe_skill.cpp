#include "gameplay/skills/swipe_skill.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/debuger.h"
#include "core/settings/skill_settings.h"
#include "engine/node_template.h"
#include "engine/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/routines.h"
#include "engine/time.h"

namespace hayride {

namespace {

// The trail's line materials: a bright core over a wide, soft glow.
struct TrailMaterial {
  std::string_view name;
  hr::Color coreTail, coreHead;  // oldest end, finger end
  hr::Color glowTail, glowHead;
  float glowWidth;      // × the core's width
  float glowSoftness;   // pixels of fading edge
};

constexpr TrailMaterial kTrailMaterials[] = {
    {"swipe_trail", {1, 1, 1, 0.0f}, {1, 1, 1, 1}, {0.35f, 0.85f, 1, 0}, {0.45f, 0.9f, 1, 0.55f}, 2.6f, 14},
    {"swipe_fire", {1, 0.95f, 0.7f, 0}, {1, 1, 0.85f, 1}, {1, 0.45f, 0.1f, 0}, {1, 0.55f, 0.1f, 0.6f}, 2.8f, 16},
};

const TrailMaterial& FindMaterial(const MaterialRef& ref, const hr::Object* context) {
  for (const auto& m : kTrailMaterials)
    if (m.name == ref.name) return m;
  if (!ref.empty()) Debuger::LogError(context, "unknown trail material '" + ref.name + "'; using swipe_trail");
  return kTrailMaterials[0];
}

void SpawnEffect(const NodeTemplateRef& effect, hr::Vec3 at) {
  if (effect.empty()) return;
  if (hr::Node* n = hr::NodeTemplate::Instantiate(effect.path)) n->SetPosition(at);
}

// A routine that runs `step` every `interval` seconds of real time while `owner` lives.
void Repeat(const hr::Component* owner, float interval, std::function<void()> step) {
  float elapsed = 0;
  hr::Routines::Every(
      [owner, interval, elapsed, step = std::move(step)]() mutable {
        elapsed += hr::Time::UnscaledDeltaTime();
        // One point per interval; a frame longer than the interval may drop several.
        while (elapsed >= interval) {
          elapsed -= interval;
          step();
          if (owner->IsMarkedForDestroy() || owner->node()->IsMarkedForDestroy()) return true;
        }
        return false;
      },
      owner);
}

}  // namespace

bool IsTrailMaterial(std::string_view name) {
  for (const auto& m : kTrailMaterials)
    if (m.name == name) return true;
  return false;
}

const SwipeSkillSetting* SwipeSkill::swipeSetting() const { return GetSetting<SwipeSkillSetting>(); }

void SwipeSkill::InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* s) {
  const auto* sw = dynamic_cast<const SwipeSkillSetting*>(s);
  if (!sw) {
    Debuger::LogError(this, "a swipe needs swipe settings");
    isDestroy = true;
    hr::Node::Destroy(node());
    return;
  }
  colliderDuration = sw->colliderDuration;
  edgeRadius = sw->edgeRadius;
  artDuration = sw->artDuration;

  const TrailMaterial& mat = FindMaterial(sw->artMat, this);
  auto makeLine = [&](hr::Node* on, float width, hr::Color tail, hr::Color head, float soft, int order) {
    auto* line = on->AddComponent<hr::LineRenderer>();
    line->useWorldSpace = true;
    line->widthCurve = sw->artCurve;
    line->widthMultiplier = width;
    line->startColor = tail;
    line->endColor = head;
    line->edgeSoftness = soft;
    line->roundCaps = true;
    line->capSegments = 2 * 4;
    line->SetSortingLayer("Top");
    line->SetSortingOrder(order);
    return line;
  };
  hr::Node* glowNode = hr::Node::Create("Glow", node());
  glow_ = makeLine(glowNode, mat.glowWidth, mat.glowTail, mat.glowHead, mat.glowSoftness, 0);
  lineRenderer = makeLine(node(), 1.0f, mat.coreTail, mat.coreHead, 1.5f, 1);
  artEdgePath = {position};
  BurningPath = {position};

  auto* edge = node()->AddComponent<hr::EdgeCollider2D>();
  edge->SetTrigger(true);
  edge->SetEdgeRadius(edgeRadius);
  edge->SetOffset({-position.x, -position.y});
  edge_ = edge;
  mCollider = edge;
  edgePath = {{position.x, position.y}};
  finger_ = {position.x, position.y};
  // The finger came down there during the frame that just ended.
  lastMoveTime_ = hr::Time::UnscaledTime() - hr::Time::UnscaledDeltaTime();

  AbstractSkill::InitSkill(position, parms, s);

  Repeat(this, colliderDuration, [this] { DecayCollider(); });
  Repeat(this, artDuration, [this] { DecayArt(); });
  Repeat(this, sw->burnPathDuration, [this] { DecayBurning(); });
}

void SwipeSkill::AddPoint(hr::Vec2 p) {
  edgePath.push_back(p);
  artEdgePath.push_back({p.x, p.y, -1});
  BurningPath.push_back({p.x, p.y, -1});
  if (const auto* sw = swipeSetting()) SpawnEffect(sw->skillParticle, {p.x, p.y, -1});
}

void SwipeSkill::Trim() {
  const auto* sw = swipeSetting();
  size_t limit = static_cast<size_t>(sw ? sw->pointCount : 2);
  if (edgePath.size() > limit) edgePath.erase(edgePath.begin());
  if (artEdgePath.size() > limit) {
    artEdgePath.erase(artEdgePath.begin());
    if (!BurningPath.empty()) BurningPath.erase(BurningPath.begin());
  }
}

int SwipeSkill::StepsFor(float seconds) {
  if (!(seconds > 0)) return 1;
  return std::clamp(static_cast<int>(std::lround(seconds * kSampleRate)), 1, 30);
}

float SwipeSkill::SixtiethsIn(float seconds) {
  if (!(seconds > 0)) return 1;
  return std::clamp(seconds * kSampleRate, 0.125f, 30.0f);
}

void SwipeSkill::UpdateSkill(const SkillParms& parms) {
  const auto* sw = swipeSetting();
  std::optional<hr::Vec3> at = SkillParmPosition(parms);
  if (!sw || !at || IsGone()) return;
  hr::Vec2 c{at->x, at->y};
  bool filling = true;
  if (parms.size() == 2)
    if (const bool* f = std::get_if<bool>(&parms[1])) filling = *f;

  // The finger is laid down in steps a sixtieth of a second apart, each where the finger was at
  // that moment: a long frame is played back as the steps it would have seen, and short frames
  // are gathered until a sixtieth has passed, so the trail's spacing, its growth against the
  // decay and its push stay the same at any frame rate. A movement spans at most the frame it
  // came in (a finger that rested sent none before). With no clock running (a caller moving the
  // finger by hand), each movement is one step.
  const double now = hr::Time::UnscaledTime();
  const float frame = hr::Time::UnscaledDeltaTime();
  const hr::Vec2 from = finger_;
  finger_ = c;
  if (!(frame > 0)) {
    StepTo(c, filling);
  } else {
    const float span = std::min(static_cast<float>(now - lastMoveTime_), frame);
    const float owedBefore = owed_;
    owed_ += span;
    // The small allowance keeps a frame of exactly a sixtieth from rounding down to no step.
    const int steps = static_cast<int>(std::floor(owed_ * kSampleRate + 0.01f));
    // A frame longer than half a second lays only its last 30 steps.
    for (int i = std::max(1, steps - 29); i <= steps; ++i) {
      const float into = static_cast<float>(i) / kSampleRate - owedBefore;  // seconds into this movement
      const float f = span > 0 ? std::clamp(into / span, 0.0f, 1.0f) : 1.0f;
      StepTo(from + (c - from) * f, filling);
    }
    owed_ = std::max(0.0f, owed_ - static_cast<float>(steps) / kSampleRate);
  }
  AbstractSkill::UpdateSkill(parms);
}

void SwipeSkill::StepTo(hr::Vec2 c, bool filling) {
  const auto* sw = swipeSetting();
  if (filling && !edgePath.empty() && sw->tweenDistance > 0) {
    hr::Vec2 d = c - edgePath.back();
    float len = d.Length();
    if (len > sw->tweenDistance) {
      hr::Vec2 step = d * (sw->tweenDistance / len);
      int n = static_cast<int>(std::floor(len / sw->tweenDistance));
      for (int i = 0; i < n; ++i) {
        AddPoint(edgePath.back() + step);
        Trim();
      }
    }
  }
  if (edgePath.empty() || static_cast<int>(edgePath.size()) < sw->pointInitCount ||
      hr::Vec2::Distance(edgePath.back(), c) > sw->pointDistance)
    AddPoint(c);
  Trim();
}

void SwipeSkill::DrawMeshCollider() {
  if (edge_) edge_->SetPoints(edgePath);
}

void SwipeSkill::DrawArt() {
  if (lineRenderer) lineRenderer->points = artEdgePath;
  if (glow_) glow_->points = artEdgePath;
}

void SwipeSkill::DestroyWhenEmpty() {
  if (edgePath.empty() && artEdgePath.empty() && !isDestroy) DestroySkill();
}

void SwipeSkill::DecayCollider() {
  if (!edgePath.empty()) {
    edgePath.erase(edgePath.begin());
    DrawMeshCollider();
  }
  DestroyWhenEmpty();
}

void SwipeSkill::DecayArt() {
  if (!artEdgePath.empty()) {
    artEdgePath.erase(artEdgePath.begin());
    DrawArt();
  }
  DestroyWhenEmpty();
}

void SwipeSkill::DecayBurning() {
  if (!BurningPath.empty()) BurningPath.erase(BurningPath.begin());
}

void SwipeSkill::DestroySkill() { AbstractSkill::DestroySkill(); }

hr::ParticleSystem* SwipeSkill::PlayFireParticle() {
  if (const auto* sw = swipeSetting()) SwipePathEffect(BurningPath, sw->burnPahParticle);
  // The rest of this stroke glows like the fire it laid.
  const TrailMaterial& fire = FindMaterial(MaterialRef{"swipe_fire"}, this);
  if (lineRenderer) {
    lineRenderer->startColor = fire.coreTail;
    lineRenderer->endColor = fire.coreHead;
  }
  if (glow_) {
    glow_->startColor = fire.glowTail;
    glow_->endColor = fire.glowHead;
  }
  return nullptr;
}

void SwipeSkill::SwipePathEffect(const std::vector<hr::Vec3>& paths, const NodeTemplateRef& effect) {
  if (effect.empty()) return;
  for (size_t i = 0; i + 1 < paths.size(); ++i) {
    hr::Vec3 a = paths[i], b = paths[i + 1];
    hr::Node* n = hr::NodeTemplate::Instantiate(effect.path);
    if (!n) continue;
    n->SetPosition((a + b) * 0.5f);
    hr::Vec2 d{b.x - a.x, b.y - a.y};
    for (auto* ps : n->GetComponentsInChildren<hr::ParticleSystem>(true)) ps->radius = d.Length() * 0.5f;
    if (d.SqrLength() > 0) n->SetRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
  }
}

hr::Vec2 SwipeSkill::GetDirectionLength(hr::Vec2 position) const {
  const auto& P = edgePath;
  size_t n = P.size();
  if (n < 2) return {};
  float best = hr::Vec2::Distance(position, P[0]);
  hr::Vec2 dir = n == 2 ? P[1] - P[0] : P[2] - P[0];
  if (n >= 4) {
    for (size_t k = 1; k < n; ++k) {
      float e = hr::Vec2::Distance(position, P[k]);
      if (e < best) {
        best = e;
        dir = k < n - 1 ? P[k + 1] - P[k - 1] : P[k] - P[k - 2];
      }
    }
  }
  return dir;
}

float SwipeSkill::CalcCurPower() const {
  float sum = 0;
  size_t n = edgePath.size();
  for (size_t i = n > 3 ? n - 3 : 1; i < n; ++i) sum += hr::Vec2::Distance(edgePath[i], edgePath[i - 1]);
  return sum;
}

hr::Vec2 SwipeSkill::CalcCurDirection() const {
  size_t n = artEdgePath.size();
  if (n < 2) return {};
  hr::Vec3 d = artEdgePath[n - 1] - artEdgePath[n >= 3 ? n - 3 : n - 2];
  return {d.x, d.y};
}

}  // namespace hayride
