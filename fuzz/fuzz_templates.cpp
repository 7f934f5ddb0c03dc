// The node templates: any document is either reported with its errors ("file: JSON path:
// reason") without anything left in the scene, or builds a tree that wakes and can be destroyed.
// Nested templates name the real files under the assets folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_boot.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/node_template.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "fuzz_support.h"

using namespace hayride;

namespace {
hr::Engine* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  hr::Resources::SetRoot(fuzz::SourceAssets());
  g_engine = new hr::Engine();
  hr::RegisterEngineComponents();
  RegisterGameComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = hr::Resources::ParseJson(fuzz::AsText(data, size), "fuzz.json");
  if (!doc) return 0;
  hr::Scene& scene = g_engine->scene();
  const size_t rootsBefore = scene.Roots().size();
  const std::vector<hr::JsonError> errors = hr::NodeTemplate::ValidateJson(*doc.value, "fuzz.json");
  if (scene.Roots().size() != rootsBefore) fuzz::Broken("checking a template left nodes in the scene");
  for (const hr::JsonError& e : errors)
    if (e.reason.empty()) fuzz::Broken("an error without a reason at " + e.path);

  std::vector<hr::JsonError> built;
  hr::Node* top = hr::NodeTemplate::InstantiateJson(*doc.value, nullptr, "fuzz.json", &built);
  if (!top) {
    if (errors.empty()) fuzz::Broken("a template that checks clean failed to build: " +
                                     (built.empty() ? std::string("no reason") : built.front().Message()));
    if (scene.Roots().size() != rootsBefore) fuzz::Broken("a template that failed to build left nodes in the scene");
    return 0;
  }
  if (!errors.empty()) fuzz::Broken("a template with errors was built: " + errors.front().Message());
  hr::Node::Destroy(top);
  scene.FlushDestroyed();
  if (scene.Roots().size() != rootsBefore) fuzz::Broken("a destroyed template left nodes in the scene");
  return 0;
}
