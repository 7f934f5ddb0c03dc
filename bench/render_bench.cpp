// Cost of a world frame drawn by the software renderer at 1280x720: 200 emoji sprites from
// eight textures spread over the sorting layers, plus 50 world texts, and how many texture
// switches the frame needs (the batching keeps one texture's draws together where the sort
// allows). Variants: every sprite moving each frame, and the texts changing each frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/svg_art.h"
#include "engine/render/text_renderer.h"

namespace hr {
namespace {

struct World {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Renderer> renderer;
  std::vector<Node*> sprites;
  std::vector<TextRenderer*> texts;

  World(int spriteCount, int textCount) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine = std::make_unique<Engine>();
    renderer = std::make_unique<Renderer>(1280, 720);
    // The build links the art next to the binary; from a bare build folder, use the sources'.
    if (!std::filesystem::is_directory(Art::EmojiRoot()))
      Art::SetEmojiRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "node_modules/@twemoji/svg");
    Node* cam = Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->size = 5;
    const char* art[] = {"chicken", "duck", "pig", "cow", "coin", "gem", "bomb", "truck"};
    const char* layers[] = {"GameBG", "Default", "Enemy", "FarmChickenShadow", "FarmChicken", "Top"};
    Random::InitState(7);
    for (int i = 0; i < spriteCount; ++i) {
      Node* n = Node::Create("sprite");
      n->SetPosition({Random::Range(-8.5f, 8.5f), Random::Range(-4.5f, 4.5f), 0});
      n->SetRotation(Random::Range(-20.0f, 20.0f));
      auto* sr = n->AddComponent<SpriteRenderer>(Art::Emoji(art[Random::Range(0, 8)], 64));
      sr->SetSortingLayer(layers[Random::Range(0, 6)]);
      sr->SetSortingOrder(Random::Range(0, 3));
      sprites.push_back(n);
    }
    for (int i = 0; i < textCount; ++i) {
      Node* n = Node::Create("text");
      n->SetPosition({Random::Range(-8.0f, 8.0f), Random::Range(-4.0f, 4.0f), 0});
      auto* t = n->AddComponent<TextRenderer>();
      t->text = "+" + std::to_string(10 * (i + 1));
      t->height = 0.4f;
      t->style.bold = true;
      t->style.outlineWidth = 3;
      t->SetSortingLayer("Top");
      texts.push_back(t);
    }
    renderer->RenderFrame(engine->scene());  // rasterise the art once
  }
  ~World() {
    renderer.reset();
    engine.reset();
  }
  void Report(benchmark::State& state) {
    state.counters["textureSwitches"] = renderer->LastFrameStats().textureSwitches;
    state.counters["drawCalls"] = renderer->LastFrameStats().drawCalls;
    state.counters["items"] = renderer->LastFrameStats().worldItems;
  }
};

void BM_RenderWorldFrame(benchmark::State& state) {
  World w(200, 50);
  for (auto _ : state) w.renderer->RenderFrame(w.engine->scene());
  w.Report(state);
}
BENCHMARK(BM_RenderWorldFrame)->Unit(benchmark::kMillisecond);

void BM_RenderWorldFrameMoving(benchmark::State& state) {
  World w(200, 50);
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    for (size_t i = 0; i < w.sprites.size(); ++i) {
      Vec3 p = w.sprites[i]->position();
      w.sprites[i]->SetPosition({p.x + std::sin(t + static_cast<float>(i)) * 0.02f, p.y, 0});
    }
    w.renderer->RenderFrame(w.engine->scene());
  }
  w.Report(state);
}
BENCHMARK(BM_RenderWorldFrameMoving)->Unit(benchmark::kMillisecond);

// A score counting up: the 50 texts all change every frame, so each is rasterised again.
void BM_RenderWorldFrameTextsChanging(benchmark::State& state) {
  World w(200, 50);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < w.texts.size(); ++i) w.texts[i]->text = std::to_string(frame * 7 + static_cast<int>(i));
    w.renderer->RenderFrame(w.engine->scene());
  }
  w.Report(state);
}
BENCHMARK(BM_RenderWorldFrameTextsChanging)->Unit(benchmark::kMillisecond);

// One emoji rasterised from SVG (what a cache miss costs).
void BM_EmojiRasterise(benchmark::State& state) {
  World w(0, 0);
  int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Art::ClearCache();
    benchmark::DoNotOptimize(Art::Emoji("chicken", size));
  }
}
BENCHMARK(BM_EmojiRasterise)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hr
