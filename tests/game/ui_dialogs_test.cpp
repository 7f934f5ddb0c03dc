// The real panel templates and the pieces built on the framework: the catalogue against the
// templates, the two dialogs' buttons and data, the transition cover's timing and callbacks, the
// templates' layout at three window shapes in three languages, the speech bubble and the lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/node_template.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "panel_fixture_test.h"
#include "services/localization_asset.h"
#include "ui/dialog_box.h"
#include "ui/dialog_panels.h"
#include "ui/scrollview_controller.h"
#include "ui/transition_panel.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;
using testing_ui::PanelFixture;

// Shared setup for the tests on the shipped templates: the asset root points at the source tree,
// and the catalogue loaded from there becomes the one the UI opens panels by.
class RealPanelsTest : public PanelFixture {
 protected:
  RealPanelsTest() {
    hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
    auto catalogue = UIPrefabSetting::Load();
    // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and can't
    // be used in a constructor.
    EXPECT_TRUE(catalogue) << catalogue.error;
    settings->UIPrefabSetting = catalogue.value;
    // The dialog and layout tests read actual wording, so the real texts are loaded, with English
    // as the starting language.
    UseRealTexts(GameLanguages::en);
  }
  // Taps the first active, interactable node of that name, as a script would.
  void TapNode(const std::string& name) {
    // ASSERT leaves only this helper. The calling test runs on after a missing node, and its own
    // checks then fail too.
    auto at = hr::Input::FindTapTarget(name);
    ASSERT_TRUE(at) << "no node " << name << " to tap";
    hr::Input::InjectTap(*at);
    // An injected tap is handled by the engine's frames, so callers may check the result as soon
    // as this returns.
    engine->StepFrames(3);
  }
  void RunReal(double seconds) {
    // The small slack absorbs the rounding of the summed steps. For 0.1 s the loop takes 6 steps;
    // if their sum fell a hair below 0.1, a plain comparison would run a seventh.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine->Step(1.0f / 60);
  }
  std::vector<std::string> Shown() { return UI().ShowedPanelNames(); }
};

// --- the catalogue --------------------------------------------------------------------------------

TEST_F(RealPanelsTest, TheCatalogueListsEveryScreenAndEachBuiltTemplateCarriesItsOwnClass) {
  // These names must be in the catalogue whether or not their template exists; the loop further
  // down checks only templates found on disk.
  const char* required[] = {"AboutPanel",       "AchievementPanel", "BuyChickenAdPanel",   "CheckInPanel",
                            "FarmPanel",        "GamePanel",        "GoldPanel",           "HomePanel",
                            "IllustrationPanel", "MainPanel",       "MapPanel",            "NewTutorialPanel",
                            "OfflinePanel",     "RadioPanel",       "RewardPanel",         "SetUpPanel",
                            "SettlementPanel",  "StoryPanel",       "StoryPanel2",         "TransitionPanel",
                            "TruckPanel",       "UpgradeCityPanel", "WeaponPanel",         "ShowdialogPanel_2Btn",
                            "ShowdialogPanel_0Btn"};
  const UIPrefabSetting& catalogue = *settings->UIPrefabSetting;
  for (const char* name : required) EXPECT_NE(catalogue.Find(name), nullptr) << name;

  int built = 0;
  for (const UIPrefabModel& m : catalogue.models) {
    // A listed screen without a template is allowed here. Opening one is covered by the next test.
    if (!hr::Resources::Exists(m.prefabPath)) continue;
    ++built;
    std::vector<hr::JsonError> errs;
    // Created without a parent, so the test itself has to destroy the node at the end of each
    // round.
    hr::Node* n = hr::NodeTemplate::Instantiate(m.prefabPath, nullptr, &errs);
    ASSERT_NE(n, nullptr) << m.prefabPath << ": " << (errs.empty() ? "" : errs[0].Message());
    BasePanel* panel = n->GetComponent<BasePanel>();
    ASSERT_NE(panel, nullptr) << m.prefabPath;
    // The class on the template must report the name it is listed under, or opening by name would
    // bring up a different panel class.
    EXPECT_EQ(panel->TypeName(), m.prefabName) << m.prefabPath;
    EXPECT_TRUE(n->IsActiveSelf()) << m.prefabPath << ": a panel template's top node must be active";
    hr::Node::Destroy(n);
  }
  // Without a lower bound, a wrong asset root would skip every model and the loop would pass
  // having checked nothing.
  EXPECT_GE(built, 3);
}

