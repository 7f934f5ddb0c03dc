/*
 * Maps layer names to positions in one fixed back-to-front table and gives each world renderer its
 * starting layer and sequence number; unknown names and out-of-range indices end up on the default
 * layer.
 */
#include "engine/render/sorting.h"

#include <array>
#include <set>
#include <string>

#include "engine/log.h"

namespace hr {

namespace {
// Back to front. The whole game sorts by this table: add new layers here.
constexpr std::array<std::string_view, 6> kLayers = {
    "GameBG", "Default", "Enemy", "FarmChickenShadow", "FarmChicken", "Top",
};
// Position of "Default" in kLayers; it must move along when a layer is inserted before it.
constexpr int kDefault = 1;
}  // namespace

std::span<const std::string_view> SortingLayers::Names() { return kLayers; }
int SortingLayers::Count() { return static_cast<int>(kLayers.size()); }
int SortingLayers::DefaultIndex() { return kDefault; }

int SortingLayers::Find(std::string_view name) {
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == name) return static_cast<int>(i);
  return -1;
}

int SortingLayers::IndexOf(std::string_view name) {
  int i = Find(name);
  if (i >= 0) return i;
  // The transparent comparator lets a string_view be looked up without building a string, so
  // repeated misses stay cheap.
  static std::set<std::string, std::less<>> warned;
  if (warned.find(name) == warned.end()) {
    warned.emplace(name);
    Log::Warning("unknown sorting layer \"" + std::string(name) + "\": drawing on \"Default\"");
  }
  return kDefault;
}

std::string_view SortingLayers::NameOf(int index) {
  if (index < 0 || index >= Count()) return kLayers[kDefault];
  return kLayers[static_cast<size_t>(index)];
}

// Numbers start at 1, so the 0 of a default SortKey sorts ahead of any real renderer in the same
// layer and order.
uint64_t NextSortSequence() {
  static uint64_t next = 0;
  return ++next;
}

WorldRenderer::WorldRenderer() : layer_(SortingLayers::DefaultIndex()), sequence_(NextSortSequence()) {}

void WorldRenderer::SetSortingLayerIndex(int index) {
  layer_ = (index >= 0 && index < SortingLayers::Count()) ? index : SortingLayers::DefaultIndex();
}

}  // namespace hr
