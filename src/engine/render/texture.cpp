/*
 * Uploads surfaces to the current renderer and ties each SDL texture to that renderer's life. SDL
 * frees a renderer's textures along with it, so sdl() and the destructor test the weak pointer
 * before using the raw one.
 */
#include "engine/render/texture.h"

#include <SDL.h>

#include <atomic>

#include "engine/log.h"
#include "engine/render/renderer.h"

namespace hr {

TexturePtr Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  if (!Renderer::HasCurrent() || !Renderer::Current().IsOk()) {
    Log::Error("texture \"" + name + "\": no renderer to upload it to");
    return nullptr;
  }
  Renderer& r = Renderer::Current();
  SDL_Surface* src = surface;
  SDL_Surface* converted = nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) {
      Log::Error("texture \"" + name + "\": " + SDL_GetError());
      return nullptr;
    }
    src = converted;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r.sdl(), src);
  // The upload has copied the pixels, and freeing before the check covers the failure path too.
  // The caller's own surface is left alone.
  if (converted) SDL_FreeSurface(converted);
  if (!t) {
    Log::Error("texture \"" + name + "\": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  static std::atomic<uint64_t> nextId{0};
  TexturePtr tex(new Texture());
  tex->texture_ = t;
  tex->rendererLife_ = r.life_;
  tex->width_ = surface->w;
  tex->height_ = surface->h;
  tex->name_ = std::move(name);
  // Ids start at 1, so no uploaded texture has the default 0.
  tex->id_ = ++nextId;
  return tex;
}

Texture::~Texture() {
  if (texture_ && !rendererLife_.expired()) SDL_DestroyTexture(texture_);
}

SDL_Texture* Texture::sdl() const { return rendererLife_.expired() ? nullptr : texture_; }

}  // namespace hr
