// Things that move on their own: particle systems, animation clips and the line renderer.
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/animation.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/shape_art.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/render/color_target.h"
#include "render_fixture_test.h"

namespace hr {
namespace {

using testing::Describe;
using testing::Near;
using testing::RenderFixture;

// --- particles ---------------------------------------------------------------------------------

class ParticleTest : public RenderFixture {
 protected:
  // The settings are a baseline: a one-second cycle and particles that live half a second. Nothing
  // plays yet, so a test can override them before it calls Play.
  ParticleSystem* Make(Vec2 at = {}) {
    Node* n = Node::Create("fx");
    n->SetPosition({at, 0});
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->duration = 1;
    ps->lifetime = 0.5f;
    ps->startSpeed = 2;
    return ps;
  }
};

TEST_F(ParticleTest, BurstsAndRateEmitOnTimeAndStopAtTheEnd) {
  ParticleSystem* ps = Make();
  // The bursts are listed out of time order, so the counts below also show that the list need not
  // be sorted. A lifetime of 5 s outlasts the 2.05 s simulated, so no particle dies and each count
  // is a running total of emission.
  ps->bursts = {{0.5f, 7}, {0, 5}};
  ps->rateOverTime = 10;
  ps->lifetime = 5;
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 5u + 1u);  // the burst at 0 and one from the rate
  ps->Simulate(0.45f);
  // At 0.55 s both bursts have fired, and the rate has yielded 10 × 0.55 = 5.5, of which 5 are
  // whole particles.
  EXPECT_EQ(ps->ParticleCount(), 5u + 7u + 5u);
  ps->Simulate(0.5f);
  EXPECT_FALSE(ps->IsPlaying()) << "one cycle without loop";
  // The clock has passed the duration at 1.05 s, but the rate counts just up to 1 s: 10 particles,
  // plus 5 and 7 from the bursts.
  EXPECT_EQ(ps->ParticleCount(), 5u + 7u + 10u);
  ps->Simulate(1.0f);
  EXPECT_EQ(ps->ParticleCount(), 22u) << "no more emission";
}

TEST_F(ParticleTest, LoopingRepeatsBursts) {
  ParticleSystem* ps = Make();
  ps->loop = true;
  ps->lifetime = 100;
  ps->bursts = {{0.25f, 3}};
  ps->Play();
  // The burst sits at a quarter of the cycle, well away from the wrap, so rounding in the summed
  // 0.1 steps cannot add or lose one. Four cycles of 3 make 12.
  for (int i = 0; i < 40; ++i) ps->Simulate(0.1f);  // four cycles
  EXPECT_EQ(ps->ParticleCount(), 12u);
  EXPECT_TRUE(ps->IsPlaying());
  // Passing true also clears the living particles; the plain Stop used in the next test ends
  // emission and lets them live on.
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticleTest, ParticlesMoveOutwardFallWithGravityAndDie) {
  ParticleSystem* ps = Make({1, 1});
  ps->radius = 0.5f;
  ps->emitFromEdge = true;
  ps->startSpeed = 0;
  ps->gravityModifier = 1;
  ps->lifetime = 1;
  ps->Play();
  ps->Emit(20);
  // With zero start speed and emission from the edge, all 20 particles begin on the circle of
  // radius 0.5 around the node.
  for (auto& p : ps->particles()) EXPECT_NEAR(Vec2::Distance(p.position, {1, 1}), 0.5f, 1e-4f);
  ps->Stop();
  ps->Simulate(0.5f);
  // Gravity alone has acted for 0.5 s, so the vertical speed is -9.81 × 0.5 = -4.905.
  for (auto& p : ps->particles()) EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
  // The total is now 1.1 s, past the lifetime of 1 s. IsAlive turns false because emission was
  // stopped and no particle remains.
  ps->Simulate(0.6f);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, StopActionDestroyRemovesTheNodeOnceTheLastParticleDies) {
  ParticleSystem* ps = Make();
  ps->bursts = {{0, 10}};
  ps->duration = 0.2f;
  ps->lifetime = 0.5f;
  ps->stopAction = ParticleStopAction::Destroy;
  ps->Play();
  // The Ref can be asked about the node after its destruction. The raw ps pointer must not be used
  // once the node has gone.
  Ref<Node> node = ps->node();
  engine->StepFrames(30);  // 0.5 s: emission over, particles not yet all gone
  ASSERT_TRUE(node.IsAlive());
  EXPECT_GT(ps->ParticleCount(), 0u);
  // This reaches 1 s. Even a particle born at the end of emission, at 0.2 s, would have died by
  // 0.7 s.
  engine->StepFrames(30);
  EXPECT_FALSE(node) << "the node went when the system finished";
}

TEST_F(ParticleTest, UnscaledTimeKeepsRunningWhenTheGameIsPaused) {
  ParticleSystem* scaled = Make();
  ParticleSystem* unscaled = Make();
  unscaled->useUnscaledTime = true;
  for (auto* ps : {scaled, unscaled}) {
    // The 20 frames below last a third of a second, enough for a clock that runs to pass the burst
    // at 0.1 s.
    ps->bursts = {{0.1f, 4}};
    ps->Play();
  }
  Time::SetTimeScale(0);
  engine->StepFrames(20);
  // The time scale is static state, so it is put back as soon as the frames are done.
  Time::SetTimeScale(1);
  EXPECT_EQ(scaled->ParticleCount(), 0u);
  EXPECT_EQ(unscaled->ParticleCount(), 4u);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  // Seeds, emits and flattens the particles to three floats each: velocity x, velocity y and size.
  // The seed is set first so that both runs draw the same random numbers, and the values are
  // copied out before the node is destroyed.
  auto run = [&] {
    Random::InitState(42);
    ParticleSystem* ps = Make();
    ps->startSpeed = {1, 5};
    ps->startSize = {0.1f, 0.4f};
    ps->arc = 90;
    ps->Play();
    ps->Emit(8);
    std::vector<float> out;
    for (auto& p : ps->particles()) out.insert(out.end(), {p.velocity.x, p.velocity.y, p.size});
    Node::Destroy(ps->node());
    return out;
  };
  std::vector<float> a = run(), b = run();
  // The comparison is exact, without a tolerance: the same seed must give bit-for-bit the same
  // motion and size.
  EXPECT_EQ(a, b);
  // The arc bounds the directions: 0..90° has both components non-negative.
  for (size_t i = 0; i < a.size(); i += 3) {
    // The small negative allowance is for rounding: the cosine of 90° in floats can come out a
    // hair below zero.
    EXPECT_GE(a[i], -1e-4f);
    EXPECT_GE(a[i + 1], -1e-4f);
  }
}

TEST_F(ParticleTest, DrawsItsParticlesInOneCall) {
  MakeCamera(5, Color::Black());
  ParticleSystem* ps = Make();
  ps->startSpeed = 0;
  ps->startSize = 1;
  ps->startColor = Color(1, 0, 0);
  ps->Play();
  ps->Emit(30);
  Frame();
  EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2) << "the clear and one geometry call";
  EXPECT_GT(PixelAtWorld({0, 0}).r, 200) << Describe(PixelAtWorld({0, 0}));
  EXPECT_TRUE(Near(PixelAtWorld({2, 2}), 0, 0, 0));
}

