// The widget gallery: built, drawn and saved for a person to look at:
//   HAYRIDE_UI_GALLERY=/tmp/gallery.png build/engine_tests --gtest_filter=UiGallery*
#include <cstdlib>

#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/gallery.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

class UiGalleryTest : public UiFixture {};

TEST_F(UiGalleryTest, BuildsAndDraws) {
  BuildWidgetGallery(canvasNode);
  engine->StepFrames(3);
  Frame();
  const char* out = std::getenv("HAYRIDE_UI_GALLERY");
  EXPECT_TRUE(renderer->SaveScreenshot(out ? out : SavePath("ui_gallery")));
}

// The gallery answers scripted taps by node name; a press is caught mid-way for the eye.
TEST_F(UiGalleryTest, ScriptedTapsReachTheNamedWidgets) {
  BuildWidgetGallery(canvasNode);
  engine->StepFrames(2);
  auto start = Input::FindTapTarget("StartButton");
  ASSERT_TRUE(start.has_value());
  Input::InjectTap(*start);
  Input::InjectTap(*start);
  engine->StepFrames(6);
  auto* label = Scene::Current().Find("Canvas/Gallery/ControlsPanel/Column/ClickCount")->GetComponent<Text>();
  EXPECT_EQ(label->text(), "点击 Clicks: 2");
  EXPECT_FALSE(Input::FindTapTarget("LockedButton").has_value());  // not interactable

  auto sound = Input::FindTapTarget("SoundToggle");
  ASSERT_TRUE(sound.has_value());
  Input::InjectTap(*sound);
  engine->StepFrames(3);
  EXPECT_TRUE(Input::FindTapNode("SoundToggle")->GetComponent<Toggle>()->IsOn());

  // Hold the shop button down and look at it.
  auto shop = Input::FindTapTarget("ShopButton");
  ASSERT_TRUE(shop.has_value());
  PointerInput down;
  down.phase = PointerPhase::Down;
  down.position = UiScreen::ReferenceToScreen(*shop);
  Input::Push(down);
  engine->StepFrames(12);
  Frame();
  const char* out = std::getenv("HAYRIDE_UI_GALLERY_PRESSED");
  EXPECT_TRUE(renderer->SaveScreenshot(out ? out : SavePath("ui_gallery_pressed")));
  EXPECT_LT(Input::FindTapNode("ShopButton")->GetComponent<Button>()->pressScale(), 0.95f);
}

// A long phone screen (19.5:9): the canvas grows sideways and the edge panels follow the edges.
TEST_F(UiGalleryTest, BuildsAndDrawsOnALongPhone) {
  renderer.reset();  // renderers nest: the old one goes before the new one comes
  renderer = std::make_unique<Renderer>(1560, 720);
  BuildWidgetGallery(canvasNode);
  engine->StepFrames(3);
  Frame();
  const char* out = std::getenv("HAYRIDE_UI_GALLERY_WIDE");
  EXPECT_TRUE(renderer->SaveScreenshot(out ? out : SavePath("ui_gallery_wide")));
}

}  // namespace
}  // namespace hr
