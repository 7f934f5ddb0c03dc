// The panel manager with small test panels: creating and reusing panels, their layers, the three
// show modes and the return stack, the one modal mask, and the failures that must change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "panel_fixture_test.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;
using testing_ui::PanelFixture;

// Notes every call a panel gets as "Name.Call".
std::vector<std::string>& Journal() {
  // One list serves the whole process, so calls noted in one test would still be there in the
  // next. The fixture's constructor empties it, and TakeJournal empties it between steps.
  static std::vector<std::string> j;
  return j;
}

// The expected strings in the tests depend on where the notes are taken. Open and Close run the
// base class first and note afterwards, while InitPanel and Freeze only note and leave out
// whatever BasePanel does there.
class JournalPanel : public BasePanel {
 public:
  void InitPanel() override { Note("Init"); }
  void Open() override {
    BasePanel::Open();
    Note("Open");
  }
  void Freeze() override { Note("Freeze"); }
  void Close() override {
    BasePanel::Close();
    Note("Close");
  }

 private:
  // The name comes from the node, not from the catalogue. A template must therefore carry its
  // catalogue name as its node name, or the expected "A.Open" would not match.
  void Note(const char* what) { Journal().push_back(node()->name() + "." + what); }
};

// A second class, so that a lookup can meet a shown panel of the wrong type. It notes nothing, so
// opening "O" leaves no trace in the journal.
class OtherPanel : public BasePanel {};

// One row of the test catalogue. The name serves as prefab name, as file name under panels/ and,
// in the templates that are written, as node name.
struct Entry {
  const char* name;
  UIFormType form;
  UIFormsShowMode mode;
  UIFormLucenyType luceny;
};
// The rows differ only in what a test needs to vary: the layer, the show mode, or the mask
// strength of a pop-up. Rows that ask for a mask are all PopUp rows, and "O" is the one row whose
// template gets the other panel class.
constexpr Entry kCatalogue[] = {
    {"A", UIFormType::Normal, UIFormsShowMode::Normal, UIFormLucenyType::Pentrate},
    {"B", UIFormType::Normal, UIFormsShowMode::Normal, UIFormLucenyType::Pentrate},
    {"F", UIFormType::Fixed, UIFormsShowMode::Normal, UIFormLucenyType::Pentrate},
    {"S", UIFormType::Normal, UIFormsShowMode::ReverseChange, UIFormLucenyType::Pentrate},
    {"R1", UIFormType::Normal, UIFormsShowMode::ReverseChange, UIFormLucenyType::Pentrate},
    {"R2", UIFormType::Normal, UIFormsShowMode::ReverseChange, UIFormLucenyType::Pentrate},
    {"H", UIFormType::Normal, UIFormsShowMode::HideOther, UIFormLucenyType::Pentrate},
    {"P1", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::MiddleLucency},
    {"P2", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::LowLucency},
    {"P3", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::Lucency},
    {"PP", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::Pentrate},
    {"O", UIFormType::Normal, UIFormsShowMode::Normal, UIFormLucenyType::Pentrate},
    // Catalogued, but the template is not there / has no panel on its top node / is broken.
    {"Missing", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::LowLucency},
    {"Plain", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::LowLucency},
    {"Broken", UIFormType::PopUp, UIFormsShowMode::Normal, UIFormLucenyType::LowLucency},
};

