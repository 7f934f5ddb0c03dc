// Interface components written in templates: fields land where code would put them, Refs join
// widgets up, and mistakes are reported with their place in the file.
#include <filesystem>
#include <fstream>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/recycle_list.h"
#include "engine/ui/ui_kit.h"
#include "engine/node_template.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_registry.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

// Builds node trees from JSON through NodeTemplate and checks the live components that result. The
// constructor registers the UI component types first, so that the "type" names in the JSON
// resolve. Each tree is hung under the fixture's canvasNode, and where geometry matters a frame is
// stepped before rects are read or taps sent. The list test also registers a component type and
// moves the resource root, both process-wide, and undoes them at its end.
class UiTemplateTest : public UiFixture {
 protected:
  UiTemplateTest() { RegisterUiComponents(); }
};

TEST_F(UiTemplateTest, APanelTemplateBuildsWorkingWidgets) {
  // References are written as node names: "targetGraphic": "Buy" names the button's own node and
  // "group": "Tabs" the parent of both toggles. Renaming a node here means changing the references
  // to it as well.
  Json doc = Json::parse(R"({
    "name": "Shop",
    "components": [{"type": "RectTransform", "stretch": 40},
                   {"type": "Image", "panel": {"radius": 30, "fill": "#FFF9EC", "outlineWidth": 4,
                                               "outline": "#ECBE78"}}],
    "children": [
      {"name": "Buy",
       "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                       "pivot": [0.5, 0], "anchoredPosition": [0, 30], "sizeDelta": [300, 100]},
                      {"type": "Image", "panel": {"fill": "#68D660"}},
                      {"type": "Button", "targetGraphic": "Buy", "pressedScale": 0.9}],
       "children": [{"name": "Label",
                     "components": [{"type": "RectTransform", "stretch": 0},
                                    {"type": "Text", "text": "购买 Buy", "fontSize": 44, "bold": true,
                                     "alignment": "middleCenter", "outline": 3}]}]},
      {"name": "Tabs", "components": [{"type": "RectTransform", "sizeDelta": [400, 80]},
                                      {"type": "ToggleGroup"}],
       "children": [
         {"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-100, 0]},
                                      {"type": "Image"},
                                      {"type": "Toggle", "group": "Tabs", "isOn": true}]},
         {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [100, 0]},
                                      {"type": "Image"},
                                      {"type": "Toggle", "group": "Tabs"}]}]},
      {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200],
                                         "sizeDelta": [400, 40]},
                                        {"type": "Image", "pill": {"height": 40, "fill": "#FFB23C"}},
                                        {"type": "Slider", "value": 7, "minValue": 0, "maxValue": 10,
                                         "wholeNumbers": true}]}
    ]})");
  std::vector<JsonError> errors;
  Node* shop = NodeTemplate::InstantiateJson(doc, canvasNode, "shop.json", &errors);
  ASSERT_NE(shop, nullptr) << (errors.empty() ? "" : errors[0].Message());
  engine->StepFrames(1);

  auto* rt = shop->GetComponent<RectTransform>();
  // "stretch": 40 insets both sides, so the width is 1920 - 2 * 40 = 1840.
  EXPECT_NEAR(rt->rect().width, 1920 - 80, 0.01f);
  EXPECT_EQ(shop->GetComponent<Image>()->type, ImageType::Sliced);
  Node* buy = shop->FindChild("Buy");
  // Canvas coordinates start at the centre with y upwards, so the bottom edge is -540. The panel's
  // inset of 40 and the button's offset of 30 put the button's lower edge at -470.
  EXPECT_NEAR(buy->GetComponent<RectTransform>()->CanvasRect().y, -540 + 40 + 30, 0.01f);
  auto* text = buy->FindChild("Label")->GetComponent<Text>();
  EXPECT_EQ(text->text(), "购买 Buy");
  EXPECT_TRUE(text->bold);

  auto* button = buy->GetComponent<Button>();
  EXPECT_EQ(button->targetGraphic.Get(), buy->GetComponent<Image>());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The button is 100 high, so its centre is 50 above its lower edge: -470 + 50 = -420.
  Tap({0, -540 + 70 + 50});
  EXPECT_EQ(clicks, 1);

  auto* a = shop->Find("Tabs/A")->GetComponent<Toggle>();
  auto* b = shop->Find("Tabs/B")->GetComponent<Toggle>();
  EXPECT_TRUE(a->IsOn());
  // Tabs is centred and B sits 100 to its right, so this tap hits B alone; the group must then
  // switch A off without a tap of its own.
  Tap({100, 0});
  EXPECT_TRUE(b->IsOn());
  EXPECT_FALSE(a->IsOn());

  EXPECT_EQ(shop->FindChild("Volume")->GetComponent<Slider>()->value(), 7);
}

