// Texture: an image on the renderer (an SDL_Texture) with its size.
//
// Textures are made on the current Renderer and shared as std::shared_ptr. Destroying the
// Renderer frees every SDL texture it made; a Texture that outlives it (held by a cache, a
// sprite or a component) stays safe: it then reports !IsValid(), draws nothing, and its
// destructor does nothing. The art caches (emoji, shapes, text) are emptied when the renderer
// goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;

namespace hr {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
 public:
  // Uploads a copy of the surface (any format; converted to 32-bit with alpha) to the current
  // renderer, with linear filtering and alpha blending. Null (and a logged error) without a
  // renderer or when the upload fails. The surface is not freed.
  static TexturePtr FromSurface(SDL_Surface* surface, std::string name = {});

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The SDL texture, or null once the renderer that made it is gone.
  SDL_Texture* sdl() const;
  bool IsValid() const { return sdl() != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // For messages: the file or shape it came from.
  const std::string& name() const { return name_; }
  // Unique per texture; the sort uses it to keep draws of one texture together.
  uint64_t id() const { return id_; }

 private:
  Texture() = default;
  SDL_Texture* texture_ = nullptr;
  std::weak_ptr<void> rendererLife_;  // expires with the renderer
  int width_ = 0, height_ = 0;
  std::string name_;
  uint64_t id_ = 0;
};

}  // namespace hr
