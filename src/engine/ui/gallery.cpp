/*
 * Builds a sample screen in code: a title bar, two counters and three side-by-side panels showing
 * controls, image and text styles, and a list of 1000 rows. BuildWidgetGallery makes the root
 * under a canvas, calls one builder per panel and runs the layout once at the end. The builders
 * share only the node tree, and Section gives the three panels the same frame. Siblings are
 * created back to front, since later ones draw on top. Apart from the click counter, the values
 * shown are fixed samples.
 */
#include "engine/ui/gallery.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/render/shape_art.h"
#include "engine/render/svg_art.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/recycle_list.h"
#include "engine/ui/ui_kit.h"

namespace hr {

namespace {

using namespace UiKit;

// The data of one list row; icon holds the name that is handed to Art::Emoji.
struct GalleryItem : ScrollItemData {
  int number = 0;
  std::string icon;
};

// Shows one GalleryItem at a time. UpdateContent overwrites the title, price and icon together, so
// nothing of an item shown earlier remains in the cell.
class GalleryCell : public RecycleCell {
 public:
  // The three pointers are null until BuildCell fills them in, and UpdateContent uses them
  // unchecked, so a cell must be made through BuildCell.
  Text* title = nullptr;
  Text* price = nullptr;
  Image* icon = nullptr;
  void UpdateContent(ScrollItemData& data) override {
    // The cast is unchecked: a list using this cell must hold GalleryItem objects and no other
    // kind, as BuildList ensures.
    auto& item = static_cast<GalleryItem&>(data);
    title->SetText("第 " + std::to_string(item.number) + " 项 · Item " + std::to_string(item.number));
    // The price is derived from the number, so item 37 shows 370.
    price->SetText(std::to_string(item.number * 10));
    icon->sprite = Art::Emoji(item.icon, 96);
  }
};

// Cell factory for the list in BuildList. The card's own node carries the GalleryCell, and no size
// is set here; the children are anchored to the card's edges or stretched between them, so they
// follow whatever size the card is given.
RecycleCell* BuildCell(Node* parent) {
  PanelStyle card = PanelLook(26, Color::White(), Color::RGBA8(240, 214, 170));
  card.shadow = {Colors::Shadow, {0, 5}, 10};
  Image* bg = MakePanel(parent, "Cell", card);
  Node* n = bg->node();
  auto* cell = n->AddComponent<GalleryCell>();
  cell->icon = MakeImage(n, "Icon", Art::Emoji("chicken", 96));
  cell->icon->GetComponent<RectTransform>()->Pin({0, 0.5f}, {18, 0}, {84, 84});
  // The icon takes no pointer hits, so a press on it falls through to what lies beneath. The coin
  // below is treated the same way.
  cell->icon->raycastTarget = false;
  cell->title = MakeText(n, "Title", "", 34, Colors::Ink, TextAnchor::MiddleLeft);
  // The title fills the space between 118 units from the left, clear of the icon, and 150 from the
  // right, clear of the coin and price. Being a single line, it shrinks down to size 20 instead of
  // running into them.
  cell->title->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {118, 0}, {-150, 0});
  cell->title->bold = true;
  cell->title->wrap = false;
  cell->title->bestFit = true;
  cell->title->minFontSize = 20;
  Image* coin = MakeImage(n, "Coin", Art::Emoji("coin", 48));
  coin->GetComponent<RectTransform>()->Pin({1, 0.5f}, {-110, 0}, {44, 44});
  coin->raycastTarget = false;
  cell->price = MakeText(n, "Price", "", 36, Colors::Gold, TextAnchor::MiddleLeft);
  cell->price->GetComponent<RectTransform>()->Pin({1, 0.5f}, {-10, 0}, {96, 60});
  cell->price->GetComponent<RectTransform>()->SetPivot({1, 0.5f});
  MakeReadable(cell->price, Colors::GoldDark, 3);
  return cell;
}

// Makes a framed panel with a title tab and returns it for the caller to fill. The horizontal
// pivot equals the anchor, so x is the distance from that edge: 36 for the left panel, -36 for the
// right one, 0 for the centred one. With a height of 860 and a shift of -50, a panel on a
// 1080-unit canvas leaves 160 units free above it and 60 below.
Image* Section(Node* parent, const char* name, Vec2 anchor, float x, float width, const std::string& title) {
  Image* panel = MakePanel(parent, name);
  panel->GetComponent<RectTransform>()->Pin(anchor, {x, -50}, {width, 860});
  panel->GetComponent<RectTransform>()->SetPivot({anchor.x, 0.5f});
  PanelStyle tab = PanelLook(30, Colors::Orange, Colors::OrangeDark);
  tab.fillBottom = Color::RGBA8(255, 150, 40);
  Image* header = MakePanel(panel->node(), "Header", tab);
  // The tab hangs on the panel's top edge, raised by 30, and is 80 narrower than the panel: 500
  // units for a width of 580.
  header->GetComponent<RectTransform>()->Pin({0.5f, 1}, {0, 30}, {width - 80, 84});
  Text* t = MakeText(header->node(), "Title", title, 42, Color::White());
  t->bestFit = true;
  t->wrap = false;
  t->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {20, 0}, {-20, 0});
  MakeReadable(t, Colors::OrangeDark, 4);
  return panel;
}

