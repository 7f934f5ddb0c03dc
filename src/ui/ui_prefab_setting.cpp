/*
 * Turns the panel catalogue's JSON into a shared, read-only UIPrefabSetting. Load fetches the
 * document and passes it to Read, which fills the models through the ReadValue overloads and then
 * rejects repeated names. Either step reports failure through the result's error and leaves its
 * value unset.
 */
#include "ui/ui_prefab_setting.h"

#include <set>
#include <utility>

namespace hayride {

namespace {

constexpr hr::EnumName<UIFormType> kFormTypes[] = {
    {"Normal", UIFormType::Normal}, {"Fixed", UIFormType::Fixed}, {"PopUp", UIFormType::PopUp}};
constexpr hr::EnumName<UIFormsShowMode> kShowModes[] = {{"Normal", UIFormsShowMode::Normal},
                                                        {"ReverseChange", UIFormsShowMode::ReverseChange},
                                                        {"HideOther", UIFormsShowMode::HideOther}};
constexpr hr::EnumName<UIFormLucenyType> kLucenyTypes[] = {{"Lucency", UIFormLucenyType::Lucency},
                                                           {"MiddleLucency", UIFormLucenyType::MiddleLucency},
                                                           {"LowLucency", UIFormLucenyType::LowLucency},
                                                           {"Pentrate", UIFormLucenyType::Pentrate}};

}  // namespace

// The argument's value is ignored; its type alone picks the overload and so the name table.
hr::EnumNames<UIFormType> EnumNamesOf(UIFormType) { return kFormTypes; }
hr::EnumNames<UIFormsShowMode> EnumNamesOf(UIFormsShowMode) { return kShowModes; }
hr::EnumNames<UIFormLucenyType> EnumNamesOf(UIFormLucenyType) { return kLucenyTypes; }

void ReadValue(hr::JsonReader& r, UIPrefabModel& model) {
  if (!r.ExpectObject()) return;
  if (r.Field("prefabName", model.prefabName) && model.prefabName.empty())
    r.ErrorAt("prefabName", "must not be empty");
  if (r.Field("prefabPath", model.prefabPath)) {
    // The path check comes first and the extension check only after it passes, so a bad path
    // yields one of these two errors, not both. Whether the template exists is not tested here.
    if (auto path = hr::Resources::Path(model.prefabPath); !path)
      r.ErrorAt("prefabPath", path.error);
    else if (!model.prefabPath.ends_with(".json"))
      r.ErrorAt("prefabPath", "must name a .json node template, got \"" + model.prefabPath + "\"");
  }
  r.Field("formType", model.formType);
  r.Field("showMode", model.showMode);
  r.Field("lucenyType", model.lucenyType);
  // Comes after each known key has been asked for, so a misspelt key is reported instead of
  // quietly leaving its field at the default.
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, UIPrefabSetting& setting) {
  if (!r.ExpectObject()) return;
  r.Field("models", setting.models);
  r.RejectUnknown();
}

// Matches the exact name by walking the list. The pointer leads into models, so it is good only
// while this setting lives and the vector is unchanged.
const UIPrefabModel* UIPrefabSetting::Find(std::string_view name) const {
  for (const UIPrefabModel& m : models)
    if (m.prefabName == name) return &m;
  return nullptr;
}

hr::LoadResult<std::shared_ptr<const UIPrefabSetting>> UIPrefabSetting::Read(const hr::Json& doc,
                                                                             const std::string& displayName) {
  hr::LoadResult<std::shared_ptr<const UIPrefabSetting>> out;
  auto setting = std::make_shared<UIPrefabSetting>();
  hr::JsonReader r(doc, displayName);
  r.Read(*setting);
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  // The name is the registry key: a second entry of one name could never be opened.
  std::set<std::string, std::less<>> seen;
  // The error points at the later entry: if models[0] and models[2] share a name, the path reads
  // $.models[2].prefabName.
  for (size_t i = 0; i < setting->models.size(); ++i) {
    const std::string& name = setting->models[i].prefabName;
    if (!seen.insert(name).second) {
      out.error = hr::JsonError{displayName, "$.models[" + std::to_string(i) + "].prefabName",
                                "\"" + name + "\" is listed twice"}
                      .Message();
      return out;
    }
  }
  out.value = std::move(setting);
  return out;
}

hr::LoadResult<std::shared_ptr<const UIPrefabSetting>> UIPrefabSetting::Load(std::string_view rel) {
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) {
    hr::LoadResult<std::shared_ptr<const UIPrefabSetting>> out;
    // The loader's own message is passed on as it is.
    out.error = doc.error;
    return out;
  }
  return Read(*doc.value, hr::Resources::DisplayName(rel));
}

}  // namespace hayride
