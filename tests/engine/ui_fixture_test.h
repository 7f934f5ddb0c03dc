// Shared set-up of the interface tests: one engine, one headless renderer, a canvas, and
// helpers to build widgets and play pointer input.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture_test.h"

namespace hr::testing {

class UiFixture : public RenderFixture {
 protected:
  UiFixture() {
    UiScreen::SetOutputSizeOverride({});
    Input::Install(*engine);
    canvasNode = Node::Create("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
  }
  ~UiFixture() override { UiScreen::SetOutputSizeOverride({}); }

  // A node under `parent` (the canvas when null) pinned at `pos` from the parent's centre.
  Node* Box(const std::string& name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
    Node* n = CreateUiNode(name, parent ? parent : canvasNode);
    n->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, pos, size);
    return n;
  }

  // Canvas units → reference coordinates (the canvas is 1920×1080 on a 16:9 output).
  static Vec2 Ref(Vec2 canvasPoint) { return {canvasPoint.x + 960, 540 - canvasPoint.y}; }

  void Tap(Vec2 canvasPoint) {
    Input::InjectTap(Ref(canvasPoint));
    engine->StepFrames(3);
  }
  void Drag(Vec2 from, Vec2 to, float seconds) {
    Input::InjectDrag(Ref(from), Ref(to), seconds);
    engine->RunFor(seconds + 0.1);
  }
  std::string SavePath(const std::string& name) const {
    return (std::filesystem::temp_directory_path() / ("hayride_" + name + ".png")).string();
  }

  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace hr::testing