// Returns the counter's node so that the caller can still change its pivot. The value gets the 214
// units that remain of 330 after 90 on the icon side and 26 on the right; the icon itself
// overhangs the left edge.
Node* Counter(Node* parent, const char* name, const char* emoji, const std::string& value, Vec2 anchor, Vec2 pos,
              Color edge) {
  PanelStyle s = PanelLook(44, Color::RGBA8(255, 255, 255, 235), edge);
  Image* p = MakePanel(parent, name, s);
  p->GetComponent<RectTransform>()->Pin(anchor, pos, {330, 96});
  Image* icon = MakeImage(p->node(), "Icon", Art::Emoji(emoji, 96));
  icon->GetComponent<RectTransform>()->Pin({0, 0.5f}, {-18, 0}, {100, 100});
  Text* t = MakeText(p->node(), "Value", value, 54, Colors::Gold, TextAnchor::MiddleRight);
  t->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {90, 0}, {-26, 0});
  MakeReadable(t, Colors::Brown, 5);
  return p->node();
}

// The rows get just a size here, and the vertical group stacks them in the order they are created.
// The eight rows take 640 units and their seven gaps 84, so 724 of the column's 756 units are used
// before padding; another row of this size needs smaller ones elsewhere.
void BuildControls(Node* root) {
  Image* panel = Section(root, "ControlsPanel", {0, 0.5f}, 36, 580, "按钮 · 按鈕 · Buttons");
  Node* column = CreateUiNode("Column", panel->node());
  column->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {30, 24}, {-30, -80});
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  v->spacing = 12;
  v->childAlignment = TextAnchor::UpperCenter;
  v->padding = {0, 0, 14, 0};

  Button* start = MakeButton(column, "StartButton", "开始游戏 Play", ButtonStyle::Green());
  start->GetComponent<RectTransform>()->SetSizeDelta({440, 100});
  Button* shop = MakeButton(column, "ShopButton", "商店 · 商店 · Shop", ButtonStyle::Orange());
  shop->GetComponent<RectTransform>()->SetSizeDelta({440, 100});
  Button* locked = MakeButton(column, "LockedButton", "已鎖定 Locked", ButtonStyle::Blue());
  locked->GetComponent<RectTransform>()->SetSizeDelta({440, 100});
  locked->SetInteractable(false);
  // A child of the button rather than of the column, so the vertical group does not count it as a
  // row, and it can stick out over the button's top right corner.
  Image* lock = MakeImage(locked->node(), "Lock", Art::Emoji("lock", 64));
  lock->GetComponent<RectTransform>()->Pin({1, 1}, {10, 14}, {62, 62});

  Toggle* music = MakeToggle(column, "MusicToggle", "音乐 · 音樂 · Music", true);
  music->GetComponent<RectTransform>()->SetSizeDelta({460, 72});
  Toggle* sound = MakeToggle(column, "SoundToggle", "音效 · Sound", false);
  sound->GetComponent<RectTransform>()->SetSizeDelta({460, 72});

  Node* langs = CreateUiNode("Languages", column);
  langs->GetComponent<RectTransform>()->SetSizeDelta({500, 72});
  auto* h = langs->AddComponent<HorizontalLayoutGroup>();
  // The group sets the widths itself: the three toggles share the 480 units that remain of 500
  // after two gaps of 10, whatever width they are given below.
  h->controlChildWidth = true;
  h->childForceExpandWidth = true;
  h->spacing = 10;
  auto* group = langs->AddComponent<ToggleGroup>();
  const char* names[] = {"LangSimplified", "LangTraditional", "LangEnglish"};
  const char* labels[] = {"简体", "繁體", "EN"};
  for (int i = 0; i < 3; ++i) {
    // Exactly one toggle, the first, starts switched on, which suits a group offering one choice.
    Toggle* t = MakeToggle(langs, names[i], labels[i], i == 0);
    t->GetComponent<RectTransform>()->SetSizeDelta({150, 72});
    t->SetGroup(group);
    // Relies on MakeToggle naming its text child "Label"; the result is used unchecked, so a
    // different name there would crash here.
    Text* label = t->node()->FindChild("Label")->GetComponent<Text>();
    label->wrap = false;
    label->bestFit = true;
    label->fontSize = 36;
  }

  // This row has no layout group, so the speaker and slider are pinned to its two ends by hand.
  // Together they take 474 of its 500 units.
  Node* volumeRow = CreateUiNode("VolumeRow", column);
  volumeRow->GetComponent<RectTransform>()->SetSizeDelta({500, 80});
  Image* speaker = MakeImage(volumeRow, "Speaker", Art::Emoji("sound_on", 64));
  speaker->GetComponent<RectTransform>()->Pin({0, 0.5f}, {0, 0}, {64, 64});
  Slider* volume = MakeSlider(volumeRow, "VolumeSlider", 0.6f);
  volume->GetComponent<RectTransform>()->Pin({1, 0.5f}, {0, 0}, {410, 72});

  Text* clicks = MakeText(column, "ClickCount", "点击 Clicks: 0", 34, Colors::Ink);
  clicks->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {500, 44});
  // The count must live on after this function returns, so the listener shares ownership of it.
  // The text is captured as a plain pointer and has to exist for as long as the button can be
  // clicked.
  auto count = std::make_shared<int>(0);
  start->onClick.AddListener([clicks, count] { clicks->SetText("点击 Clicks: " + std::to_string(++*count)); });
}

