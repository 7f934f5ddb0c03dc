/*
 * Binds the names used in node templates to panel component classes and their fields.
 * RegisterPanelComponents is the entry point: it registers the transition, dialog and list
 * components itself, then calls the registration function of each screen group. It has to run
 * before a template naming these components is loaded.
 */
#include "ui/ui_components.h"

#include <vector>

#include "engine/component_registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_registry.h"
#include "ui/dialog_box.h"
#include "ui/dialog_panels.h"
#include "ui/scrollview_controller.h"
#include "ui/transition_panel.h"

namespace hayride {

namespace {

// The texts a template may give for "direction".
constexpr hr::EnumName<hr::ListDirection> kListDirections[] = {{"vertical", hr::ListDirection::Vertical},
                                                               {"horizontal", hr::ListDirection::Horizontal}};

// Shared by both scroll controllers, so their templates accept the same list settings. T needs
// public members with these names.
template <class T>
void ListFields(hr::ComponentTypeBuilder<T> b) {
  b.Field("direction", &T::direction, hr::EnumNames<hr::ListDirection>(kListDirections))
      .Field("cellSize", &T::cellSize)
      .Field("spacing", &T::spacing, {.min = 0})
      .Field("padding", [](T& c, hr::JsonReader& r) { hr::ReadPadding(r, c.padding); })
      .Field("cellsPerLine", &T::cellsPerLine, {.min = 1});
}

}  // namespace

void RegisterPanelComponents() {
  // Later calls return here, so no name is registered twice. The flag is set before the work,
  // which also stops a nested call.
  static bool done = false;
  if (done) return;
  done = true;
  hr::ComponentRegistry::Register<TransitionPanel>("TransitionPanel");
  hr::ComponentRegistry::Register<ShowdialogPanel_0Btn>("ShowdialogPanel_0Btn");
  hr::ComponentRegistry::Register<ShowdialogPanel_2Btn>("ShowdialogPanel_2Btn");
  // The limits are declared beside each field: fontCountMin may be 0, while fontCountMax starts at
  // 1.
  hr::ComponentRegistry::Register<DialogBox>("DialogBox")
      .Field("TxtContent", &DialogBox::TxtContent)
      .Field("ImgBG", &DialogBox::ImgBG)
      .Field("paddingX", &DialogBox::paddingX, {.min = 0})
      .Field("paddingY", &DialogBox::paddingY, {.min = 0})
      .Field("fontCountMin", &DialogBox::fontCountMin, {.min = 0})
      .Field("fontCountMax", &DialogBox::fontCountMax, {.min = 1});
  hr::ComponentRegistry::Register<DialogText>("DialogText")
      .Field("truck", &DialogText::truck)
      .Field("character", &DialogText::character)
      .Field("billboard", &DialogText::billboard)
      .Field("shop", &DialogText::shop)
      .Field("chicken", &DialogText::chicken);
  ListFields(hr::ComponentRegistry::Register<MyScrollviewController>("MyScrollviewController"));
  ListFields(hr::ComponentRegistry::Register<FocusScrollviewController>("FocusScrollviewController"));
  // The screen groups keep their field lists in their own functions; a new group has to be added
  // to these calls for its templates to find their components.
  RegisterMenuComponents();
  RegisterCheckinComponents();
  RegisterSettleComponents();
  RegisterHudComponents();
  RegisterMapComponents();
  RegisterShopsComponents();
  RegisterFarmComponents();
  RegisterTutorialComponents();
  RegisterGuiderComponents();
}

}  // namespace hayride
