/*
 * Draws a scene through SDL into a window or an off-screen surface, and supplies the low-level
 * draws that passes build on. DrawFrame picks a camera, clears, has DrawWorld cull, sort and batch
 * the world renderers, then runs the added passes; Present finishes the frame. The draws share a
 * clip stack and report to NoteDraw, which keeps the frame's counters. Lifetime order matters:
 * shutdown hooks run first, then the `life_` token is dropped, then the SDL renderer is destroyed,
 * and its target surface goes last.
 */
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/sorting.h"
#include "engine/scene.h"

namespace hr {

namespace {
// Newest renderer, the head of a chain linked through `previous_`.
Renderer* g_current = nullptr;
// Set only when TTF_Init was called here and succeeded, so that fonts started elsewhere are not
// shut down here.
bool g_ttfOwned = false;

// A static inside the function is built on first use, so hooks can be added even while other
// files' globals are being initialised.
std::vector<std::function<void()>>& ShutdownHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Clamping comes first so the cast cannot wrap: 0.5 gives 128, and 1.2 gives 255.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); }

// Rounds the two edges and takes the size from them, so neighbouring regions share an edge. With x
// = 10.4 and w = 5.2 the edges are 10 and 16, width 6; rounding the width alone would give 5.
SDL_Rect ToSrcRect(const RectF& r) {
  int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
  int x2 = static_cast<int>(std::lround(r.x + r.w)), y2 = static_cast<int>(std::lround(r.y + r.h));
  return {x, y, x2 - x, y2 - y};
}

// Items closer than this in the sorted list may be drawn out of order to keep a texture's draws
// together (when nothing in between overlaps them).
constexpr int kBatchWindow = 48;
}  // namespace

Renderer::Renderer(SDL_Window* window) : window_(window) {
  // Hints go first: SDL looks at them when it creates the renderer and its textures, so setting
  // them later would miss those already made.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (!window_) {
    error_ = "no window";
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
      Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "), trying any");
      // Passing no flags drops the demand for acceleration and vsync, so SDL may choose any
      // driver, a software one included.
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (!renderer_) error_ = std::string("cannot create a renderer: ") + SDL_GetError();
  }
  // Runs after a failure too, since Init is what logs `error_` and links this object into the
  // chain the destructor unwinds.
  Init();
}

Renderer::Renderer(int width, int height) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Sizes below 1 are raised to 1 so that the surface has at least one pixel.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot create the target surface: ") + SDL_GetError();
  } else {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) error_ = std::string("cannot create the software renderer: ") + SDL_GetError();
  }
  Init();
}

void Renderer::Init() {
  // A fresh token; textures watch it through a weak_ptr to learn whether their SDL renderer still
  // exists.
  life_ = std::make_shared<int>(0);
  previous_ = g_current;
  // Happens before the error check, so a renderer that failed is still Current(); HasCurrent()
  // being true does not mean IsOk().
  g_current = this;
  if (!error_.empty()) {
    Log::Error("renderer: " + error_);
    return;
  }
  // Without blending, a translucent FillRect would overwrite the pixels beneath it instead of
  // mixing with them.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  // Asked of SDL rather than assumed from the mode, because the fallback in window mode can also
  // yield a software renderer.
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!TTF_WasInit()) {
    if (TTF_Init() == 0) g_ttfOwned = true;
    else Log::Error(std::string("fonts: ") + TTF_GetError());
  }
  IMG_Init(IMG_INIT_PNG);
}

Renderer::~Renderer() {
  // The caches let go of their textures (and fonts) while the SDL renderer still exists.
  for (auto& hook : ShutdownHooks()) hook();
  // Textures that outlived the hooks now see their token expire. This has to precede
  // SDL_DestroyRenderer, which frees the SDL textures they point to.
  life_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  // Freed after the renderer, which draws into this surface.
  if (surface_) SDL_FreeSurface(surface_);
  if (g_current == this) g_current = previous_;
  // Fonts stay up while another renderer remains; the last one to go closes them.
  if (!g_current && g_ttfOwned) {
    TTF_Quit();
    g_ttfOwned = false;
  }
}