// Everything here is placed by hand, mostly measured down from the panel's top edge: the grid
// covers 100 to 336, the dial and tank 430 to 600, the text box 430 to 620. The paragraph is
// measured from the bottom and starts 680 down. Changing one height means moving what follows.
void BuildImages(Node* root) {
  Image* panel = Section(root, "ImagesPanel", {0.5f, 0.5f}, 0, 640, "图片与文字 · 圖片與文字");
  Node* p = panel->node();

  // Inventory grid.
  Node* grid = CreateUiNode("Inventory", p);
  // Sized for the cells: four columns of 128 with three gaps of 16 make exactly 560, and the eight
  // icons fill two rows, 232 of the 236 units. A ninth icon would start a third row that does not
  // fit.
  grid->GetComponent<RectTransform>()->Pin({0.5f, 1}, {0, -100}, {560, 236});
  grid->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {128, 108};
  g->spacing = {16, 16};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  g->childAlignment = TextAnchor::UpperCenter;
  const char* icons[] = {"chicken", "egg", "duck", "pig", "cow", "sheep", "corn", "carrot"};
  for (const char* icon : icons) {
    PanelStyle slot = PanelLook(24, Color::RGBA8(255, 240, 214), Color::RGBA8(230, 196, 140));
    slot.shadow = {Colors::Shadow, {0, 3}, 6};
    Image* s = MakePanel(grid, std::string("Slot_") + icon, slot);
    Image* e = MakeImage(s->node(), "Icon", Art::Emoji(icon, 96));
    e->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {82, 82});
    e->preserveAspect = true;
  }

  // Horizontal fill: a progress bar.
  Image* barBack = MakeImage(p, "ProgressBack", ShapeArt::Pill(44, Color::RGBA8(235, 220, 196), 3, Colors::CreamEdge),
                             ImageType::Sliced);
  barBack->GetComponent<RectTransform>()->Pin({0.5f, 1}, {0, -372}, {560, 52});
  PanelStyle barStyle;
  barStyle.radius = 22;
  barStyle.fill = Color::RGBA8(130, 230, 110);
  barStyle.fillBottom = Color::RGBA8(60, 180, 70);
  // The art is drawn at the size it is shown: the 560×52 back less 4 on every side is 552×44.
  // Change the back, the inset and the art together.
  Image* bar = MakeImage(barBack->node(), "ProgressFill", ShapeArt::RoundedRect(552, 44, barStyle), ImageType::Filled);
  bar->GetComponent<RectTransform>()->Stretch(4);
  bar->fillMethod = FillMethod::Horizontal;
  // The fill and the percentage in the text below are separate constants and must be kept in step.
  bar->SetFillAmount(0.65f);
  Text* pct = MakeText(barBack->node(), "Percent", "65% · 收集 Collect", 32, Color::White());
  MakeReadable(pct, Colors::GreenDark, 3);

  // Radial fill: a timer.
  Image* dial = MakeImage(p, "TimerBack", ShapeArt::Circle(256, Color::RGBA8(255, 246, 225), 6, Colors::CreamEdge));
  dial->GetComponent<RectTransform>()->Pin({0, 1}, {40, -430}, {170, 170});
  dial->GetComponent<RectTransform>()->SetPivot({0, 1});
  Image* sweep = MakeImage(dial->node(), "TimerFill", ShapeArt::Circle(256, Color::RGBA8(255, 196, 60)), ImageType::Filled);
  sweep->GetComponent<RectTransform>()->Stretch(14);
  sweep->fillMethod = FillMethod::Radial360;
  // 0.7 of a full turn, so 252 degrees of the disc are shown. The time in the label is fixed text
  // and does not follow it.
  sweep->SetFillAmount(0.7f);
  Image* clock = MakeImage(dial->node(), "Clock", Art::Emoji("stopwatch", 96));
  clock->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 4}, {84, 84});
  Text* secs = MakeText(dial->node(), "Seconds", "0:42", 36, Color::White());
  secs->GetComponent<RectTransform>()->Pin({0.5f, 0}, {0, -6}, {160, 50});
  MakeReadable(secs, Colors::Brown, 4);

  // Vertical fill: a water tank.
  Image* tank = MakeImage(p, "TankBack", ShapeArt::RoundedRect(90, 170, PanelLook(22, Color::RGBA8(226, 240, 255), Colors::BlueDark)));
  tank->GetComponent<RectTransform>()->Pin({0, 1}, {236, -430}, {90, 170});
  tank->GetComponent<RectTransform>()->SetPivot({0, 1});
  PanelStyle water;
  water.radius = 16;
  water.fill = Color::RGBA8(120, 200, 255);
  water.fillBottom = Color::RGBA8(40, 120, 230);
  // Same rule as the progress bar: 90×170 less 8 on every side gives 74×154.
  Image* fill = MakeImage(tank->node(), "TankFill", ShapeArt::RoundedRect(74, 154, water), ImageType::Filled);
  fill->GetComponent<RectTransform>()->Stretch(8);
  fill->fillMethod = FillMethod::Vertical;
  fill->SetFillAmount(0.45f);

  // Texts.
  Node* textBox = CreateUiNode("TextBox", p);
  textBox->GetComponent<RectTransform>()->Pin({1, 1}, {-30, -430}, {250, 190});
  textBox->GetComponent<RectTransform>()->SetPivot({1, 1});
  Text* big = MakeText(textBox, "BigNumber", "98,765", 64, Colors::Gold);
  // The number takes the upper half of the box and the shrinking text the lower half, 95 units
  // each.
  big->GetComponent<RectTransform>()->StretchBetween({0, 0.5f}, {1, 1}, {}, {});
  MakeReadable(big, Colors::Brown, 6);
  Text* fit = MakeText(textBox, "BestFit", "自动缩小 Auto-shrink", 40, Colors::Ink);
  fit->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 0.5f}, {}, {});
  fit->bestFit = true;
  fit->wrap = false;
  fit->minFontSize = 14;

  PanelStyle note = PanelLook(24, Color::RGBA8(255, 255, 255), Color::RGBA8(240, 214, 170));
  // Replaces the shadow that came with PanelLook by a default one.
  note.shadow = {};
  Image* para = MakePanel(p, "Paragraph", note);
  para->GetComponent<RectTransform>()->Pin({0.5f, 0}, {0, 30}, {580, 150});
  para->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
  Text* body = MakeText(para->node(), "Body",
                        "这是一段会自动换行的简体中文。繁體中文也能正常顯示。English words wrap between words.",
                        30, Colors::Ink, TextAnchor::UpperLeft);
  // Wrapping is not switched off here, unlike for the one-line titles, so the text can break
  // within the 548 units left between the margins.
  body->GetComponent<RectTransform>()->Stretch(16);

  // A half-faded sticker through a CanvasGroup, turned a little.
  Image* badge = MakePanel(p, "FadedBadge", PanelLook(28, Colors::Pink, Colors::PinkDark));
  badge->GetComponent<RectTransform>()->Pin({1, 1}, {-6, -78}, {230, 60});
  badge->node()->SetLocalRotation(-8);
  // The group's alpha multiplies that of the badge and its label alike, so the two fade together.
  // The 80% in the label is fixed text.
  badge->node()->AddComponent<CanvasGroup>()->alpha = 0.8f;
  Text* bt = MakeText(badge->node(), "Label", "半透明 · 80%", 30, Color::White());
  MakeReadable(bt, Colors::PinkDark, 3);
}