// Opens the whole catalogue in one go without closing anything in between, so a failed open in the
// middle would show up as a missing or extra entry in the list of shown panels.
TEST_F(RealPanelsTest, ScreensWithoutATemplateYetFailAloneAndTheRestStillWorks) {
  std::vector<std::string> opened;
  for (const UIPrefabModel& m : settings->UIPrefabSetting->models) {
    // Emptied for each model, so that the message looked for below can only come from this open.
    errors.clear();
    BasePanel* p = UI().OpenPanel(m.prefabName);
    if (hr::Resources::Exists(m.prefabPath)) {
      EXPECT_NE(p, nullptr) << m.prefabName;
      opened.push_back(m.prefabName);
    } else {
      EXPECT_EQ(p, nullptr) << m.prefabName;
      EXPECT_TRUE(Logged(errors, "prefab " + m.prefabName + " is not exit!")) << m.prefabName;
    }
  }
  // Compares order as well as content: panels are reported in the order they were opened.
  EXPECT_EQ(Shown(), opened);
  // Walks the test's own list, which closing panels doesn't change. Once the last one is closed
  // the mask must be down too.
  for (const std::string& name : opened) UI().ClosePanel(name);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Mask()->IsActiveSelf());

  // After all the failed opens a dialog must still show, take a tap and run its action.
  bool ok = false;
  UI().ShowDialog_2Btn("Go?", [&] { ok = true; }, nullptr);
  TapNode("BtnOK");
  EXPECT_TRUE(ok);
}

// --- dialogs --------------------------------------------------------------------------------------

TEST_F(RealPanelsTest, EachDialogButtonRunsItsOwnActionOnceAndClosesTheDialog) {
  // One row per button with the expected run counts. The BtnOK row, for instance, wants ok at 1
  // and the two others still at 0, so a tap that sets off a neighbour's action fails as well.
  const struct {
    const char* button;
    int ok, cancel, bg;
  } cases[] = {{"BtnOK", 1, 0, 0}, {"BtnCancel", 0, 1, 0}, {"BtnBG", 0, 0, 1}};
  for (const auto& c : cases) {
    int ok = 0, cancel = 0, bg = 0;
    // BtnBG is tapped on the dialog without buttons, the other two names on the dialog with two,
    // so the name decides which dialog is opened.
    const bool twoButtons = std::string(c.button) != "BtnBG";
    const char* panel = twoButtons ? ShowdialogPanel_2Btn::PanelName : ShowdialogPanel_0Btn::PanelName;
    if (twoButtons) UI().ShowDialog_2Btn("Sell the cow?", [&] { ++ok; }, [&] { ++cancel; });
    else UI().ShowDialog_0Btn("Welcome back!", [&] { ++bg; });
    ASSERT_TRUE(UI().IsShowed(panel)) << c.button;
    EXPECT_TRUE(Mask()->IsActiveSelf());
    // Looks the text up by node name in the cached panel, which ties the check to the template's
    // own TxtContent node.
    auto* text = ScriptUtils::GetChildComponetScript<hr::Text>(UI().Prefabs().GetCached(panel)->node(), "TxtContent");
    EXPECT_EQ(text->text(), twoButtons ? "Sell the cow?" : "Welcome back!");

    TapNode(c.button);
    EXPECT_EQ(ok, c.ok) << c.button;
    EXPECT_EQ(cancel, c.cancel) << c.button;
    EXPECT_EQ(bg, c.bg) << c.button;
    EXPECT_FALSE(UI().IsShowed(panel)) << c.button;
    EXPECT_FALSE(Mask()->IsActiveSelf()) << c.button;
    // The dialog is gone: a second tap reaches nothing of it.
    EXPECT_FALSE(hr::Input::FindTapTarget(c.button)) << c.button;
  }
}

