// Shared set-up of the rendering tests: one engine and one headless renderer per test.
#pragma once

#include "support/process_state.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/svg_art.h"

namespace hr::testing {

// Gives a rendering test its engine, its 1280 by 720 renderer and the means to turn drawn pixels
// into comparable numbers. A test builds nodes and a camera, draws with Frame, then reads pixels
// back by screen or world position. Reads see what was last drawn, so changes to the scene show up
// after another Frame.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

inline std::string TwemojiDir() { return std::string(HAYRIDE_SOURCE_DIR) + "/node_modules/@twemoji/svg"; }

class RenderFixture : public ::hayride::testing_support::ProcessStateTest {
 protected:
  RenderFixture() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine = std::make_unique<Engine>();
    renderer = std::make_unique<Renderer>(width_, height_);
    Art::SetEmojiRoot(TwemojiDir());
  }
  ~RenderFixture() override {
    // Released in reverse of construction, so the renderer goes while the engine still exists.
    // Resetting an empty pointer is harmless, so a test may drop its renderer early.
    renderer.reset();
    engine.reset();
  }

  // A main camera at the origin; `size` is half the view height in world units.
  Camera* MakeCamera(float size = 5, Color background = Color::RGBA8(143, 211, 255)) {
    Node* n = Node::Create("Main Camera");
    n->SetTag("MainCamera");
    auto* cam = n->AddComponent<Camera>();
    cam->size = size;
    cam->background = background;
    return cam;
  }

  void Frame() { renderer->RenderFrame(engine->scene()); }

 public:
  Rgba Pixel(int x, int y) const {
    SDL_Surface* s = renderer->surface();
    // SDL may queue draw commands; without the flush the surface could lack the latest ones.
    SDL_RenderFlush(renderer->sdl());
    // The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels. x and y must
    // lie inside the surface.
    Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
            static_cast<int>(v >> 24)};
  }
  // Pixel at a world position through the main camera.
  Rgba PixelAtWorld(Vec2 world) const {
    Vec3 s = Camera::Main()->WorldToScreen(Vec3{world, 0});
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }


 protected:
  int width_ = 1280, height_ = 720;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Renderer> renderer;
};

// Channel-wise closeness.
inline bool Near(Rgba p, int r, int g, int b, int tol = 12) {
  // Alpha is left out of the comparison.
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

inline std::string Describe(Rgba p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
         std::to_string(p.a) + ")";
}

}  // namespace hr::testing