// --- animation ---------------------------------------------------------------------------------

class AnimTest : public RenderFixture {
 protected:
  // Builds a one-second clip that scales its node 1 → 2 → 1 while the child "Body" rises from 0 to
  // 3 and fades from opaque white to transparent red. The PositionY keys are added last one first,
  // so evaluation depends on the clip ordering them by time.
  static std::shared_ptr<AnimationClip> Pop() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "pop";
    clip->length = 1;
    clip->Key(AnimProperty::Scale, 0, 1).Key(AnimProperty::Scale, 0.5f, 2).Key(AnimProperty::Scale, 1, 1);
    clip->Key(AnimProperty::PositionY, 1, 3, "Body").Key(AnimProperty::PositionY, 0, 0, "Body");
    clip->Key(0, Color(1, 1, 1, 1), "Body").Key(1, Color(1, 0, 0, 0), "Body");
    return clip;
  }
};

TEST_F(AnimTest, InterpolatesKeysOnTheNodeAndChildren) {
  Node* root = Node::Create("chicken");
  Node* body = Node::Create("Body", root);
  auto* sr = body->AddComponent<SpriteRenderer>(ShapeArt::White());
  auto clip = Pop();
  // A quarter of the way through, scale is midway between its first two keys, giving 1.5. The
  // child's height is 3 × 0.25 = 0.75, and green has dropped from 1 to 0.75.
  clip->Apply(*root, 0.25f);
  EXPECT_FLOAT_EQ(root->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(root->localScale().y, 1.5f);
  EXPECT_FLOAT_EQ(body->localPosition().y, 0.75f);
  EXPECT_FLOAT_EQ(sr->color.g, 0.75f);
  clip->Apply(*root, 7);  // past the end holds the last key
  EXPECT_FLOAT_EQ(root->localScale().x, 1);
  EXPECT_FLOAT_EQ(sr->color.a, 0);
  clip->loop = true;
  clip->Apply(*root, 2.5f);  // wraps to 0.5
  EXPECT_FLOAT_EQ(root->localScale().x, 2);
}

TEST_F(AnimTest, PlayRestartsAndStopHolds) {
  Node* root = Node::Create("chicken");
  Node::Create("Body", root);
  auto* anim = root->AddComponent<Animation>();
  anim->AddClip(Pop());
  ASSERT_TRUE(anim->Play("pop"));
  engine->StepFrames(30);  // half way
  EXPECT_TRUE(anim->IsPlaying("pop"));
  // Frames are a sixtieth of a second and the scale moves by 2 per second, about 0.033 per frame.
  // The tolerance of 0.05 therefore forgives being one frame off.
  EXPECT_NEAR(root->localScale().x, 2, 0.05f);
  // Playing it again starts over at once.
  anim->Play("pop");
  // No frame is stepped between Play and this check, so Play itself must apply the first pose.
  EXPECT_FLOAT_EQ(root->localScale().x, 1);
  EXPECT_FLOAT_EQ(anim->time(), 0);
  engine->StepFrames(15);
  EXPECT_NEAR(root->localScale().x, 1.5f, 0.05f);
  // Stopping keeps the pose; replaying after a stop restarts too.
  anim->Stop();
  float held = root->localScale().x;
  engine->StepFrames(10);
  EXPECT_FLOAT_EQ(root->localScale().x, held);
  EXPECT_FALSE(anim->IsPlaying());
  anim->Play("pop");
  EXPECT_FLOAT_EQ(root->localScale().x, 1);
  // A clip that is not looping ends on its last frame.
  engine->StepFrames(70);
  // Seventy frames run past the 60 that the clip lasts. The end pose stays applied: scale back at
  // 1 and the child at its last key, 3.
  EXPECT_FALSE(anim->IsPlaying("pop"));
  EXPECT_FLOAT_EQ(root->localScale().x, 1);
  EXPECT_FLOAT_EQ(root->Find("Body")->localPosition().y, 3);

  int warnings = 0;
  // The sink captures a local by reference, so it has to be replaced before the test returns. The
  // comparison adds 1 for a warning and 0 for other levels.
  Log::SetSink([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
  EXPECT_FALSE(anim->Play("missing"));
  Log::SetSink({});
  EXPECT_EQ(warnings, 1);
}

TEST_F(AnimTest, AnimatorSwitchesOnTriggersAndFollowsNextStates) {
  Node* root = Node::Create("chicken");
  Node::Create("Body", root);
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "idle";
  idle->loop = true;
  idle->length = 1;
  // Both keys hold the value 1, so this clip keeps the y scale steady and leaves x to other clips.
  idle->Key(AnimProperty::ScaleY, 0, 1).Key(AnimProperty::ScaleY, 1, 1);
  auto* animator = root->AddComponent<Animator>();
  animator->AddState("idle", idle);
  // The third argument names the state that takes over when the clip ends. Triggers are mapped
  // separately, so the trigger "Hit" and the state "hit" are distinct names.
  animator->AddState("hit", Pop(), "idle");
  animator->MapTrigger("Hit", "hit");
  animator->Play("idle");
  EXPECT_EQ(animator->CurrentState(), "idle");
  EXPECT_TRUE(animator->SetTrigger("Hit"));
  EXPECT_EQ(animator->CurrentState(), "hit");
  engine->StepFrames(20);
  // After 20 frames the scale is about 1.67. Triggering the state that is already current must
  // restart it, which the exact 1 below shows.
  animator->SetTrigger("Hit");  // again: from the start
  EXPECT_FLOAT_EQ(root->localScale().x, 1);
  // Counted from the retrigger, 70 frames outlast the 60 of the clip, so the follow-up state has
  // begun.
  engine->StepFrames(70);
  EXPECT_EQ(animator->CurrentState(), "idle") << "the hit clip hands back to idle";
  EXPECT_FALSE(animator->SetTrigger("Unknown"));
}

TEST_F(AnimTest, ClipsLoadFromJsonAndReportMistakes) {
  // The alpha track mixes both key forms, the [time, value] pair and the object with named fields.
  // The scaleX keys come in reverse time order.
  Json good = Json::parse(R"({
    "name": "blink", "length": 0.4, "loop": true,
    "tracks": [
      {"property": "alpha", "keys": [[0, 1], {"time": 0.2, "value": 0}, [0.4, 1]]},
      {"path": "Eyes", "property": "color", "keys": [[0, "#ffffff"], [0.4, "#ff000080"]]},
      {"property": "scaleX", "keys": [[0.4, 2], [0, 1]]}
    ]})");
  JsonReader r(good, "blink.json");
  auto clip = AnimationClip::FromJson(r);
  ASSERT_TRUE(r.IsOk()) << r.AllErrors();
  EXPECT_EQ(clip->name, "blink");
  EXPECT_TRUE(clip->loop);
  ASSERT_EQ(clip->tracks.size(), 3u);
  EXPECT_FLOAT_EQ(clip->tracks[0].EvaluateFloat(0.1f), 0.5f);
  EXPECT_EQ(clip->tracks[1].path, "Eyes");
  // The last two hex digits are alpha: 80 is 128 of 255.
  EXPECT_FLOAT_EQ(clip->tracks[1].EvaluateColor(0.4f).a, 128 / 255.0f);
  // Once ordered, the keys run from 1 at 0 s to 2 at 0.4 s, so the midpoint is 1.5.
  EXPECT_FLOAT_EQ(clip->tracks[2].EvaluateFloat(0.2f), 1.5f) << "keys sorted by time";

  // Pairs a faulty document with a fragment its error text must contain, so a rejection for some
  // unrelated reason does not pass. An unrecognised field such as "speed" counts as an error
  // instead of being ignored.
  struct Bad {
    const char* json;
    const char* mentions;
  } bad[] = {
      {R"({"tracks": []})", "length"},
      {R"({"length": 1, "tracks": [{"property": "wobble", "keys": []}]})", "wobble"},
      {R"({"length": 1, "tracks": [{"property": "alpha", "keys": [[0]]}]})", "[time, value]"},
      {R"({"length": 1, "tracks": [{"property": "color", "keys": [[0, 5]]}]})", "colour"},
      {R"({"length": 1, "speed": 2, "tracks": []})", "speed"},
  };
  for (auto& b : bad) {
    Json doc = Json::parse(b.json);
    JsonReader br(doc, "bad.json");
    AnimationClip::FromJson(br);
    EXPECT_FALSE(br.IsOk()) << b.json;
    EXPECT_NE(br.AllErrors().find(b.mentions), std::string::npos) << br.AllErrors();
  }
}

TEST_F(AnimTest, ColorTweensDriveAnyColorTargetAndStopWithIt) {
  auto* sr = Node::Create("fading")->AddComponent<SpriteRenderer>(ShapeArt::White());
  sr->color = Color(1, 0, 0, 1);
  // Linear easing makes the expected values plain arithmetic: 31 frames are about 0.52 s, so each
  // changing channel is within 0.05 of one half.
  ColorTweens::To(sr, Color(0, 0, 1, 0), 1)->SetEase(Ease::Linear);
  engine->StepFrames(31);
  EXPECT_NEAR(sr->color.b, 0.5f, 0.05f);
  EXPECT_NEAR(sr->color.r, 0.5f, 0.05f);
  EXPECT_NEAR(sr->color.a, 0.5f, 0.05f);
  EXPECT_TRUE(engine->tweens().IsTweening(static_cast<const Object*>(sr))) << "bound to the component";
  // The tween is destroyed-target tested mid-way, about 0.52 s into its second. sr dangles once
  // the node is gone, so nothing below reads it.
  Node::Destroy(sr->node());
  engine->StepFrames(40);  // the target is gone: the tween ends without touching it
  EXPECT_EQ(engine->tweens().ActiveCount(), 0);
}

TEST_F(AnimTest, FadeLeavesTheColourChannels) {
  auto* line = Node::Create("trail")->AddComponent<LineRenderer>();
  line->startColor = Color(0, 1, 0, 0.5f);
  line->endColor = Color(0, 1, 0, 1);
  ColorTweens::Fade(line, 0.5f, 0.5f)->SetEase(Ease::Linear);
  engine->StepFrames(40);
  // The fade sets the larger alpha to 0.5 and scales the other with it: the end goes from 1 to
  // 0.5, the start from 0.5 to 0.25. Forty frames outlast the half second it takes.
  EXPECT_NEAR(line->endColor.a, 0.5f, 1e-3f);
  EXPECT_NEAR(line->startColor.a, 0.25f, 1e-3f) << "the ends keep their alpha ratio";
  EXPECT_FLOAT_EQ(line->startColor.g, 1);
}

// --- lines -------------------------------------------------------------------------------------

class LineRendererTest : public RenderFixture {};

TEST_F(LineRendererTest, DrawsAlongItsPointsWithRoundCapsAndWidthCurve) {
  MakeCamera(5, Color::Black());
  auto* line = Node::Create("trail")->AddComponent<LineRenderer>();
  line->SetPositions({{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}});
  // Half the width is 0.25 units, or 18 pixels at this camera's 72 pixels per unit. The samples at
  // 0.18 and 0.35 fall clearly on either side of that edge.
  line->widthMultiplier = 0.5f;
  line->startColor = line->endColor = Color(1, 0, 0);
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({0, 0}), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAtWorld({-1.5f, 0.18f}), 255, 0, 0)) << "inside half the width";
  EXPECT_TRUE(Near(PixelAtWorld({-1.5f, 0.35f}), 0, 0, 0)) << "outside it";
  EXPECT_TRUE(Near(PixelAtWorld({3.15f, 0}), 255, 0, 0)) << "round cap past the end";
  // This point is 0.2 past the end and 0.2 up, about 0.28 from the end point and so beyond the cap
  // radius of 0.25. A square cap would have covered it.
  EXPECT_TRUE(Near(PixelAtWorld({3.2f, 0.2f}), 0, 0, 0)) << "the cap is round, not square";
  EXPECT_TRUE(Near(PixelAtWorld({3.4f, 0}), 0, 0, 0));

  // Thin at the start, full width at the end; a gradient from green to red.
  line->widthCurve = Curve::Linear(0, 0.1f, 1, 1);
  line->startColor = Color(0, 1, 0);
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({-2.8f, 0.15f}), 0, 0, 0)) << Describe(PixelAtWorld({-2.8f, 0.15f}));
  EXPECT_GT(PixelAtWorld({2.8f, 0.15f}).r, 200);
  EXPECT_GT(PixelAtWorld({-2.8f, 0}).g, 200);

  // A width function wins over the curve; local points follow the node.
  line->widthFunction = [](float) { return 2.0f; };
  line->useWorldSpace = false;
  line->node()->SetPosition({0, 2, 0});
  Frame();
  EXPECT_TRUE(Near(PixelAtWorld({0, 0}), 0, 0, 0));
  EXPECT_GT(PixelAtWorld({0, 2.4f}).r, 100);
}

TEST_F(LineRendererTest, SinglePointIsADotAndEmptyDrawsNothing) {
  MakeCamera(5, Color::Black());
  auto* line = Node::Create("dot")->AddComponent<LineRenderer>();
  line->widthMultiplier = 1;
  Frame();
  EXPECT_EQ(renderer->LastFrameStats().worldItems, 0);
  line->AddPosition({1, 1, 0});
  Frame();
  // A width of 1 makes a dot of radius 0.5, so 0.3 above the centre is inside and 0.7 is outside.
  EXPECT_GT(PixelAtWorld({1, 1.3f}).r, 200);
  EXPECT_TRUE(Near(PixelAtWorld({1, 1.7f}), 0, 0, 0));
}

}  // namespace
}  // namespace hr
