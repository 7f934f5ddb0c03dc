// The shop screens as the game builds them, at 16:9, 4:3 and 21:9 in every language: every text
// shows something, stays on the screen and fits its box, no two texts of a cell or a panel
// overlap, and every button can be reached. Set HAYRIDE_PANEL_SHOTS to a folder to keep a
// picture of each case.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_commands.h"
#include "core/game_boot.h"
#include "data/user_data.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/player_prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/svg_art.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/localization_manager.h"
#include "ui/home_panel.h"
#include "ui/ui_manager.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;

struct Shape {
  // Goes into the test name and the picture file names, so it has to differ between shapes.
  const char* name;
  int width, height;
};
// The height is 1080 throughout and only the width changes, for example 2520 / 1080 = 21 / 9.
constexpr Shape kShapes[] = {{"16x9", 1920, 1080}, {"4x3", 1440, 1080}, {"21x9", 2520, 1080}};

class ShopLayoutTest : public ::hayride::testing_support::ProcessStateTestWithParam<Shape> {
 protected:
  void SetUp() override {
    // Lets SDL start without a display. It has to be set before the engine is created.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // mkdtemp writes the real name over the six X's in place, so the pattern must be a writable
    // string, and dir_ is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "hayride-shop-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
    hr::Art::SetEmojiRoot(HAYRIDE_SOURCE_DIR "/node_modules/@twemoji/svg");
    // Saved values go into the new folder, so no earlier save can change what the shops offer.
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
  }
  // The order matters: the renderer and the game go first, then the preferences are closed, and
  // the folder they live in is removed last. The error code keeps a failed removal from throwing.
  void TearDown() override {
    renderer_.reset();
    engine_.reset();
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The whole game, started, in a screen of this shape.
  void Boot(const Shape& s) {
    // The old renderer and engine are released before new ones are made, so two games never exist
    // side by side.
    renderer_.reset();
    engine_.reset();
    hr::EngineConfig config;
    config.headless = true;
    engine_ = std::make_unique<hr::Engine>(config);
    renderer_ = std::make_unique<hr::Renderer>(s.width, s.height);
    hr::Input::Install(*engine_);
    ASSERT_TRUE(BuildGameScene(*engine_, {}));
    engine_->StepFrames(2);
    // Balances that give every kind of cell: some affordable, some not.
    UserData& user = *GameMain::instance()->GetUserData();
    user.SetGold(5000);
    user.SetDiamond(70);
  }

  // Checks what the panel of that name shows now.
  void CheckLayout(const std::string& what, const char* panelName, const Shape& s) {
    BasePanel* panel = nullptr;
    for (BasePanel* p : UIManager::Instance()->GetAllShowedPanel())
      if (p->TypeName() == panelName) panel = p;
    ASSERT_NE(panel, nullptr) << what;
    // Brings the rectangles up to date now. Without it the checks could measure positions from
    // before the latest change.
    hr::Canvas::UpdateLayouts();
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Texts of one box are checked against each other (the cells of a list share nothing).
    std::vector<std::pair<const hr::Node*, std::vector<std::pair<std::string, hr::RectF>>>> groups;
    for (hr::Text* t : panel->node()->GetComponentsInChildren<hr::Text>()) {
      const std::string name = t->node()->name();
      // An empty text is reported and skipped, so one run still lists the faults of all the other
      // texts.
      if (t->text().empty()) {
        ADD_FAILURE() << what << ": " << name << " shows no text";
        continue;
      }
      hr::RectF r = t->rectTransform()->ScreenRect();
      // Null for a text outside any list cell. All of those form one group and are compared across
      // the whole panel.
      const hr::Node* cell = t->node()->GetComponentInParent<hr::RecycleCell>()
                                 ? t->node()->GetComponentInParent<hr::RecycleCell>()->node()
                                 : nullptr;
      // Cells may lie beyond the edge because their list scrolls, so only texts outside them must
      // be on the screen. One unit of slack allows for rounding.
      if (!cell) {
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= w + 1 && r.y + r.h <= h + 1)
            << what << ": " << name << " leaves the screen";
      }
      // The text's height is its line count times the line height, and it may exceed the box by 35
      // percent plus one unit. A box 40 high allows 55: two lines of 24 make 48 and pass, three
      // make 72 and fail.
      const float lineHeight = t->ResolvedFontSize() * t->lineSpacing;
      EXPECT_LE(static_cast<float>(t->Lines().size()) * lineHeight, t->rectTransform()->rect().height * 1.35f + 1)
          << what << ": " << name << " \"" << t->text() << "\" overflows its box";
      auto it = groups.begin();
      while (it != groups.end() && it->first != cell) ++it;
      // Inserting may move the vector's contents, so the iterator is taken anew from insert before
      // it is used.
      if (it == groups.end()) it = groups.insert(groups.end(), {cell, {}});
      it->second.emplace_back(name, r);
    }
    for (const auto& [cell, texts] : groups)
      for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
          const hr::RectF &a = texts[i].second, &b = texts[j].second;
          // Boxes must share more than one unit on both axes to count. If one ends at x = 100, a
          // neighbour starting at 99 passes, while one starting at 98 overlaps if their heights
          // also meet.
          const bool overlap = a.x + 1 < b.x + b.w && b.x + 1 < a.x + a.w && a.y + 1 < b.y + b.h && b.y + 1 < a.y + a.h;
          EXPECT_FALSE(overlap) << what << ": " << texts[i].first << " overlaps " << texts[j].first;
        }
    for (hr::Button* b : panel->node()->GetComponentsInChildren<hr::Button>()) {
      if (b->node()->GetComponentInParent<hr::RecycleCell>()) continue;  // scrolled into view
      hr::RectF r = b->GetComponent<hr::RectTransform>()->ScreenRect();
      EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= w + 1 && r.y + r.h <= h + 1)
          << what << ": " << b->node()->name() << " leaves the screen";
    }
    // An empty variable counts as not set, and the frame is rendered only when a picture is
    // wanted.
    if (const char* dir = std::getenv("HAYRIDE_PANEL_SHOTS"); dir && *dir) {
      fs::create_directories(dir);
      renderer_->RenderFrame(engine_->scene());
      EXPECT_TRUE(renderer_->SaveScreenshot(fs::path(dir) / (what + ".png")));
    }
  }

  fs::path dir_;
  std::unique_ptr<hr::Engine> engine_;
  std::unique_ptr<hr::Renderer> renderer_;
};