// Rows are 126 units apart, 112 plus a gap of 14, so the 752-unit view shows about six of them at
// a time.
void BuildList(Node* root) {
  Image* panel = Section(root, "ListPanel", {1, 0.5f}, -36, 600, "列表 · 清單 · List");
  ScrollRect* scroll = MakeScrollView(panel->node(), "ItemList", true);
  scroll->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {24, 24}, {-24, -84});
  auto* list = scroll->node()->AddComponent<RecycleList>();
  list->cellSize = {0, 112};
  list->spacing = 14;
  list->padding = {8, 8, 12, 12};
  // Set before the data, so the list already knows how to build a cell when the items arrive.
  list->SetCellFactory(BuildCell);
  const char* icons[] = {"chicken", "egg", "duck", "pig", "cow", "sheep", "corn", "carrot", "apple", "gift"};
  std::vector<ScrollItemPtr> items;
  for (int i = 1; i <= 1000; ++i) {
    auto it = std::make_shared<GalleryItem>();
    it->number = i;
    // Cycles through the icons: item 1 and item 11 both get the chicken, item 10 the gift. The 10
    // must match the length of the array.
    it->icon = icons[(i - 1) % 10];
    items.push_back(it);
  }
  list->SetCellData(std::move(items));
}

}  // namespace