Renderer& Renderer::Current() { return *g_current; }
bool Renderer::HasCurrent() { return g_current != nullptr; }

void Renderer::AddShutdownHook(std::function<void()> fn) { ShutdownHooks().push_back(std::move(fn)); }

Vec2 Renderer::OutputSize() const { return {static_cast<float>(OutputWidth()), static_cast<float>(OutputHeight())}; }

// The surface decides when there is one. The defaults set before the SDL query are what a renderer
// that failed to start reports: 1280 wide.
int Renderer::OutputWidth() const {
  if (surface_) return surface_->w;
  int w = kDefaultWidth, h = kDefaultHeight;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Renderer::OutputHeight() const {
  if (surface_) return surface_->h;
  int w = kDefaultWidth, h = kDefaultHeight;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

bool Renderer::Resize(int width, int height) {
  if (!IsHeadless() || width <= 0 || height <= 0) return false;
  // A software renderer draws into the surface it was made with, so both are made anew; the
  // old renderer's textures go with it (the art caches empty and rasterise again on demand).
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // The new surface is made before anything is torn down, so running out of memory here leaves the
  // old target working.
  if (!s) return false;
  for (auto& hook : ShutdownHooks()) hook();
  life_ = std::make_shared<int>(0);  // textures of the old renderer read as gone
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = s;
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot create the software renderer: ") + SDL_GetError();
    return false;
  }
  software_ = true;
  // Blend mode belongs to the SDL renderer, so the new one needs it set again.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // The old rectangles were meant for the old size, and the new SDL renderer starts without a
  // clip.
  clips_.clear();
  return true;
}

// --- the frame -------------------------------------------------------------------------------

void Renderer::Install(Engine& engine) {
  // The lambda holds `this` and the engine by reference, so both must outlive its use. The scene
  // is asked for on each call, which picks up scene changes.
  engine.render = [this, &engine] { RenderFrame(engine.scene()); };
}

int Renderer::AddPass(int order, std::function<void(Renderer&)> draw) {
  int id = nextPassId_++;
  passes_.push_back({id, order, ++passSeq_, std::move(draw)});
  // The growing `seq` settles ties: passes added with orders 10, 0, 10 run as the 0, then the
  // first 10, then the second.
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  return id;
}

void Renderer::RemovePass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

void Renderer::RenderFrame(Scene& scene) {
  DrawFrame(scene);
  Present();
}

void Renderer::DrawFrame(Scene& scene) {
  ResetStats();
  frameCamera_ = nullptr;
  if (!renderer_) return;
  // Drops any clip left from before, both from the stack and from SDL, so the frame starts
  // unclipped.
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  Camera* cam = nullptr;
  {
    // Camera::Main looks in the current scene; the frame draws `scene`.
    Camera* first = nullptr;
    // The first active camera tagged "MainCamera" wins and ends the search. Otherwise the first
    // active one found is used, so an untagged camera is enough to show the world.
    for (Camera* c : scene.FindObjectsOfType<Camera>()) {
      if (!c->IsActiveAndEnabled() || c->IsMarkedForDestroy()) continue;
      if (c->node()->CompareTag("MainCamera")) {
        cam = c;
        break;
      }
      if (!first) first = c;
    }
    if (!cam) cam = first;
  }
  frameCamera_ = cam;
  // With no camera a fixed colour is used and the world is skipped, but the passes still run, so
  // an interface can be shown alone.
  Clear(cam ? cam->background : Color::RGBA8(40, 44, 52));
  if (cam) DrawWorld(scene);
  // A pass may add or remove passes; run the list as it was.
  std::vector<std::function<void(Renderer&)>> run;
  // Copies the functions, not references to the passes. A pass removed during the loop still runs
  // this frame, and one added waits for the next.
  run.reserve(passes_.size());
  for (auto& p : passes_) run.push_back(p.draw);
  for (auto& fn : run) {
    fn(*this);
    // A pass that pushed more clips than it popped would otherwise cut off the passes after it.
    if (!clips_.empty()) {
      clips_.clear();
      ApplyClip();
    }
  }
  lastStats_ = stats_;
}

void Renderer::DrawWorld(Scene& scene) {
  struct Item {
    WorldRenderer* r;
    SortKey key;
    const Texture* tex;
    RectF rect;
  };
  // Static so their capacity is kept from frame to frame and a steady scene need not allocate them
  // again.
  static thread_local std::vector<Component*> comps;
  static thread_local std::vector<Item> items;
  static thread_local std::vector<Item> ordered;
  scene.CollectComponents(comps, true);
  items.clear();
  Vec2 out = OutputSize();
  // `frameCamera_` is dereferenced unchecked: DrawFrame calls this only once it has found a
  // camera.
  WorldDrawContext ctx{*this, *frameCamera_, frameCamera_->WorldToScreenMatrix(out),
                       frameCamera_->PixelsPerUnit(out)};
  RectF screen{0, 0, out.x, out.y};
  for (Component* c : comps) {
    auto* r = dynamic_cast<WorldRenderer*>(c);
    if (!r || !r->IsEnabled() || r->IsMarkedForDestroy() || !r->HasContent()) continue;
    RectF rect = r->ScreenRect(ctx);
    // An empty rectangle stands for an unknown extent, so such a renderer is kept rather than
    // culled.
    if (!rect.IsEmpty() && !rect.Overlaps(screen)) continue;  // off screen
    items.push_back({r, r->sortKey(), r->BatchTexture(), rect});
  }
  // std::sort may swap items whose keys are equal, so a steady draw order depends on the keys
  // being distinct.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });

  // Keep one texture's draws together: a later item with the texture just drawn moves up when it
  // overlaps nothing it would jump over.
  ordered.clear();
  const size_t n = items.size();
  std::vector<char> done(n, 0);
  std::vector<RectF> blockers;
  // For sprites A and C on one texture with B on another between them, C is drawn right after A if
  // it does not overlap B, giving A, C, B. If it does overlap B, the sorted order A, B, C stays,
  // because moving C would change which one is on top.
  for (size_t i = 0; i < n; ++i) {
    if (done[i]) continue;
    done[i] = 1;
    ordered.push_back(items[i]);
    const Texture* tex = items[i].tex;
    // An item without a texture or a known extent is drawn in its place and gathers no others.
    if (!tex || items[i].rect.IsEmpty()) continue;
    blockers.clear();
    // Limits the search to the next 48 items, so a large scene does not cost a full scan for each
    // one.
    size_t end = std::min(n, i + 1 + kBatchWindow);
    for (size_t j = i + 1; j < end; ++j) {
      if (done[j]) continue;
      const Item& it = items[j];
      if (it.rect.IsEmpty()) break;  // unknown extent: nothing moves past it
      if (it.tex == tex) {
        bool clear = true;
        for (const RectF& b : blockers)
          if (b.Overlaps(it.rect)) {
            clear = false;
            break;
          }
        if (clear) {
          done[j] = 1;
          ordered.push_back(it);
          continue;
        }
      }
      // Whatever stays behind blocks later candidates, including an item of the same texture that
      // could not move. Items pulled forward are not blockers, as they keep their order among
      // themselves.
      blockers.push_back(it.rect);
    }
  }
  stats_.worldItems = static_cast<int>(ordered.size());
  for (Item& it : ordered) it.r->Draw(ctx);
}

void Renderer::Present() {
  if (!renderer_) return;
  // SDL queues its commands; the flush carries them out so the surface holds the finished picture.
  if (IsHeadless()) SDL_RenderFlush(renderer_);
  else SDL_RenderPresent(renderer_);
}

SDL_Surface* Renderer::ReadPixels() {
  if (!renderer_) return nullptr;
  if (surface_) {
    // Queued draws must reach the surface before it is copied. The conversion makes a new surface,
    // so the caller can free the result without touching the target.
    SDL_RenderFlush(renderer_);
    return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  }
  int w = OutputWidth(), h = OutputHeight();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    Log::Error(std::string("reading the screen: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
  if (!renderer_) {
    Log::Error("screenshot " + path.string() + ": no renderer");
    return false;
  }
  // A presented window's back buffer is undefined: draw the frame again and read it back.
  if (!IsHeadless() && Scene::HasCurrent()) DrawFrame(Scene::Current());
  SDL_Surface* s = ReadPixels();
  if (!s) return false;
  std::error_code ec;
  // The error code is not examined: if the folder could not be made, saving fails next and that is
  // logged.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
  if (!ok) Log::Error("screenshot " + path.string() + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

// --- low-level draws -------------------------------------------------------------------------

void Renderer::NoteDraw(const SDL_Texture* texture) {
  // `lastTexture_` starts each frame at a marker that equals neither null nor a real texture, so
  // the first draw counts as a switch. Draws of null, A, A, null make 4 calls and 3 switches. The
  // pointer is compared, never followed.
  ++stats_.drawCalls;
  if (texture != lastTexture_) {
    ++stats_.textureSwitches;
    lastTexture_ = texture;
  }
}

void Renderer::Clear(Color c) {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderClear(renderer_);
  NoteDraw(nullptr);
}

namespace {
// ApplyClip leaves SDL's clip alone when the rectangle is empty, so it is this test that hides the
// draws. A new draw call needs it as well.
bool ClipIsEmpty(const std::vector<RectF>& clips) { return !clips.empty() && clips.back().IsEmpty(); }

// `r` on whole pixels, each edge rounded on its own: the pixels whose centres lie inside, as a GPU
// fills them. SDL's software renderer truncates a float rect's corner and size apart, so a size a
// hair short of whole (130.99998) lost a row, and the guide's dim strips showed a bright line
// where they meet. A rect thinner than a pixel keeps one (a hairline stays).
SDL_Rect WholePixels(const RectF& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = std::max(x0 + 1, static_cast<int>(std::lround(r.Right())));
  const int y1 = std::max(y0 + 1, static_cast<int>(std::lround(r.Bottom())));
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Renderer::DrawTexture(const Texture& texture, const RectF& src, const RectF& dst,
                           const DrawOptions& o) {
  SDL_Texture* t = texture.sdl();
  // Only a size of exactly zero is refused here; negative sizes go on to be mirrored below.
  if (!t || !renderer_ || o.tint.a <= 0.0f || dst.w == 0 || dst.h == 0 || ClipIsEmpty(clips_)) return;
  // Colour and alpha modulation stay on the SDL texture after the draw, so they are set each time,
  // even for a white tint.
  SDL_SetTextureColorMod(t, Byte(o.tint.r), Byte(o.tint.g), Byte(o.tint.b));
  SDL_SetTextureAlphaMod(t, Byte(o.tint.a));
  SDL_Rect s = ToSrcRect(src);
  // Negative sizes mirror.
  RectF d = dst;
  bool fx = o.flipX, fy = o.flipY;
  Vec2 pivot = o.pivot;
  if (pivot.x < 0 || pivot.y < 0) pivot = {std::fabs(d.w) * 0.5f, std::fabs(d.h) * 0.5f};
  // Turns a negative width into a positive one: x = 100 with w = -40 becomes x = 60, w = 40. The
  // flip is toggled, so flipX on top of it cancels out, and a pivot of 10 becomes 30, measured
  // from the new left edge.
  if (d.w < 0) {
    d.x += d.w;
    d.w = -d.w;
    fx = !fx;
    pivot.x = d.w - pivot.x;
  }
  if (d.h < 0) {
    d.y += d.h;
    d.h = -d.h;
    fy = !fy;
    pivot.y = d.h - pivot.y;
  }
  SDL_FRect fd{d.x, d.y, d.w, d.h};
  // Rotated draws keep their exact rectangle, as snapping it would shift or resize the turned
  // image.
  if (software_ && o.angle == 0.0f) {
    const SDL_Rect whole = WholePixels(d);
    fd = {static_cast<float>(whole.x), static_cast<float>(whole.y), static_cast<float>(whole.w),
          static_cast<float>(whole.h)};
  }
  if (o.angle == 0.0f && !fx && !fy) {
    SDL_RenderCopyF(renderer_, t, &s, &fd);
  } else {
    SDL_FPoint center{pivot.x, pivot.y};
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise for positive angles, hence the minus sign.
    SDL_RenderCopyExF(renderer_, t, &s, &fd, -static_cast<double>(o.angle), &center,
                      static_cast<SDL_RendererFlip>(flip));
  }
  NoteDraw(t);
}

void Renderer::DrawSprite(const Sprite& sprite, const RectF& dst, const DrawOptions& options) {
  // The longer side picks the resolution, so a stretched sprite has enough detail along both axes.
  const Sprite* s = sprite.Resolve(std::max(std::fabs(dst.w), std::fabs(dst.h)));
  if (!s->texture()) return;
  Vec2 size = s->size();
  if (size.x <= 0 || size.y <= 0) return;
  const Edges& out = s->outset();
  if (out.IsZero()) {
    DrawTexture(*s->texture(), s->region(), dst, options);
    return;
  }
  // Grows the target by the outset at the sprite's own scale. A 100x100 sprite with an outset of
  // 10 all round, drawn to 200x200 at (50, 50), has scale 2 and covers 240x240 from (30, 30).
  float sx = dst.w / size.x, sy = dst.h / size.y;
  RectF d{dst.x - out.left * sx, dst.y - out.top * sy, dst.w + (out.left + out.right) * sx,
          dst.h + (out.top + out.bottom) * sy};
  DrawOptions o = options;
  Vec2 pivot = o.pivot;
  // The centre is worked out here, from the logical rectangle: uneven outsets, as a shadow may
  // cause, would put the centre of the grown one elsewhere. In the example above, (100, 100)
  // becomes (120, 120).
  if (pivot.x < 0 || pivot.y < 0) pivot = {dst.w * 0.5f, dst.h * 0.5f};
  o.pivot = {pivot.x + out.left * sx, pivot.y + out.top * sy};
  DrawTexture(*s->texture(), s->region(), d, o);
}

void Renderer::DrawNineSlice(const Sprite& sprite, const RectF& dst, Color tint, float borderScale) {
  if (!sprite.HasBorder()) {
    DrawOptions o;
    o.tint = tint;
    DrawSprite(sprite, dst, o);
    return;
  }
  const Sprite* s = &sprite;
  if (!s->texture() || !s->texture()->IsValid() || dst.w <= 0 || dst.h <= 0) return;
  const Edges& b = s->border();
  const Edges& out = s->outset();
  Vec2 ts = s->TextureScale();
  const RectF& reg = s->region();
  // Destination border widths, shrunk together when the rectangle is too small for them.
  float bl = b.left * borderScale, br = b.right * borderScale;
  float bt = b.top * borderScale, bb = b.bottom * borderScale;
  // Borders of 30 and 30 in a width of 40 get the factor 40/60, so each becomes 20 and the middle
  // column vanishes.
  float fx = (bl + br > dst.w && bl + br > 0) ? dst.w / (bl + br) : 1.0f;
  float fy = (bt + bb > dst.h && bt + bb > 0) ? dst.h / (bt + bb) : 1.0f;
  bl *= fx; br *= fx; bt *= fy; bb *= fy;
  // Outsets shrink by the same factors as the borders, which keeps the corner art in proportion.
  float ol = out.left * borderScale * fx, orr = out.right * borderScale * fx;
  float ot = out.top * borderScale * fy, ob = out.bottom * borderScale * fy;
  // Column and row edges: destination and source.
  float dx[4] = {dst.x - ol, dst.x + bl, dst.Right() - br, dst.Right() + orr};
  float dy[4] = {dst.y - ot, dst.y + bt, dst.Bottom() - bb, dst.Bottom() + ob};
  // A source corner spans outset plus border, converted to texture pixels by TextureScale, and so
  // matches the destination columns, which begin outside `dst`.
  float sx[4] = {reg.x, reg.x + (out.left + b.left) * ts.x, reg.Right() - (out.right + b.right) * ts.x,
                 reg.Right()};
  float sy[4] = {reg.y, reg.y + (out.top + b.top) * ts.y, reg.Bottom() - (out.bottom + b.bottom) * ts.y,
                 reg.Bottom()};
  // Whole pixels, so neighbouring pieces meet without a seam.
  for (float& v : dx) v = std::round(v);
  for (float& v : dy) v = std::round(v);
  DrawOptions o;
  o.tint = tint;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      RectF d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      RectF src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      // Skips pieces that shrank to nothing, such as the middle column when the borders fill the
      // whole width.
      if (d.w <= 0.01f || d.h <= 0.01f || src.w <= 0 || src.h <= 0) continue;
      DrawTexture(*s->texture(), src, d, o);
    }
  }
}

void Renderer::FillRect(const RectF& rect, Color c) {
  if (!renderer_ || c.a <= 0 || rect.IsEmpty() || ClipIsEmpty(clips_)) return;
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  // Snapped in window mode too, so strips that share an edge meet without a gap or an overlap.
  const SDL_Rect r = WholePixels(rect);
  SDL_RenderFillRect(renderer_, &r);
  NoteDraw(nullptr);
}

void Renderer::DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
  if (!renderer_ || vertexCount < 3 || ClipIsEmpty(clips_)) return;
  SDL_Texture* t = texture ? texture->sdl() : nullptr;
  // A texture object with no SDL texture behind it draws nothing; going on would paint its
  // triangles in flat colour.
  if (texture && !t) return;
  if (t) {
    // Clears the tint an earlier DrawTexture may have left on this texture, since here colour
    // comes from the vertices.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
  SDL_RenderGeometry(renderer_, t, vertices, vertexCount, indices, indices ? indexCount : 0);
  NoteDraw(t);
}

void Renderer::PushClip(const RectF& rect) {
  RectF r = rect;
  // Intersecting with the top is enough, as the top already holds the intersection of those below
  // it.
  if (!clips_.empty()) r = RectF::Intersect(clips_.back(), rect);
  // Rectangles that do not meet can give a negative size; it becomes 0 and is still pushed, so
  // each PushClip keeps its matching PopClip.
  if (r.w < 0) r.w = 0;
  if (r.h < 0) r.h = 0;
  clips_.push_back(r);
  ApplyClip();
}

void Renderer::PopClip() {
  if (clips_.empty()) {
    Log::Warning("renderer: PopClip without PushClip");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

RectF Renderer::CurrentClip() const {
  if (clips_.empty()) return {0, 0, static_cast<float>(OutputWidth()), static_cast<float>(OutputHeight())};
  return clips_.back();
}

void Renderer::ApplyClip() {
  if (!renderer_) return;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const RectF& c = clips_.back();
  if (c.IsEmpty()) return;  // the draw calls skip everything meanwhile
  // Rounds outwards so partly covered pixels stay visible: edges 10.3 and 20.2 become 10 and 21, a
  // width of 11.
  int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
  int x2 = static_cast<int>(std::ceil(c.Right())), y2 = static_cast<int>(std::ceil(c.Bottom()));
  SDL_Rect r{x, y, x2 - x, y2 - y};
  SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace hr
