/*
 * Passes plain random draws on to the engine's generator, builds a weighted pick on top of them,
 * and searches a node tree by name. No state is kept here between calls.
 */
#include "util/script_utils.h"

#include "engine/random.h"

namespace hayride {

int ScriptUtils::GetRandomInt(int min, int max) { return hr::Random::Range(min, max); }
float ScriptUtils::GetRandomFloat(float min, float max) { return hr::Random::Range(min, max); }

int ScriptUtils::GetWeightRandom(const std::vector<int>& weights) {
  int best = 0, result = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    // Each entry gets its own draw: with weights {1, 3}, draws of 90 and 40 give 90 and 120, so
    // index 1 wins. A negative weight cannot win, since `best` starts at 0.
    int r = hr::Random::Range(0, 100) * weights[i];
    if (r > best) {
      result = static_cast<int>(i);
      best = r;
    }
  }
  return result;
}

hr::Node* ScriptUtils::FindTheChildNode(const hr::Node* parent, std::string_view childName) {
  if (!parent) return nullptr;
  // The parent's own lookup comes first; only when it finds nothing does the search go down into
  // the children.
  if (hr::Node* direct = parent->Find(childName)) return direct;
  for (auto& ch : parent->Children())
    if (hr::Node* hit = FindTheChildNode(ch.get(), childName)) return hit;
  return nullptr;
}

}  // namespace hayride
