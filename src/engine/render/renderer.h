// Renderer: draws the scene once a frame, and the low-level draw calls the passes above the
// world (the interface canvas) use.
//
// One per run, made by the app:
//   - window mode: `Renderer renderer(window);` an accelerated, vsync'd SDL renderer on the
//     window (falls back to any renderer the window accepts);
//   - headless: `Renderer renderer;` a software renderer drawing into a 1280x720 surface (or the
//     size given), so a headless run saves exactly what a window of that size would show.
// `renderer.Install(engine)` sets `engine.render` to draw the engine's scene every frame.
//
// A frame: clear with the main camera's background colour, the world pass (every active
// SpriteRenderer, LineRenderer, ParticleSystem, TextRenderer… sorted by sorting layer, order
// and creation; draws of one texture are kept together where that changes nothing on screen),
// then the passes added with AddPass in their order, then present.
//
// Coordinates of the low-level calls are output pixels, origin top-left, y down. Angles are
// degrees counter-clockwise as seen on screen (the same sense as node rotation).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;

namespace hr {

class Engine;
class Scene;
class Camera;

// What a frame cost. `drawCalls` counts every SDL draw call made (copies, fills, geometry);
// `textureSwitches` counts draws whose texture differs from the one before (fills and untextured
// geometry count as "no texture").
struct RenderStats {
  int drawCalls = 0;
  int textureSwitches = 0;
  int worldItems = 0;  // renderers drawn by the world pass
};

// How a texture region is drawn.
struct DrawOptions {
  float angle = 0;             // degrees counter-clockwise about `pivot`
  Vec2 pivot{-1, -1};          // pixels from the destination's top-left; negative: its centre
  Color tint = Color::White();  // multiplies the texture; tint.a is the alpha
  bool flipX = false;
  bool flipY = false;
};

class Renderer {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  // Window mode.
  explicit Renderer(SDL_Window* window);
  // Headless: software rendering into a surface of that size.
  explicit Renderer(int width = kDefaultWidth, int height = kDefaultHeight);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer made last that still exists (check HasCurrent first when there may be none).
  static Renderer& Current();
  static bool HasCurrent();

  // False when the SDL renderer could not be made (error() says why); drawing then does nothing.
  bool IsOk() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  bool IsHeadless() const { return window_ == nullptr; }
  SDL_Renderer* sdl() const { return renderer_; }
  // The headless target surface (null in window mode).
  SDL_Surface* surface() const { return surface_; }

  // Size of the drawing area in pixels (1280x720 by default headless; the window's drawable
  // size in window mode, which is larger than its size in points on high-density screens).
  Vec2 OutputSize() const;
  int OutputWidth() const;
  int OutputHeight() const;
  // Headless only: a new target size (the old picture is dropped).
  bool Resize(int width, int height);

  // --- the frame ---------------------------------------------------------------------------
  // Draws the frame and presents it.
  void RenderFrame(Scene& scene);
  // Draws the frame without presenting it (RenderFrame = DrawFrame + Present).
  void DrawFrame(Scene& scene);
  void Present();
  // engine.render = draw engine.scene() every frame.
  void Install(Engine& engine);

  // A pass drawn after the world, lower orders first (equal orders in the order added).
  // Answers an id for RemovePass.
  int AddPass(int order, std::function<void(Renderer&)> draw);
  void RemovePass(int id);

  // Saves what the last frame showed as a PNG. Headless: the target surface. Window mode: the
  // current scene is drawn again (not presented) and read back. False (and a logged error) when
  // the file cannot be written.
  bool SaveScreenshot(const std::filesystem::path& path);
  // The pixels of the last frame as a new 32-bit ARGB surface (caller frees it), or null.
  SDL_Surface* ReadPixels();

  // Counters of the frame being drawn, and of the last whole frame.
  const RenderStats& Stats() const { return stats_; }
  const RenderStats& LastFrameStats() const { return lastStats_; }
  void ResetStats() { stats_ = {}; lastTexture_ = kNoTexture; }

  // The camera the last world pass used (null when the scene had none).
  Camera* FrameCamera() const { return frameCamera_; }

  // --- low-level draw calls ---------------------------------------------------------------
  void Clear(Color color);
  // `src` in texture pixels, `dst` in output pixels.
  void DrawTexture(const Texture& texture, const RectF& src, const RectF& dst,
                   const DrawOptions& options = {});
  // The sprite's logical rectangle drawn to `dst` (its outset spills outside `dst`, scaled the
  // same way). Scalable sprites are resolved for the destination size first.
  void DrawSprite(const Sprite& sprite, const RectF& dst, const DrawOptions& options = {});
  // Nine-slice: corners keep their size (border times `borderScale` output pixels), edges
  // stretch along one axis and the centre along both. Sprites without a border are drawn
  // stretched. Borders that would not fit are shrunk in proportion. No rotation.
  void DrawNineSlice(const Sprite& sprite, const RectF& dst, Color tint = Color::White(),
                     float borderScale = 1);
  void FillRect(const RectF& rect, Color color);
  // Triangles; `texture` may be null for flat colours. Vertex positions in output pixels,
  // texture coordinates 0..1. `indices` may be null (every 3 vertices make a triangle).
  void DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                    const int* indices = nullptr, int indexCount = 0);

  // Clipping (masks): the clip is the intersection of every pushed rectangle.
  void PushClip(const RectF& rect);
  void PopClip();
  bool HasClip() const { return !clips_.empty(); }
  RectF CurrentClip() const;

  // Counts a draw with `texture` (null: none) towards the stats; the draw calls do this.
  void NoteDraw(const SDL_Texture* texture);

  // Called when the renderer goes away, before its textures are freed (the art caches empty
  // themselves this way). Hooks stay for the whole run.
  static void AddShutdownHook(std::function<void()> fn);

 private:
  struct Pass {
    int id;
    int order;
    uint64_t seq;
    std::function<void(Renderer&)> draw;
  };
  static inline const SDL_Texture* const kNoTexture = reinterpret_cast<const SDL_Texture*>(1);
  void Init();
  void DrawWorld(Scene& scene);
  void ApplyClip();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  // The software renderer truncates a float rect's corner and size apart; it is given whole
  // pixels instead (see DrawTexture).
  bool software_ = false;
  std::string error_;
  std::shared_ptr<int> life_;  // textures hold a weak_ptr to this
  std::vector<Pass> passes_;
  int nextPassId_ = 1;
  uint64_t passSeq_ = 0;
  std::vector<RectF> clips_;
  RenderStats stats_, lastStats_;
  const SDL_Texture* lastTexture_ = kNoTexture;
  Camera* frameCamera_ = nullptr;
  Renderer* previous_ = nullptr;
  friend class Texture;
};

}  // namespace hr