TEST_P(ShopLayoutTest, EveryShopScreenFitsInEveryLanguage) {
  {
    const Shape& s = GetParam();
    Boot(s);
    for (GameLanguages language : kGameLanguages) {
      // Set before the panels open, so that they are built in the language under test.
      LocalizationManager::instance().Language(language);
      const std::string suffix = std::string("_") + s.name + "_" + LanguageName(language);
      auto* home = dynamic_cast<HomePanel*>(UIManager::Instance()->OpenPanel("HomePanel"));
      ASSERT_NE(home, nullptr);
      // Each label is also the tab name the panel must report after the switch, and it goes into
      // the picture's file name.
      const std::pair<const char*, void (HomePanel::*)()> tabs[] = {{"shop", &HomePanel::OpenCommonShop},
                                                                    {"wardrobe", &HomePanel::OpenWardrobeShop},
                                                                    {"garage", &HomePanel::OpenGarageShop}};
      for (const auto& [tab, open] : tabs) {
        (home->*open)();
        // Long enough for the tab change to finish. A tab asked for while one is still running
        // would be ignored, and the wrong shop would be measured.
        engine_->RunFor(0.6);
        ASSERT_EQ(home->CurTabName(), tab);
        CheckLayout(std::string("home_") + tab + suffix, "HomePanel", s);
      }
      // Closed so that the next language opens it afresh, and so that it does not lie behind the
      // next two panels in their pictures.
      UIManager::Instance()->ClosePanel("HomePanel");
      for (const char* panel : {"WeaponPanel", "TruckPanel"}) {
        ASSERT_NE(UIManager::Instance()->OpenPanel(panel), nullptr);
        engine_->RunFor(0.4);
        CheckLayout(std::string(panel) + suffix, panel, s);
        UIManager::Instance()->ClosePanel(panel);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopLayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string("r") + i.param.name; });

}  // namespace
}  // namespace hayride