TEST_F(UiTemplateTest, MistakesAreReportedWithTheirPlace) {
  // Each row pairs a template holding one mistake with a piece of text that the first reported
  // error must contain.
  struct Case {
    const char* json;
    const char* expectInReason;
  } cases[] = {
      {R"({"components": [{"type": "Text", "alignment": "middle"}]})", "middle"},
      {R"({"components": [{"type": "Image", "emoji": "no_such_emoji_here"}]})", "unknown emoji"},
      {R"({"components": [{"type": "Image", "panel": {"radius": 3, "colour": "#FFFFFF"}}]})", "colour"},
      {R"({"components": [{"type": "VerticalLayoutGroup", "padding": [1, 2]}]})", "left, right, top, bottom"},
      {R"({"components": [{"type": "Button", "targetGraphic": "Missing"}]})", "Missing"},
  };
  for (const Case& c : cases) {
    std::vector<JsonError> errors;
    // The expected errors are kept out of the test output. The sink is put back before the checks,
    // because a failing ASSERT leaves the test at once and would otherwise keep the log silent.
    Log::SetSink([](LogLevel, std::string_view) {});
    Node* n = NodeTemplate::InstantiateJson(Json::parse(c.json), canvasNode, "bad.json", &errors);
    Log::SetSink({});
    EXPECT_EQ(n, nullptr) << c.json;
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_NE(errors[0].Message().find(c.expectInReason), std::string::npos) << errors[0].Message();
    // The faulty component is the first one in each row, hence index 0 in the path.
    EXPECT_NE(errors[0].path.find("components[0]"), std::string::npos) << errors[0].Message();
  }
}

// A list whose cells come from a template file.
struct Row : ScrollItemData {
  std::string label;
};
// The cast to Row holds because the test below fills its list with Row items only. The cell's
// template must have a child named Label, as row.json does.
class RowCell : public RecycleCell {
 public:
  void UpdateContent(ScrollItemData& item) override {
    if (auto* t = node()->FindChild("Label")->GetComponent<Text>()) t->SetText(static_cast<Row&>(item).label);
  }
};

TEST_F(UiTemplateTest, ListCellsCanComeFromATemplateFile) {
  auto dir = std::filesystem::temp_directory_path() / "hayride_ui_cells";
  std::filesystem::create_directories(dir / "panels");
  {
    // The inner block closes the stream, so the whole template is on disk before the list asks for
    // it.
    std::ofstream f(dir / "panels" / "row.json");
    f << R"({"components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "TestRowCell"}],
             "children": [{"name": "Label", "components": [{"type": "RectTransform", "stretch": 0},
                                                           {"type": "Text", "fontSize": 30}]}]})";
  }
  auto oldRoot = Resources::Root();
  Resources::SetRoot(dir);
  // The name must be registered before the template is instantiated, since row.json refers to the
  // cell class by it.
  ComponentRegistry::Register<RowCell>("TestRowCell");

  ScrollRect* scroll = UiKit::MakeScrollView(canvasNode, "List", true);
  scroll->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* list = scroll->node()->AddComponent<RecycleList>();
  // A width of 0 makes the cell take the width of the list, which the last check sees as 400.
  list->cellSize = {0, 100};
  list->SetCellTemplate("panels/row.json");
  std::vector<ScrollItemPtr> rows;
  for (const char* label : {"一", "二", "三", "四", "五", "六"}) {
    auto r = std::make_shared<Row>();
    r->label = label;
    rows.push_back(r);
  }
  list->SetCellData(rows);
  engine->StepFrames(1);
  auto cells = list->ActiveCells();
  // Six rows of 100 need 600 units but only 300 are visible, so three cells are active. ASSERT
  // stops here on a smaller count, because cells[2] is read next.
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2]->node()->FindChild("Label")->GetComponent<Text>()->text(), "三");
  EXPECT_NEAR(cells[2]->GetComponent<RectTransform>()->rect().width, 400, 0.01f);

  ComponentRegistry::Unregister("TestRowCell");
  Resources::SetRoot(oldRoot);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hr