class PanelManagerTest : public PanelFixture {
 protected:
  // Builds a private resource folder with one template for each usable row, then points the
  // settings and the resource root at it. This has to be finished before a test opens its first
  // panel.
  PanelManagerTest() {
    // The fixture is built anew for each test but registration goes through static calls, so this
    // flag limits it to once per process.
    static bool registered = false;
    if (!registered) {
      registered = true;
      hr::ComponentRegistry::Register<JournalPanel>("TestJournalPanel");
      hr::ComponentRegistry::Register<OtherPanel>("TestOtherPanel");
    }
    Journal().clear();
    // The process id keeps test processes that run side by side out of each other's files. Tests
    // within one process get the same path, which is why the destructor removes the folder.
    dir_ = fs::temp_directory_path() / ("hayride_panels_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "panels");
    // The resource root moves to this folder below, so the real root template has to be copied in.
    // Overwriting lets the copy succeed even if an earlier folder of the same name was left
    // behind.
    fs::copy_file(fs::path(HAYRIDE_SOURCE_DIR) / "assets/panels/ui_root.json", dir_ / "panels/ui_root.json",
                  fs::copy_options::overwrite_existing);
    auto setting = std::make_shared<UIPrefabSetting>();
    for (const Entry& e : kCatalogue) {
      std::string name = e.name;
      std::string type = name == "O" ? "TestOtherPanel" : "TestJournalPanel";
      // "Plain" parses but has no panel component, "Broken" names a component type that is not
      // registered, and "Missing" gets no file at all. All three still receive a catalogue row
      // below, so an open gets past the catalogue and fails later.
      if (name == "Plain") {
        Write(name, R"({"name": "Plain", "components": [{"type": "RectTransform", "stretch": 0}]})");
      } else if (name == "Broken") {
        Write(name, R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})");
      } else if (name != "Missing") {
        // The raw string is cut around the name and the type. For "A" the pieces join to a node
        // named "A" with a RectTransform, a TestJournalPanel and a white Image.
        Write(name, R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "stretch": 0},
                        {"type": ")" + type + R"("}, {"type": "Image", "color": "#FFFFFF"}]})");
      }
      UIPrefabModel m;
      m.prefabName = name;
      m.prefabPath = "panels/" + name + ".json";
      m.formType = e.form;
      m.showMode = e.mode;
      m.lucenyType = e.luceny;
      setting->models.push_back(m);
    }
    settings->UIPrefabSetting = setting;
    // The catalogue paths are relative, so "panels/A.json" is found as the file that Write put
    // under dir_/panels.
    hr::Resources::SetRoot(dir_);
  }
  ~PanelManagerTest() override {
    // With an error code the removal reports failure instead of throwing, and an exception leaving
    // a destructor would end the test process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(dir_ / "panels" / (name + ".json")) << json;
  }

  BasePanel* Open(const char* name) { return UI().OpenPanel(name); }
  std::vector<std::string> Shown() { return UI().ShowedPanelNames(); }
  // Asks the prefab cache rather than the list of shown panels, so it can also look at a panel
  // that is registered but hidden. A panel that is not cached counts as inactive.
  bool Active(const char* name) {
    BasePanel* p = UI().Prefabs().GetCached(name);
    return p && p->node()->IsActiveSelf();
  }
  size_t IndexIn(hr::Node* child) { return child->GetSiblingIndex(); }
  // Hands over the notes and starts afresh, so each expectation covers only the calls since the
  // last take. Tests also call it just to drop the notes of their setup.
  std::vector<std::string> TakeJournal() {
    std::vector<std::string> j = Journal();
    Journal().clear();
    return j;
  }

  fs::path dir_;
};

using Calls = std::vector<std::string>;

// Each round moves the panel out of its layer and opens it again. The same pointer, the restored
// parent and a single Init together show that the second open reused the panel and did not build
// another.
TEST_F(PanelManagerTest, FirstOpenCreatesThePanelUnderItsLayerAndLaterOpensReuseIt) {
  const struct {
    const char* name;
    UIFormType layer;
  } cases[] = {{"A", UIFormType::Normal}, {"F", UIFormType::Fixed}, {"P1", UIFormType::PopUp}};
  for (const auto& c : cases) {
    BasePanel* first = Open(c.name);
    ASSERT_NE(first, nullptr) << c.name;
    EXPECT_EQ(first->node()->parent(), Layer(c.layer)) << c.name;
    EXPECT_TRUE(first->node()->IsActiveSelf());
    // The catalogue decides the types, whatever the panel held.
    EXPECT_EQ(first->formType, c.layer);
    first->node()->SetParent(nullptr, false);  // moved away: the next hand-out puts it back
    BasePanel* again = Open(c.name);
    EXPECT_EQ(again, first) << c.name;
    EXPECT_EQ(again->node()->parent(), Layer(c.layer)) << c.name;
    // A Normal panel that is already shown opens (refreshes) again; it is registered once.
    std::string n = c.name;
    EXPECT_EQ(TakeJournal(), (Calls{n + ".Init", n + ".Open", n + ".Open"})) << c.name;
  }
  // The list follows the order of first opening, and the second open of each panel has added no
  // duplicate.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "F", "P1"}));
}

