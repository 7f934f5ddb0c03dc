// IllustrationPanel: the collection book. For each city, every farm animal kind at its three
// growth stages, two kinds to a page; a stage not collected yet is the same picture tinted
// black with a lock, a collected one is in colour with its score bonus. The tip under the
// pages says what finishing the city's book does.
//
//   "BtnBack"              close
//   "BtnNext" / "BtnLast"  next / previous page (hidden on the last / first page)
//   a horizontal swipe     leftwards the next page, rightwards the previous one
//   "BtnCity_N"            show the book of the N-th city (N from 1, settings order)
//
// Pages count from 1. A page with one kind left hides its second group.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

struct IllusGroupItemData {
  hr::SpritePtr image;
  std::string content;  // the stage's score bonus, or empty
  bool unlock = false;
};

struct IllusGroupData {
  int GroupId = 0;  // the animal kind
  std::string groupName;
  std::vector<IllusGroupItemData> items;
};

class IllustrationPanel : public BasePanel, public hr::DragHandler {
 public:
  static constexpr const char* panelName = "IllustrationPanel";
  static constexpr int kGroupsPerPage = 2;
  static constexpr int kItemsPerGroup = 3;
  // A swipe turns the page when its last step moved further than this (canvas units).
  static constexpr float kSwipeStep = 2;
  static constexpr hr::Color kLockedTint{0, 0, 0, 1};

  std::vector<IllusGroupData> groups;
  std::vector<int> cityIds;
  int curIdIndex = 0;
  int page = 1;
  int TotalPage = 1;

  void InitPanel() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;

  void SwitchCity(int cityId);
  void ShowPage(int p);
  void NextPage();
  void LastPage();
  void CityOnClick(int index);
  void BtnBackOnClick();

  void OnBeginDrag(hr::PointerEventData& e) override;
  void OnDrag(hr::PointerEventData& e) override;
  void OnEndDrag(hr::PointerEventData& e) override;

  int ShownCity() const { return shownCity_; }

 private:
  struct ItemWidgets {
    hr::Ref<hr::Image> image;
    hr::Ref<hr::Node> lock;
    hr::Ref<hr::Text> score;
  };
  struct GroupWidgets {
    hr::Ref<hr::Node> root;
    hr::Ref<hr::Text> name;
    ItemWidgets items[kItemsPerGroup];
  };
  void FillGroup(GroupWidgets& w, const IllusGroupData& g);
  void RefreshTip();
  void MarkCityButtons();

  hr::Ref<hr::Button> BtnNext, BtnLast;
  GroupWidgets groupWidgets_[kGroupsPerPage];
  hr::Ref<hr::Text> TxtCityName, TxtUnlockTip, TxtPage;
  std::vector<hr::Ref<hr::Button>> BtnCitys;
  int shownCity_ = 0;
  float lastDragX_ = 0;
};

}  // namespace hayride