// Returns the gallery node, not the canvas. With a null argument a new canvas node is made, which
// the caller can reach as the parent of the result.
Node* BuildWidgetGallery(Node* canvasRoot) {
  if (!canvasRoot) canvasRoot = Node::Create("Canvas");
  // A canvas is added just when the rect reports none, because a node may carry at most one.
  if (!EnsureRect(canvasRoot)->canvas()) canvasRoot->AddComponent<Canvas>();
  Node* root = CreateUiNode("Gallery", canvasRoot);
  root->GetComponent<RectTransform>()->Stretch();
  // Created first so that it lies behind everything else. It takes no hits, so a press beside the
  // panels is not caught by it and can reach the drag gesture.
  Image* sky = MakeImage(root, "Backdrop",
                         ShapeArt::Gradient(8, 256, Color::RGBA8(120, 205, 255), Color::RGBA8(214, 246, 214)));
  sky->GetComponent<RectTransform>()->Stretch();
  sky->raycastTarget = false;

  PanelStyle title = PanelLook(46, Colors::Blue, Colors::BlueDark);
  title.fillBottom = Color::RGBA8(60, 150, 240);
  Image* header = MakePanel(root, "TitleBar", title);
  header->GetComponent<RectTransform>()->Pin({0.5f, 1}, {0, -18}, {960, 98});
  Text* ht = MakeText(header->node(), "Title", "控件展示 · 控制項展示 · Widget Gallery", 50, Color::White());
  ht->bestFit = true;
  ht->wrap = false;
  ht->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {30, 0}, {-30, 0});
  MakeReadable(ht, Colors::BlueDark, 5);

  Counter(root, "Coins", "coin", "12,345", {0, 1}, {70, -22}, Colors::GoldDark);
  // With the pivot in the top right corner, the offsets count from the screen's corner, leaving 36
  // units to the right and 22 above.
  Counter(root, "Gems", "gem", "678", {1, 1}, {-36, -22}, Colors::BlueDark)->GetComponent<RectTransform>()->SetPivot({1, 1});
  // The coin counter hangs from its left edge.
  root->FindChild("Coins")->GetComponent<RectTransform>()->SetPivot({0, 1});

  BuildControls(root);
  BuildImages(root);
  BuildList(root);
  // Runs after all three panels are filled, so the layout groups see their complete set of
  // children and the tree is arranged when the caller gets it.
  UiLayout::Update();
  return root;
}

}  // namespace hr