TEST_F(PanelManagerTest, APanelRemovedWhileShownIsBuiltAndShownAfreshNextTime) {
  // The id is kept rather than the pointer, because the first panel is removed before the
  // comparison and a new one could be given the same address.
  const uint64_t first = Open("A")->InstanceId();
  UI().Prefabs().RemovePrefab("A");
  engine->StepFrames(1);
  EXPECT_FALSE(UI().IsShowed("A"));
  BasePanel* second = Open("A");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->InstanceId(), first);
  EXPECT_TRUE(UI().IsShowed("A"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
  UI().ClosePanel("A");
  EXPECT_FALSE(second->node()->IsActiveSelf());
}

TEST_F(PanelManagerTest, TypedAccessAnswersOnlyShownPanelsOfTheRightClass) {
  // Three names are in play: the catalogue says "O", the registry says "TestOtherPanel" and the
  // class is OtherPanel. The typed calls search by the class name, so they miss a panel that is
  // shown as "O".
  Open("O");
  // O is an OtherPanel: asking for it as a JournalPanel answers nothing.
  EXPECT_EQ(UI().GetShowedPanel<OtherPanel>(), nullptr);  // looked up by class name, "OtherPanel"
  EXPECT_TRUE(Logged(warnings, "panel isn`t show"));
  EXPECT_EQ(UI().OpenPanel<OtherPanel>(), nullptr);  // no catalogue entry of that class name
  EXPECT_EQ(dynamic_cast<JournalPanel*>(UI().OpenPanel("O")), nullptr);
  // "O" has been opened twice by now, and the typed open found nothing, so one shown panel is the
  // right count.
  EXPECT_EQ(UI().GetAllShowedPanel().size(), 1u);

  // A button the template lacks: a warning and no handler, the panel carries on.
  warnings.clear();
  EXPECT_EQ(UI().Prefabs().GetCached("O")->AddBtnBtnEvent("BtnNope", [] {}), nullptr);
  EXPECT_EQ(warnings, std::vector<std::string>{"btn name is not found!"});
}

TEST_F(PanelManagerTest, HideOtherHidesEveryShownPanelAndLeavesThemHiddenWhenItCloses) {
  Open("A");
  Open("S");
  TakeJournal();
  // H is created first, then the others are closed, and H opens last. A failure to create it would
  // thus come before any panel is hidden.
  Open("H");
  // S is both registered and stacked, so it is closed once for each.
  EXPECT_EQ(TakeJournal(), (Calls{"H.Init", "A.Close", "S.Close", "S.Close", "H.Open"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "S", "H"}));  // hidden, still registered
  EXPECT_FALSE(Active("A"));
  EXPECT_FALSE(Active("S"));

  // Already registered: only brought to the front.
  Open("A");
  TakeJournal();
  Open("H");
  EXPECT_EQ(TakeJournal(), Calls{});
  // The last child of a layer is its front, so with n children the index must be n - 1.
  EXPECT_EQ(IndexIn(UI().Prefabs().GetCached("H")->node()), Layer(UIFormType::Normal)->ChildCount() - 1);

  UI().ClosePanel("H");
  // A was opened again after H, and the second open of H closed nothing. Closing H therefore
  // closes A and S once more, and neither of them is brought back.
  EXPECT_EQ(TakeJournal(), (Calls{"H.Close", "A.Close", "S.Close"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "S"}));
  EXPECT_FALSE(Active("A"));
  EXPECT_FALSE(Active("S"));
  EXPECT_FALSE(Active("H"));
}

// Covers the ReverseChange mode, where opening a panel freezes the one beneath and closing it
// opens that one again. R2.Init comes before R1.Freeze, so the covered panel is touched only once
// the new one exists.
TEST_F(PanelManagerTest, TheStackFreezesTheCoveredPanelAndReturnsToIt) {
  Open("R1");
  Open("R2");
  EXPECT_EQ(TakeJournal(), (Calls{"R1.Init", "R1.Open", "R2.Init", "R1.Freeze", "R2.Open"}));
  EXPECT_EQ(UI().StackedPanels().size(), 2u);

  UI().ClosePanel("R2");
  EXPECT_EQ(TakeJournal(), (Calls{"R2.Close", "R1.Open"}));
  EXPECT_EQ(Shown(), std::vector<std::string>{"R1"});
  EXPECT_TRUE(Active("R1"));

  UI().ClosePanel("R1");
  EXPECT_EQ(TakeJournal(), (Calls{"R1.Close"}));
  EXPECT_TRUE(UI().StackedPanels().empty());
  EXPECT_TRUE(Shown().empty());
  // Nothing is left to pop: a later close of either changes nothing.
  UI().ClosePanel("R1");
  EXPECT_EQ(TakeJournal(), Calls{});
}

// The mask is a single node that moves among the children of the pop-up layer. With P1 open the
// order ends in mask, P1; after P2 it ends in P1, mask, P2, so the mask covers the older pop-up
// and stays under the newer one.
TEST_F(PanelManagerTest, OneMaskLiesBeneathTheNewestPopUpAndAnyCloseHidesIt) {
  Open("P1");
  hr::Node* mask = Mask();
  ASSERT_NE(mask, nullptr);
  hr::Node* p1 = UI().Prefabs().GetCached("P1")->node();
  EXPECT_TRUE(mask->IsActiveSelf());
  EXPECT_EQ(mask->parent(), Layer(UIFormType::PopUp));
  EXPECT_EQ(IndexIn(mask) + 1, IndexIn(p1));
  // MiddleLucency stands for an alpha of 128/255, about 0.50, and the LowLucency of P2 below for
  // 200/255, about 0.78.
  EXPECT_EQ(mask->GetComponent<hr::Image>()->color().a, 128.0f / 255.0f);

  Open("P2");
  hr::Node* p2 = UI().Prefabs().GetCached("P2")->node();
  EXPECT_EQ(IndexIn(mask) + 1, IndexIn(p2));
  EXPECT_LT(IndexIn(p1), IndexIn(mask));
  EXPECT_NEAR(mask->GetComponent<hr::Image>()->color().a, 200.0f / 255.0f, 1e-6);

  UI().ClosePanel("P2");
  EXPECT_FALSE(mask->IsActiveSelf());  // although P1 is still open
  EXPECT_EQ(Shown(), std::vector<std::string>{"P1"});

  // A fully transparent mask still shows (it catches taps); a Pentrate pop-up hides it.
  Open("P3");
  EXPECT_TRUE(mask->IsActiveSelf());
  EXPECT_EQ(mask->GetComponent<hr::Image>()->color().a, 0.0f);
  Open("PP");
  EXPECT_FALSE(mask->IsActiveSelf());
}

// The layers are siblings under the canvas, and a higher index is drawn later. Opening a panel
// moves its whole layer to the end, so a Normal panel can lie above a pop-up that is still open.
TEST_F(PanelManagerTest, TheLayerOfTheLastOpenedPanelIsDrawnOnTop) {
  Open("P1");
  hr::Node* canvas = Canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_GT(IndexIn(Layer(UIFormType::PopUp)), IndexIn(Layer(UIFormType::Normal)));
  Open("A");
  EXPECT_GT(IndexIn(Layer(UIFormType::Normal)), IndexIn(Layer(UIFormType::PopUp)));
  EXPECT_EQ(IndexIn(Layer(UIFormType::Normal)), canvas->ChildCount() - 1);

  Open("B");
  // The lookup uses the class name "JournalPanel", while the panels are registered as "A" and "B".
  // The call only warns, and B keeps the front place it got by being opened last.
  UI().PanelInfront<JournalPanel>();  // not shown under that class name: nothing moves
  EXPECT_TRUE(Logged(warnings, "panel isn`t show"));
  hr::Node* b = UI().Prefabs().GetCached("B")->node();
  EXPECT_EQ(IndexIn(b), Layer(UIFormType::Normal)->ChildCount() - 1);
}

TEST_F(PanelManagerTest, FailedOpensAndStrayClosesChangeNothing) {
  Open("A");
  Open("S");
  Open("P1");  // the mask is up
  TakeJournal();
  hr::Node* mask = Mask();
  engine->StepFrames(1);
  // Node counts are taken before the failing opens, so a half-built panel left in the scene or in
  // the pop-up layer would show up as a difference at the end.
  const size_t roots = hr::Scene::Current().Roots().size();
  const size_t popups = Layer(UIFormType::PopUp)->ChildCount();
  const size_t maskIndex = IndexIn(mask);

  // The names fail at four different stages: no catalogue row, no file, no panel on the top node,
  // and an unknown component. The caller gets a null panel and the same message for each.
  for (const char* name : {"NotInTheCatalogue", "Missing", "Plain", "Broken"}) {
    // Cleared in each round so that a message must belong to the current name. After the loop only
    // the errors of "Broken" remain, and the check for "NoSuchComponent" relies on it being last.
    errors.clear();
    EXPECT_EQ(Open(name), nullptr) << name;
    EXPECT_TRUE(Logged(errors, std::string("prefab ") + name + " is not exit!")) << name;
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "S", "P1"})) << name;
    EXPECT_EQ(UI().StackedPanels().size(), 1u) << name;
    EXPECT_TRUE(mask->IsActiveSelf()) << name;
    EXPECT_EQ(IndexIn(mask), maskIndex) << name;
  }
  // The template's own reason is there too.
  EXPECT_TRUE(Logged(errors, "NoSuchComponent"));
  // Closing a shown panel hides the mask, so a close of something that is not shown must stop
  // before it reaches that step.
  UI().ClosePanel("NeverOpened");
  UI().ClosePanel("Missing");
  EXPECT_TRUE(mask->IsActiveSelf());
  EXPECT_EQ(TakeJournal(), Calls{});
  // A frame also ran before the first counts, so both sets are taken at the same point of the
  // loop.
  engine->StepFrames(1);
  EXPECT_EQ(hr::Scene::Current().Roots().size(), roots);
  EXPECT_EQ(Layer(UIFormType::PopUp)->ChildCount(), popups);

  // The panels that are there keep working.
  UI().ClosePanel("P1");
  EXPECT_FALSE(mask->IsActiveSelf());
  EXPECT_EQ(TakeJournal(), Calls{"P1.Close"});
}

