// Sorting layers and the order the world pass draws in.
//
// The layers, back to front, are authored here in one table. Every world renderer has a layer,
// an order inside the layer (int32, lower first) and a creation sequence (64-bit, earlier first)
// that breaks ties, so equal keys keep a stable order however long the game runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/component.h"
#include "engine/render/rect.h"

namespace hr {

class Renderer;
class Camera;
class Texture;

class SortingLayers {
 public:
  // Back to front.
  static std::span<const std::string_view> Names();
  static int Count();
  // Index of a layer; an unknown name answers Default's index and logs a warning (once per
  // name).
  static int IndexOf(std::string_view name);
  // Index of a layer, or -1 for an unknown name (no warning).
  static int Find(std::string_view name);
  // Name of an index ("Default" when out of range).
  static std::string_view NameOf(int index);
  static int DefaultIndex();
};

struct SortKey {
  int layer = 0;
  int32_t order = 0;
  uint64_t sequence = 0;
  constexpr bool operator<(const SortKey& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    return sequence < o.sequence;
  }
  constexpr bool operator==(const SortKey&) const = default;
};

// A fresh, increasing creation sequence.
uint64_t NextSortSequence();

// What the world pass needs to know about a drawable to place it.
struct WorldDrawContext {
  Renderer& renderer;
  const Camera& camera;
  Affine2 worldToScreen;  // world units → output pixels
  float pixelsPerUnit;    // output pixels per world unit
};

// Base of every component the world pass draws. Subclasses draw themselves in Draw.
class WorldRenderer : public Component {
 public:
  WorldRenderer();

  // --- sorting ---------------------------------------------------------------------------
  // By name; unknown names fall back to "Default" with a warning once.
  void SetSortingLayer(std::string_view name) { layer_ = SortingLayers::IndexOf(name); }
  void SetSortingLayerIndex(int index);
  int sortingLayer() const { return layer_; }
  std::string_view sortingLayerName() const { return SortingLayers::NameOf(layer_); }
  int32_t sortingOrder() const { return order_; }
  void SetSortingOrder(int32_t order) { order_ = order; }
  uint64_t sortSequence() const { return sequence_; }
  SortKey sortKey() const { return {layer_, order_, sequence_}; }

  // --- drawing ---------------------------------------------------------------------------
  // Whether there is anything to draw this frame (e.g. a sprite is set, alpha above 0).
  virtual bool HasContent() const { return true; }
  // The texture most of its draws use (null: none or several); the world pass keeps draws of
  // one texture together where the sort allows.
  virtual const Texture* BatchTexture() const { return nullptr; }
  // On-screen rectangle in output pixels, for culling and batching. Empty: unknown (never
  // culled, never moved past others).
  virtual RectF ScreenRect(const WorldDrawContext& ctx) const = 0;
  virtual void Draw(const WorldDrawContext& ctx) = 0;

 private:
  int layer_;
  int32_t order_ = 0;
  uint64_t sequence_;
};

}  // namespace hr
