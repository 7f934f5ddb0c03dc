// One frame of a running level (fixed steps, physics, contacts, timers, routines, tweens, the
// level's logic; no drawing) with N animals in flight, against plain Box2D stepping the same
// bodies and shapes over the same game time.
//
// The level is the real one: the booted game, the play field template, the enemy template and
// the factory. Spawning is switched off and the harness keeps N animals in the air itself,
// launching a new one through the spawn point whenever one is lost to a fence, so N holds for
// the whole run. The plain world has N dynamic circle sensors launched the same way, the same
// fence, protect and truck shapes, and relaunches a body when it reaches a losing fence.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "economy/game_city.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/render/svg_art.h"
#include "engine/resources.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/spawn/spawn_point.h"

namespace hayride {
namespace {

constexpr float kFrame = 1.0f / 60.0f, kStep = 0.02f;

namespace fs = std::filesystem;

// The build folder links assets/ and twemoji/ next to the binary.
fs::path BinaryDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// --- the game --------------------------------------------------------------------------------

class LevelWorld {
 public:
  explicit LevelWorld(int n) : n_(n) {
    std::string pattern = (fs::temp_directory_path() / "hayride-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    hr::Resources::SetRoot(BinaryDir() / "assets");
    if (!fs::is_directory(hr::Art::EmojiRoot())) hr::Art::SetEmojiRoot(BinaryDir() / "twemoji");
    hr::PlayerPrefs::Open(dir_);
    engine_ = std::make_unique<hr::Engine>();
    hr::Random::InitState(99);
    ok_ = BuildGameScene(*engine_, BootOptions{});
    if (!ok_) return;
    engine_->StepFrames(1);
    level_ = GameMain::instance()->GetLogicController();
    LevelData l = GameMain::instance()->GetGameCityMgr()->GetCurCityLevel(1);
    l.TotalTime = 1000000;  // the clock never runs out during a measurement
    level_->PlayLevel(l);
    level_->PauseSpawn();
    GameScene& scene = level_->GetGameScene();
    scene.hpMax = 1 << 30;
    scene.SetHpCurrent(scene.hpMax);
    item_.type = GameItemType::Enemy1;
    TopUp();
  }
  ~LevelWorld() {
    engine_.reset();
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }

  void Frame() {
    TopUp();
    engine_->Step(kFrame);
  }
  size_t InFlight() const { return level_->GetGameScene().enemys.size(); }

 private:
  void TopUp() {
    SpawnPoint* point = level_->GetEnemySpawnPoint();
    while (static_cast<int>(level_->GetGameScene().enemys.size()) < n_) point->SpawnOne(item_);
  }
  int n_;
  fs::path dir_;
  std::unique_ptr<hr::Engine> engine_;
  GameLogicController* level_ = nullptr;
  ItemData item_;
  bool ok_ = false;
};

// --- plain Box2D -------------------------------------------------------------------------------

class PlainLevel : public b2ContactListener {
 public:
  // The field as the template lays it out for a 16:9 view 11 units high.
  PlainLevel(int n, const ItemSpawnSetting& s) : world_(b2Vec2(0, -9.81f)), s_(s), rng_(4321) {
    world_.SetContactListener(this);
    const float halfW = 11.0f * 16 / 9 / 2;
    spawn_ = {s.spawnPosition.x - halfW, s.spawnPosition.y};
    Edge({-halfW - 1.2f, -30}, {-halfW - 1.2f, 30}, 0.2f, kLose);
    Edge({halfW + 1.2f, -30}, {halfW + 1.2f, 30}, 0.2f, kLose);
    Edge({-40, -10.5f}, {40, -10.5f}, 0.2f, kLose);
    Edge({-40, -7.6f}, {40, -7.6f}, 0, kLose);
    Box(spawn_, {2.2f, 1.3f}, kOther);
    Box({-halfW + 2.5f, -3.35f}, {1.45f, 0.75f}, kOther);
    std::uniform_real_distribution<float> sx(-s.spawnOffset.x, s.spawnOffset.x);
    for (int i = 0; i < n; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(spawn_.x + sx(rng_), spawn_.y);
      b2Body* body = world_.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 0.55f;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.isSensor = true;
      fd.density = 1;
      fd.userData.pointer = kItem;
      body->CreateFixture(&fd);
      Launch(body);
    }
  }

  void Frame() {
    acc_ += kFrame;
    while (acc_ >= kStep) {
      acc_ -= kStep;
      lost_.clear();
      world_.Step(kStep, 8, 3);
      for (b2Body* b : lost_) {
        b->SetTransform({spawn_.x, spawn_.y}, 0);
        Launch(b);
      }
    }
  }

 private:
  static constexpr uintptr_t kItem = 1, kLose = 2, kOther = 3;
  void Launch(b2Body* b) {
    std::uniform_real_distribution<float> fx(s_.forceXmin, s_.forceXmax), fy(s_.forceYmin, s_.forceYmax),
        t(-s_.torqueRange, s_.torqueRange);
    b->SetLinearVelocity({0, 0});
    b->SetAngularVelocity(0);
    b->ApplyLinearImpulseToCenter({fx(rng_), fy(rng_)}, true);
    b->ApplyAngularImpulse(t(rng_), true);
  }
  void Edge(b2Vec2 a, b2Vec2 b, float radius, uintptr_t tag) {
    b2BodyDef def;
    b2Body* body = world_.CreateBody(&def);
    b2EdgeShape e;
    e.SetTwoSided(a, b);
    e.m_radius = radius;
    Sensor(body, e, tag);
  }
  void Box(b2Vec2 c, b2Vec2 half, uintptr_t tag) {
    b2BodyDef def;
    def.position = c;
    b2Body* body = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    Sensor(body, box, tag);
  }
  void Sensor(b2Body* body, const b2Shape& shape, uintptr_t tag) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.userData.pointer = tag;
    body->CreateFixture(&fd);
  }
  void BeginContact(b2Contact* c) override {
    uintptr_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
    if (a == kItem && b == kLose) lost_.push_back(c->GetFixtureA()->GetBody());
    if (b == kItem && a == kLose) lost_.push_back(c->GetFixtureB()->GetBody());
  }

  b2World world_;
  ItemSpawnSetting s_;
  std::mt19937 rng_;
  b2Vec2 spawn_{};
  float acc_ = 0;
  std::vector<b2Body*> lost_;
};

void BM_LevelFrame(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto level = std::make_unique<LevelWorld>(n);
  if (!level->ok()) {
    state.SkipWithError("the game could not start");
    return;
  }
  PlainLevel plain(n, GameMain::instance()->GetGameSetting().spawnSetting);
  for (int i = 0; i < 240; ++i) {  // past the first launches: a steady field
    level->Frame();
    plain.Frame();
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration tl{}, tp{};
  for (auto _ : state) {
    // Blocks of frames in turn, so both see the same machine load.
    auto t0 = Clock::now();
    for (int i = 0; i < 20; ++i) level->Frame();
    auto t1 = Clock::now();
    for (int i = 0; i < 20; ++i) plain.Frame();
    auto t2 = Clock::now();
    tl += t1 - t0;
    tp += t2 - t1;
  }
  auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / (20.0 * static_cast<double>(state.iterations()));
  };
  state.counters["level_us"] = us(tl);
  state.counters["plain_us"] = us(tp);
  state.counters["ratio"] = us(tl) / us(tp);
  state.counters["in_flight"] = static_cast<double>(level->InFlight());
}

BENCHMARK(BM_LevelFrame)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hayride