// Taps one fixed point twice, first with the dialog up and then with it gone, so the dialog is the
// only difference between the two results.
TEST_F(RealPanelsTest, TheMaskKeepsTapsOffTheScreenBehindADialog) {
  // A button of the screen below, near the corner where no dialog part lies.
  UI();  // builds the canvas
  hr::Button* behind = hr::UiKit::MakeButton(Layer(UIFormType::Normal), "BtnBehind", "Farm");
  behind->GetComponent<hr::RectTransform>()->Pin({0, 0}, {60, 60}, {200, 120});
  int clicks = 0;
  behind->onClick.AddListener([&] { ++clicks; });
  // ScreenCenter gives screen coordinates while InjectTap takes reference ones, hence the
  // conversion. The point is taken once and used for both taps.
  const hr::Vec2 at = hr::UiScreen::ScreenToReference(behind->GetComponent<hr::RectTransform>()->ScreenCenter());

  UI().ShowDialog_2Btn("Sure?", nullptr, nullptr);
  hr::Input::InjectTap(at);
  engine->StepFrames(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(UI().IsShowed(ShowdialogPanel_2Btn::PanelName));  // a tap outside the card is no answer

  TapNode("BtnCancel");
  hr::Input::InjectTap(at);
  engine->StepFrames(3);
  // Shows that the point does hit the button, so the zero above was the mask's doing and not a
  // badly aimed tap.
  EXPECT_EQ(clicks, 1);
}

// SetUpData takes its values by position: the text first, then the OK action. The steps go through
// a missing value, a value of the wrong type and a right one, and tap OK to see which action is in
// force.
TEST_F(RealPanelsTest, DialogDataReplacesOnlyWhatIsGiven) {
  int first = 0, second = 0;
  UI().ShowDialog_2Btn("First", [&] { ++first; }, nullptr);
  // The pointer is kept through several closings and openings; the test relies on the panel being
  // cached and shown again as the same object.
  auto* dialog = UI().GetShowedPanel<ShowdialogPanel_2Btn>();
  ASSERT_NE(dialog, nullptr);

  dialog->SetUpData({});  // nothing given: text and actions stay
  EXPECT_EQ(dialog->content()->text(), "First");
  dialog->SetUpData({42});  // text of another type: the text stays
  EXPECT_EQ(dialog->content()->text(), "First");
  TapNode("BtnOK");
  EXPECT_EQ(first, 1);

  // Opened again without data: the earlier text and action are still there.
  UI().OpenPanel(ShowdialogPanel_2Btn::PanelName);
  EXPECT_EQ(dialog->content()->text(), "First");
  TapNode("BtnOK");
  // A count of 2 means the action outlived the first closing and ran once for each tap.
  EXPECT_EQ(first, 2);

  // An action of another type leaves no action at all (never the stale one).
  UI().OpenPanel(ShowdialogPanel_2Btn::PanelName);
  dialog->SetUpData({std::string("Second"), std::string("not an action")});
  EXPECT_EQ(dialog->content()->text(), "Second");
  TapNode("BtnOK");
  EXPECT_EQ(first, 2);

  UI().OpenPanel(ShowdialogPanel_2Btn::PanelName);
  // Wrapped as a PanelAction so that it is accepted as an action, unlike the string given in the
  // same position above.
  dialog->SetUpData({"Third", PanelAction([&] { ++second; })});
  TapNode("BtnOK");
  EXPECT_EQ(second, 1);
}

// Both dialogs of a pair are the same panel. If the tap closed the panel after running the action,
// it would take down the dialog the action had just opened.
TEST_F(RealPanelsTest, AnActionThatOpensTheNextDialogKeepsItUp) {
  UI().ShowDialog_2Btn("Move to the next city?", [this] { UI().ShowDialog_2Btn("Really?", nullptr, nullptr); }, nullptr);
  TapNode("BtnOK");
  ASSERT_TRUE(UI().IsShowed(ShowdialogPanel_2Btn::PanelName));
  // The text tells the second dialog from a first one that simply failed to close.
  EXPECT_EQ(UI().GetShowedPanel<ShowdialogPanel_2Btn>()->content()->text(), "Really?");
  EXPECT_TRUE(Mask()->IsActiveSelf());

  UI().ShowDialog_0Btn("Saved!", [this] { UI().ShowDialog_0Btn("And again", nullptr); });
  TapNode("BtnBG");
  EXPECT_TRUE(UI().IsShowed(ShowdialogPanel_0Btn::PanelName));
}

// --- transition -----------------------------------------------------------------------------------

TEST_F(RealPanelsTest, TheCoverRunsTheOpenCallbackWhileOpaqueThenClosesItselfOnRealTime) {
  hr::Time::SetTimeScale(0);  // the level pause: the cover must not care
  auto* cover = UI().OpenPanel<TransitionPanel>();
  ASSERT_NE(cover, nullptr);
  std::vector<std::string> calls;
  // Starts outside the opacity range, so a callback that didn't run can't pass for a covered
  // screen.
  float opacityAtOpen = -1;
  cover->SetCallBack(
      [&] {
        calls.push_back("open");
        opacityAtOpen = cover->Opacity();
        UI().ShowDialog_0Btn("Hello", nullptr);  // the screen swap opens something on top
        UI().OpenPanel(ShowdialogPanel_2Btn::PanelName);
      },
      [&] { calls.push_back("close"); });

  RunReal(0.35);
  // The cover is already opaque here but the callback is still to come: the swap waits until the
  // screen is fully hidden.
  EXPECT_TRUE(calls.empty());
  EXPECT_GT(cover->Opacity(), 0.99f);
  RunReal(0.1);
  ASSERT_EQ(calls, std::vector<std::string>{"open"});
  EXPECT_GT(opacityAtOpen, 0.99f);
  // In front of what the callback opened.
  EXPECT_EQ(Canvas()->GetChild(Canvas()->ChildCount() - 1), Layer(UIFormType::Fixed));
  RunReal(0.2);
  // Partly faded yet still listed as shown; the panel closes only when the fade out is over.
  EXPECT_LT(cover->Opacity(), 0.99f);
  EXPECT_TRUE(UI().IsShowed("TransitionPanel"));
  RunReal(0.15);
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
  EXPECT_FALSE(UI().IsShowed("TransitionPanel"));
  EXPECT_FALSE(cover->node()->IsActiveSelf());
  EXPECT_TRUE(UI().IsShowed(ShowdialogPanel_2Btn::PanelName));

  // Opened again without new callbacks: the fade runs and closes, the old callbacks do not.
  UI().OpenPanel<TransitionPanel>();
  // The same 0.8 s that the four stages above add up to, so this is one complete fade. The call
  // count staying at 2 shows that callbacks are dropped once used.
  RunReal(0.8);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(UI().IsShowed("TransitionPanel"));
  // The time scale is static state, so it is put back before the test leaves.
  hr::Time::SetTimeScale(1);
}

// Reopens at 0.2 s, before the first fade covers the screen. The second opening has to restart the
// fade and replace the callbacks, not add a second run beside the first.
TEST_F(RealPanelsTest, ReopeningTheCoverMidFadeStartsOneFreshFade) {
  int opens = 0, closes = 0;
  UI().OpenPanel<TransitionPanel>()->SetCallBack([&] { ++opens; }, [&] { ++closes; });
  RunReal(0.2);
  UI().OpenPanel<TransitionPanel>()->SetCallBack([&] { ++opens; }, [&] { ++closes; });
  // This is 0.55 s after the first opening, when an untouched first fade would have made its open
  // call (due by 0.45 s), but only 0.35 s into the second.
  RunReal(0.35);
  EXPECT_EQ(opens, 0);  // the first fade was replaced before it covered the screen
  RunReal(0.5);
  // Now 0.85 s into the second fade, past its end. A count of 2 would mean the replaced callbacks
  // had run as well.
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(UI().IsShowed("TransitionPanel"));
}

// A screen swap can itself change screens behind a cover (a menu opening step, a level that
// cannot start): the cover opened from inside its own callbacks must still run and go away.
TEST_F(RealPanelsTest, TheCoverReopenedFromItsOwnCallbacksRunsTheNewOneAndCloses) {
  for (const bool fromOpen : {true, false}) {
    SCOPED_TRACE(fromOpen ? "from the open callback" : "from the close callback");
    std::vector<std::string> calls;
    // Sets new callbacks while an old one is still running, so whatever the cover does after its
    // callback returns must not wipe them or close the new run.
    auto reopen = [&] {
      calls.push_back("first");
      TransitionPanel* cover = UI().OpenPanel<TransitionPanel>();
      cover->SetCallBack(
          [&calls, cover, this] {
            // The second swap is hidden too: the cover is up and opaque.
            calls.push_back(UI().IsShowed("TransitionPanel") && cover->Opacity() > 0.99f ? "second open"
                                                                                         : "second open uncovered");
          },
          [&] { calls.push_back("second close"); });
    };
    if (fromOpen)
      UI().OpenPanel<TransitionPanel>()->SetCallBack(reopen, nullptr);
    else
      UI().OpenPanel<TransitionPanel>()->SetCallBack(nullptr, reopen);
    // Long enough for two fades in a row: reopened from the close callback, the second starts at
    // about 0.8 s and ends at about 1.6 s.
    RunReal(2.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second open", "second close"}));
    EXPECT_FALSE(UI().IsShowed("TransitionPanel"));
  }
}

// --- layout at three window shapes, in three languages --------------------------------------------

TEST_F(RealPanelsTest, TemplatesFitTheScreenAtEveryShapeInEveryLanguage) {
  // All shapes share the height of 1080, so only the width changes between them.
  const struct {
    const char* shape;
    int width, height;
  } shapes[] = {{"16x9", 1920, 1080}, {"4x3", 1440, 1080}, {"21x9", 2520, 1080}};
  const char* panels[] = {"ShowdialogPanel_2Btn", "ShowdialogPanel_0Btn", "TransitionPanel"};
  // HAYRIDE_PANEL_SHOTS=DIR keeps a picture of every case there, to look at.
  const char* shots = std::getenv("HAYRIDE_PANEL_SHOTS");
  // An empty variable counts as unset, and no folder is made then.
  const bool saveShots = shots && *shots;
  const fs::path out = saveShots ? fs::path(shots) : fs::path();
  if (saveShots) fs::create_directories(out);
  for (GameLanguages language : kGameLanguages) {
    // Switched before the panel is opened, so the panel is built and filled in the language under
    // test.
    LocalizationManager::instance().Language(language);
    for (const auto& shape : shapes) {
      renderer->Resize(shape.width, shape.height);
      for (const char* name : panels) {
        std::string what = std::string(name) + " " + shape.shape + " " + LanguageName(language);
        BasePanel* panel = UI().OpenPanel(name);
        ASSERT_NE(panel, nullptr);
        // The dialog without buttons gets a statement, the other panels a question, to measure
        // each with the kind of text it is meant for.
        panel->SetUpData({LocalizationManager::instance().GetLanguageText(
            std::string(name) == "ShowdialogPanel_0Btn" ? "Dialog_Sample_Message" : "Dialog_Sample_Question")});
        engine->StepFrames(24);  // the cover is opaque by now
        // The rectangles read below come from the layout, so it is brought up to date after the
        // last frame.
        hr::Canvas::UpdateLayouts();
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        std::vector<std::pair<std::string, hr::RectF>> texts;
        for (hr::Text* t : panel->node()->GetComponentsInChildren<hr::Text>()) {
          if (t->text().empty()) {
            ADD_FAILURE() << what << ": " << t->node()->name() << " shows no text";
            // An empty text is reported once and left out of the size and overlap checks, which
            // would say nothing about it.
            continue;
          }
          hr::RectF r = t->rectTransform()->ScreenRect();
          EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
              << what << ": " << t->node()->name() << " leaves the screen";
          // Fitted, not cut: the laid-out lines fit the box.
          float lineHeight = t->ResolvedFontSize() * t->lineSpacing;
          // Allows a third more than the box height plus one unit. A box 100 high passes up to
          // 136, so three lines of 40 fit and four don't.
          EXPECT_LE(static_cast<float>(t->Lines().size()) * lineHeight,
                    t->rectTransform()->rect().height * 1.35f + 1)
              << what << ": " << t->node()->name() << " overflows its box";
          texts.emplace_back(t->node()->name(), r);
        }
        // Takes each pair of texts once. The comparisons are strict, so two boxes that only touch,
        // one ending at 100 and the next starting there, don't count as overlapping.
        for (size_t i = 0; i < texts.size(); ++i)
          for (size_t j = i + 1; j < texts.size(); ++j) {
            const hr::RectF &a = texts[i].second, &b = texts[j].second;
            bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << what << ": " << texts[i].first << " overlaps " << texts[j].first;
          }
        for (hr::Button* b : panel->node()->GetComponentsInChildren<hr::Button>()) {
          hr::RectF r = b->GetComponent<hr::RectTransform>()->ScreenRect();
          // Buttons get one pixel of tolerance on the right and bottom edges; the texts above get
          // none.
          EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w + 1 && r.y + r.h <= h + 1)
              << what << ": " << b->node()->name() << " leaves the screen";
        }
        if (saveShots) {
          // Draws the current state first, so the saved picture shows this panel and not an
          // earlier frame.
          Frame();
          renderer->SaveScreenshot(out / (std::string(name) + "_" + shape.shape + "_" + LanguageName(language) + ".png"));
        }
        UI().ClosePanel(name);
        // Built again for the next shape: a resized renderer drops the pictures it drew.
        UI().Prefabs().RemovePrefab(name);
        engine->StepFrames(1);
      }
    }
  }
}

// --- speech bubble --------------------------------------------------------------------------------

class DialogBoxTest : public PanelFixture {
 protected:
  // Builds a bubble by hand, without a template, so the limits the tests calculate with are all
  // set here.
  DialogBoxTest() {
    canvas = hr::Node::Create("Canvas");
    canvas->AddComponent<hr::Canvas>();
    bubble = hr::CreateUiNode("Bubble", canvas);
    // Deliberately small: any larger size seen later was worked out by the box from its text.
    bubble->GetComponent<hr::RectTransform>()->SetSize({10, 10});
    auto* bg = bubble->AddComponent<hr::Image>();
    hr::Node* textNode = hr::CreateUiNode("Text", bubble);
    auto* text = textNode->AddComponent<hr::Text>("", 40);
    box = bubble->AddComponent<DialogBox>();
    box->TxtContent = text;
    box->ImgBG = bg;
    box->fontCountMax = 10;  // 400 units at size 40
    box->paddingX = 20;
    box->paddingY = 12;
    engine->StepFrames(1);
  }
  void Real(double s) {
    for (double t = 0; t < s - 1e-9; t += 1.0 / 60) engine->Step(1.0f / 60);
  }
  // The bubble's scale tells how far it has opened: 0 is hidden, 1 fully grown, and values in
  // between mean it is still moving.
  float Scale() const { return bubble->localScale().x; }
  hr::Text* text() const { return box->TxtContent.Get(); }

  hr::Node* canvas = nullptr;
  hr::Node* bubble = nullptr;
  DialogBox* box = nullptr;
};

// Follows the bubble through a tap while it is still growing, a Show that comes too early, and
// then a full show that ends by itself.
TEST_F(DialogBoxTest, ATapWhileGrowingClosesItAndAShowBeforeTheShrinkEndsIsIgnored) {
  box->Show("Moo!", 2);
  EXPECT_TRUE(box->isShow());
  Real(0.1);
  EXPECT_GT(Scale(), 0);
  EXPECT_LT(Scale(), 1);
  hr::Input::InjectTap(hr::UiScreen::ScreenToReference(bubble->GetComponent<hr::RectTransform>()->ScreenCenter()));
  engine->StepFrames(3);
  Real(0.05);
  box->Show("Baa!", 2);  // still shrinking
  // The old text is the proof that the second Show was turned away and not queued or started over.
  EXPECT_EQ(text()->text(), "Moo!");
  Real(0.25);
  EXPECT_FLOAT_EQ(Scale(), 0);
  EXPECT_FALSE(box->isShow());

  box->Show("", 2);  // empty: nothing
  EXPECT_FALSE(box->isShow());
  box->Show("Baa!", 0.5f);
  // Full size is reached within 0.2 s. The next wait covers the 0.5 s display time and leaves 0.25
  // s for the shrink.
  Real(0.2);
  EXPECT_FLOAT_EQ(Scale(), 1);
  Real(0.5 + 0.25);
  EXPECT_FLOAT_EQ(Scale(), 0);
  EXPECT_FALSE(box->isShow());
}

TEST_F(DialogBoxTest, ShortTextsStayOnOneLineAndLongOnesWrapAtTheWidestLine) {
  box->SetContent("Hi!");
  engine->StepFrames(1);
  hr::Vec2 textSize = text()->rectTransform()->size();
  EXPECT_EQ(text()->Lines().size(), 1u);
  EXPECT_NEAR(textSize.y, 40 + 15, 0.01f);
  // Narrower than the widest line allowed, so a short text makes the bubble shrink to fit.
  EXPECT_LT(textSize.x, 400);
  hr::Vec2 bg = bubble->GetComponent<hr::RectTransform>()->size();
  // The background adds the padding on both sides: 2 x 20 = 40 in width and, below, 2 x 12 = 24 in
  // height.
  EXPECT_NEAR(bg.x, textSize.x + 40, 0.5f);
  EXPECT_NEAR(bg.y, textSize.y + 24, 0.5f);

  box->SetContent("The truck is waiting for every one of us, hurry up!");
  engine->StepFrames(1);
  textSize = text()->rectTransform()->size();
  // Too long for one line, so the width stops at 10 characters x size 40 = 400 and the text grows
  // downwards. With its padding the background is then 440 wide.
  EXPECT_NEAR(textSize.x, 400, 0.01f);
  EXPECT_GT(text()->Lines().size(), 1u);
  EXPECT_NEAR(textSize.y, text()->preferredHeight(), 0.5f);
  bg = bubble->GetComponent<hr::RectTransform>()->size();
  EXPECT_NEAR(bg.x, 440, 0.5f);
  EXPECT_NEAR(bg.y, textSize.y + 24, 0.5f);
}

// Needs only the two data files, so it runs without the panel fixture and has to set the asset
// root itself.
TEST(DialogLabelTest, EveryFarmAnimalHasLinesToSay) {
  hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
  auto labels = DialogLabelSetting::Load();
  ASSERT_TRUE(labels) << labels.error;
  auto animals = hr::Resources::LoadJson("settings/store_farm_animals.json");
  ASSERT_TRUE(animals) << animals.error;
  // Lines are looked up by farm animal index: one entry for each, none without a line.
  EXPECT_EQ(labels.value->chicken.size(), animals.value->size());
  for (size_t i = 0; i < labels.value->chicken.size(); ++i) EXPECT_FALSE(labels.value->chicken[i].strs.empty()) << i;
}

// --- lists ----------------------------------------------------------------------------------------

struct Label : AbsUIScrollviewData {
  explicit Label(std::string t) : text(std::move(t)) {}
  std::string text;
};
class LabelCell : public hr::RecycleCell {
 public:
  // Keeps the text it was last bound to, so a test can tell whether a cell was given the new data.
  // The cast holds because Fill puts nothing but Labels in the list.
  void UpdateContent(hr::ScrollItemData& item) override { shown = static_cast<Label&>(item).text; }
  std::string shown;
};

// A horizontal list in a view 1000 wide. Cells are 200 wide with gaps of 20, so items start 220
// apart after a padding of 30.
class ListTest : public PanelFixture {
 protected:
  ListTest() {
    canvas = hr::Node::Create("Canvas");
    canvas->AddComponent<hr::Canvas>();
    hr::ScrollRect* scroll = hr::UiKit::MakeScrollView(canvas, "List", false);
    scroll->GetComponent<hr::RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {1000, 300});
    list = scroll->node()->AddComponent<FocusScrollviewController>();
    list->direction = hr::ListDirection::Horizontal;
    list->cellSize = {200, 0};
    list->spacing = 20;
    list->padding = {30, 30, 0, 0};
    list->SetCellFactory([](hr::Node* parent) {
      hr::Node* n = hr::CreateUiNode("Cell", parent);
      return n->AddComponent<LabelCell>();
    });
    engine->StepFrames(1);
  }
  void Fill(int count, const std::string& prefix = "item") {
    std::vector<std::shared_ptr<AbsUIScrollviewData>> items;
    for (int i = 0; i < count; ++i) items.push_back(std::make_shared<Label>(prefix + std::to_string(i)));
    list->SetCellData(items);
    // Gives the list a frame to take in the new data before its position or cells are read.
    engine->StepFrames(1);
  }
  // The distance the content can scroll, its length less the view's. Ten items give 60 + 2000 +
  // 180 - 1000 = 1240. With three it is negative, so it is only of use for lists longer than the
  // view.
  float Extent() const { return 30 + 30 + list->DataCount() * 200.0f + (list->DataCount() - 1) * 20.0f - 1000; }
  hr::Node* canvas = nullptr;
  FocusScrollviewController* list = nullptr;
};