// No canvas exists until the first open, which builds it together with its layers and mask. A is a
// Pentrate panel, so the mask must still be hidden afterwards.
TEST_F(PanelManagerTest, TheCanvasIsBuiltWhenNoneIsTaggedAndFoundWhenOneIs) {
  EXPECT_EQ(FindNodeWithTag("MainCanvas"), nullptr);
  ASSERT_NE(Open("A"), nullptr);
  hr::Node* canvas = FindNodeWithTag("MainCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(UI().Canvas(), canvas->GetComponent<hr::Canvas>());
  for (const char* layer : {"_normal", "_fixed", "_popup", "_UIMaskPanel"})
    EXPECT_NE(canvas->FindChild(layer), nullptr) << layer;
  EXPECT_FALSE(canvas->FindChild("_UIMaskPanel")->IsActiveSelf());
}

// --- the catalogue file ---------------------------------------------------------------------------

TEST(PanelCatalogueTest, BadCataloguesFailWithTheirPlace) {
  // Each text is valid JSON with one wrong value, so the failure comes from Read and not from the
  // parser. The message must give the path of that value, such as $.models[1] for the second of
  // two entries.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"models": [{"prefabName": "A", "prefabPath": "panels/a.json", "formType": "Sideways",
                       "showMode": "Normal", "lucenyType": "Lucency"}]})",
       "$.models[0].formType"},
      {R"({"models": [{"prefabName": "A", "prefabPath": "../a.json", "formType": "Normal",
                       "showMode": "Normal", "lucenyType": "Lucency"}]})",
       "$.models[0].prefabPath"},
      {R"({"models": [{"prefabName": "", "prefabPath": "panels/a.json", "formType": 0,
                       "showMode": 0, "lucenyType": 0}]})",
       "$.models[0].prefabName: must not be empty"},
      {R"({"models": [{"prefabName": "A", "prefabPath": "panels/a.json", "formType": 2, "showMode": 1,
                       "lucenyType": 3},
                      {"prefabName": "A", "prefabPath": "panels/b.json", "formType": 0, "showMode": 0,
                       "lucenyType": 0}]})",
       "$.models[1].prefabName: \"A\" is listed twice"},
      {R"({"models": [{"prefabName": "A", "prefabPath": "panels/a.json", "formType": 7, "showMode": 0,
                       "lucenyType": 0}]})",
       "$.models[0].formType"},
  };
  for (const auto& c : cases) {
    auto read = UIPrefabSetting::Read(hr::Json::parse(c.json), "ui.json");
    EXPECT_FALSE(read) << c.json;
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
  }
  // Enum fields may be given as numbers or as names, even mixed in one entry: formType 2 becomes
  // PopUp, and "ReverseChange" is read by name. The 7 in the last bad case is out of range.
  auto good = UIPrefabSetting::Read(hr::Json::parse(R"({"models": [{"prefabName": "A", "prefabPath": "panels/a.json",
      "formType": 2, "showMode": "ReverseChange", "lucenyType": "LowLucency"}]})"),
                                    "ui.json");
  ASSERT_TRUE(good) << good.error;
  EXPECT_EQ(good.value->models[0].formType, UIFormType::PopUp);
  EXPECT_EQ(good.value->models[0].showMode, UIFormsShowMode::ReverseChange);
}

}  // namespace
}  // namespace hayride