TEST_F(ListTest, FocusClampsTheIndexAndPutsTheItemAtTheStart) {
  Fill(10);
  // Positions are fractions of the extent. Index 3 expects 30 + 600 + 40 = 670, and 670 / 1240 is
  // about 0.54. Index 99 becomes 9, whose place lies past 1240 and is held at 1; index -4 is
  // treated as 0.
  const struct {
    int index;
    float expected;
  } cases[] = {
      {0, 30 / Extent()},
      {3, (30 + 3 * 200 + 2 * 20) / Extent()},
      {99, 1.0f},  // the last item, as far as the end allows
      {-4, 30 / Extent()},
  };
  for (const auto& c : cases) {
    list->FocusIndex(c.index, false);
    EXPECT_NEAR(list->NormalizedPosition().x, c.expected, 1e-4) << c.index;
  }
  // Animated: half a second of real time, even with the game paused.
  list->FocusIndex(99, false);
  hr::Time::SetTimeScale(0);
  // Starts from the far end. After 15 frames (0.25 s) the list must be between the ends, and after
  // 35 (about 0.58 s) the half second is over.
  list->FocusIndex(0, true);
  for (int i = 0; i < 15; ++i) engine->Step(1.0f / 60);
  EXPECT_GT(list->NormalizedPosition().x, 0.1f);  // on its way
  EXPECT_LT(list->NormalizedPosition().x, 0.9f);
  for (int i = 0; i < 20; ++i) engine->Step(1.0f / 60);
  EXPECT_NEAR(list->NormalizedPosition().x, 30 / Extent(), 1e-4);
  hr::Time::SetTimeScale(1);

  // Everything in view: position 0, never a division by an empty extent.
  Fill(3);
  // Three items take 700 of the view's 1000, so there is nothing to scroll and every index focuses
  // at 0.
  list->FocusIndex(2, false);
  EXPECT_EQ(list->NormalizedPosition().x, 0);
  EXPECT_EQ(list->FocusPosition(2), 0);
}

TEST_F(ListTest, ADragEndingNearTheStartSnapsToTheFirstItemAndElsewhereToTheNearest) {
  Fill(10);
  // The first item gives way at 130, its padding plus half a cell: 129 still snaps to 0 and 131 to
  // 1. Further on, 760 stays with item 3 and 780 goes to item 4.
  const struct {
    float scrolled;  // units past the content's start
    int expected;
  } cases[] = {{0, 0}, {129, 0}, {131, 1}, {3 * 220 + 10, 3}, {3 * 220 + 100, 3}, {3 * 220 + 120, 4},
                    {99999, 6}};  // scrolled to the end, item 6 is the first in view
  for (const auto& c : cases) {
    // Capped at 1, so the last row means the very end, 1240. There item 5 (1130 to 1330) is cut by
    // the edge and item 6 starts at 1350.
    list->SetScrollviewPos(std::min(1.0f, c.scrolled / Extent()), 0.5f, false);
    EXPECT_EQ(list->SnapIndex(), c.expected) << c.scrolled;
  }
  // A real drag ends in a snap, recorded as the focus.
  list->SetScrollviewPos(0, 0.5f, false);
  // Drags 75 units, less than the 130 needed to leave the first item. The hundred frames, about
  // 1.7 s, leave room for the drag and for the snap after it.
  hr::Input::InjectDrag({960, 540}, {960 - 75, 540}, 0.3f);
  for (int i = 0; i < 100; ++i) engine->Step(1.0f / 60);
  EXPECT_EQ(list->focusIndex, 0);
  // The list rests at the first item's focus position and not where the finger let go, which shows
  // that the snap took place.
  EXPECT_NEAR(list->NormalizedPosition().x, 30 / Extent(), 1e-3);
}

// Replaces the data with the same number of items, so a list that only reacts to a changed count
// would go on showing the old texts.
TEST_F(ListTest, NewDataRebindsTheCellsInView) {
  Fill(10, "old");
  list->FocusIndex(4, false);
  engine->StepFrames(1);
  Fill(10, "new");
  std::set<std::string> shown;
  for (hr::RecycleCell* c : list->ActiveCells()) shown.insert(static_cast<LabelCell*>(c)->shown);
  // Without any active cell the loop below would pass without checking a thing.
  ASSERT_FALSE(shown.empty());
  for (const std::string& s : shown) EXPECT_EQ(s.rfind("new", 0), 0u) << s;
  // Item 4 is still in view, so the new data didn't throw the list back to its start.
  EXPECT_TRUE(shown.count("new4"));
  Fill(2, "few");
  EXPECT_EQ(list->DataCount(), 2);
  // Going from ten items to two while scrolled must leave exactly two active cells, none of them
  // bound to an index that no longer exists.
  EXPECT_EQ(list->ActiveCells().size(), 2u);
}

}  // namespace
}  // namespace hayride
