// Damaged stores: text that is not JSON or has the wrong shape, 64-bit text that is not a
// decimal number, values of the wrong kind and missing keys. Each loads as the field's default
// with a warning naming the key, the load deletes or rewrites nothing, and the next change
// stores a sound value that loads again without complaint.
#include <functional>

#include "data/persistent_data_mgr.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;
using Check = std::function<void(PersistentDataMgr&)>;

class RecordBadDataTest : public DataStoreTest {
 protected:
  struct Outcome {
    std::string key;
    std::function<void()> damage;
    bool warns;
    Check readsDefault;
    Check mutate;
    std::function<Row()> after;  // the key's row after the change (asked for then: stamps)
    std::function<RowDiff()> loadWrites = [] { return RowDiff{}; };  // what the load puts right itself
  };

  void Run(const Outcome& o) {
    hr::PlayerPrefs::DeleteAll();
    EnsureFirstLaunchRecords();
    GameClock::Advance(60);
    o.damage();
    const Rows before = Store();
    log_.clear();

    PersistentDataMgr mgr;
    EXPECT_NO_THROW(EnsureFirstLaunchRecords(mgr));
    if (o.warns) {
      EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"" + o.key + "\"")) << ::testing::PrintToString(Warnings());
    } else {
      EXPECT_EQ(Warnings(), std::vector<std::string>{});
    }
    EXPECT_EQ(Diff(before, Store()), o.loadWrites());
    o.readsDefault(mgr);

    o.mutate(mgr);
    EXPECT_EQ(Store().at(o.key), o.after());

    log_.clear();
    PersistentDataMgr next;
    EnsureFirstLaunchRecords(next);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
  }
};

// The JSON fields: damage common to all of them, and wrong shapes of each.
TEST_F(RecordBadDataTest, JsonFieldsFallBackToTheirEmptyValue) {
  struct Field {
    std::string key;
    std::vector<std::string> wrongShapes;
    bool missingIsNormal;  // a record that never stored the field
    bool nullIsNormal;
    Check empty;
    Check mutate;
    std::function<Row()> after;
  };
  const Field fields[] = {
      {"UnlockCarSkins",
       {"[3]", R"({"x":"1"})", R"({"3":5})", R"({"3.5":"1"})", R"({"99999999999":"1"})", R"({" 3":"1"})"},
       false,
       false,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserData(false)->CarSkin().empty()); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->UnlockCarSkin(7); },
       [] { return Str(R"({"7":")" + Now() + R"("})"); }},
      {"UnlockCharacterSkins",
       {R"({"4":null})", R"("text")"},
       false,
       false,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserData(false)->CharacterSkin().empty()); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->UnlockCharacterSkin(7); },
       [] { return Str(R"({"7":")" + Now() + R"("})"); }},
      {"SkillsLevel",
       {R"({"0":{"sizeLv":1}})", R"({"0":{"sizeLv":"1","durationLv":1}})",
        R"({"0":{"sizeLv":1.5,"durationLv":1}})", R"({"0":[1,1]})",
        R"({"0":{"sizeLv":4294967296,"durationLv":1}})"},
       false,
       true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserData(false)->SkillsLevel().empty()); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->UnlockSkill(3); },
       [] { return Str(R"({"3":{"sizeLv":1,"durationLv":1}})"); }},
      {"UnlockedCityLevelData",
       {R"({"0":"0"})", R"({"0":true})", "[0]"},
       false,
       false,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserCityData(false)->UnlockedCityLevel().empty()); },
       [](PersistentDataMgr& m) { m.GetUserCityData(false)->UnlockLevel(0, 1); },
       [] { return Str(R"({"0":1})"); }},
      {"CityLevelData",
       {R"({"0":[1]})", R"({"0":-1})", R"({"x":{"0":1}})"},
       true,
       false,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserCityData(false)->CityLevelData().empty()); },
       [](PersistentDataMgr& m) { m.GetUserCityData(false)->SetLevelSorceGrade(0, 0, ScoreGrade::S); },
       [] { return Str(R"({"0":{"0":3}})"); }},
      {"AnimalRecord",
       {R"({"3":{"count":2}})", R"({"3":{"count":"2","lastTimeStamp":"1"}})",
        R"({"3":{"count":2,"lastTimeStamp":5}})", "[]"},
       false,
       true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetFarmData(false)->animalRecord().empty()); },
       [](PersistentDataMgr& m) { m.GetFarmData(false)->RecordAnimal(1, 1); },
       [] { return Str(R"({"1":{"count":1,"lastTimeStamp":")" + Now() + R"("}})"); }},
      {"IllustrationChicken",
       {"{}", "[1.5]", "[[1]]"},
       true,
       false,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetIllustration(false)->Chickens().empty()); },
       [](PersistentDataMgr& m) { m.GetIllustration(false)->RecordChicken(2); },
       [] { return Str("[2]"); }},
      {"StarAchievement",
       {R"({"1":1})", "[true]", R"({"1":"true"})"},
       true,
       false,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetAchievement(false)->StarAchievement().empty()); },
       [](PersistentDataMgr& m) { m.GetAchievement(false)->RecordStarAchievement(1, true); },
       [] { return Str(R"({"1":true})"); }},
  };

  for (const Field& f : fields) {
    struct Damage {
      std::string name;
      std::function<void()> apply;
      bool warns;
    };
    std::vector<Damage> damages = {
        {"not JSON", [&] { hr::PlayerPrefs::SetString(f.key, R"({"1":)"); }, true},
        {"an int", [&] { hr::PlayerPrefs::SetInt(f.key, 3); }, true},
        {"null", [&] { hr::PlayerPrefs::SetString(f.key, "null"); }, !f.nullIsNormal},
        {"missing", [&] { hr::PlayerPrefs::DeleteKey(f.key); }, !f.missingIsNormal},
    };
    for (const std::string& shape : f.wrongShapes)
      damages.push_back({shape, [&f, shape] { hr::PlayerPrefs::SetString(f.key, shape); }, true});

    for (const Damage& d : damages) {
      SCOPED_TRACE(f.key + ": " + d.name);
      Run({f.key, d.apply, d.warns, f.empty, f.mutate, f.after});
    }
  }
}

TEST_F(RecordBadDataTest, ScalarFieldsReadTheirDefault) {
  using P = PlayerPrefsGame;
  const Outcome cases[] = {
      {"NewGold", [] { hr::PlayerPrefs::SetString("NewGold", "12a"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Gold(), 0); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->AddGold(10); }, [] { return Str("10"); }},
      {"NewGold", [] { hr::PlayerPrefs::SetString("NewGold", "1e3"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Gold(), 0); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->AddGold(10); }, [] { return Str("10"); }},
      {"NewGold", [] { hr::PlayerPrefs::SetInt("NewGold", 1500); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Gold(), 0); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->AddGold(10); }, [] { return Str("10"); }},
      {"NewGold", [] { hr::PlayerPrefs::DeleteKey("NewGold"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Gold(), 0); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->AddGold(10); }, [] { return Str("10"); }},
      {"Diamond", [] { hr::PlayerPrefs::SetString("Diamond", "25"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Diamond(), 0); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->AddDiamond(3); }, [] { return Int(3); }},
      {"CarId", [] { hr::PlayerPrefs::SetFloat("CarId", 2.0f); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(P::IsEmpty(m.GetUserData(false)->CarLevelId())); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->SetCarId(4); }, [] { return Int(4); }},
      {"CurCarSkinId", [] { hr::PlayerPrefs::DeleteKey("CurCarSkinId"); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(P::IsEmpty(m.GetUserData(false)->CurCarSkinId())); },
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserData(false)->ApplyCarSkin(3)); },
       [] { return Int(3); }},
      {"UnlockedCityData", [] { hr::PlayerPrefs::SetString("UnlockedCityData", "0"); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(P::IsEmpty(m.GetUserCityData(false)->UnlockedCity())); },
       [](PersistentDataMgr& m) { m.GetUserCityData(false)->UnlockCity(1); }, [] { return Int(1); }},
      {"CurCityIdData", [] { hr::PlayerPrefs::DeleteKey("CurCityIdData"); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(P::IsEmpty(m.GetUserCityData(false)->CurCityId())); },
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserCityData(false)->SwitchCity(0)); },
       [] { return Int(0); }},
      {"Volume", [] { hr::PlayerPrefs::SetString("Volume", "1"); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(P::IsEmpty(m.GetSystem(false)->Volume())); },
       [](PersistentDataMgr& m) { m.GetSystem(false)->SetVolume(0.5f); }, [] { return Float("0.5"); }},
      {"Vibrate", [] { hr::PlayerPrefs::SetString("Vibrate", "0"); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetSystem(false)->Vibrate()); },
       [](PersistentDataMgr& m) { m.GetSystem(false)->EnableVibrate(false); }, [] { return Int(0); }},
      {"Language", [] { hr::PlayerPrefs::DeleteKey("Language"); }, true,
       [](PersistentDataMgr& m) {
         EXPECT_EQ(static_cast<int>(m.GetSystem(false)->Language()), PlayerPrefsGame::DefaultInt);
       },
       [](PersistentDataMgr& m) { m.GetSystem(false)->SetLanguage(GameLanguages::en); },
       [] { return Int(2); }},
      {"TutorialGame_3", [] { hr::PlayerPrefs::SetString("TutorialGame_3", "0"); }, true,
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetTutorialData(false)->Game_3()); },
       [](PersistentDataMgr& m) { m.GetTutorialData(false)->CompleteGame_3(); }, [] { return Int(0); }},
      {"LastCheckIn", [] { hr::PlayerPrefs::SetString("LastCheckIn", "yesterday"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetCheckInData(false)->LastCheckIn, ""); },
       [](PersistentDataMgr& m) { m.GetCheckInData(false)->CheckIn(); }, [] { return Str(Now()); }},
      {"CheckInTimes", [] { hr::PlayerPrefs::SetString("CheckInTimes", "2"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetCheckInData(false)->CheckInTimes, 0); },
       [](PersistentDataMgr& m) { m.GetCheckInData(false)->CheckIn(); }, [] { return Int(1); }},
      // The farm's stamp is the one value a load puts right itself: the offline time starts now.
      {"FarmOfflineTimeStamp", [] { hr::PlayerPrefs::SetString("FarmOfflineTimeStamp", "soon"); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetFarmData(false)->FarmOfflineTimeStamp(), Now()); },
       [](PersistentDataMgr& m) { m.GetFarmData(false)->RecordOfflineTimeStamp(); },
       [] { return Str(Now()); },
       [] {
         return RowDiff{{"FarmOfflineTimeStamp", Str(Now())}};
       }},
      {"FarmOfflineTimeStamp", [] { hr::PlayerPrefs::SetInt("FarmOfflineTimeStamp", 5); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetFarmData(false)->FarmOfflineTimeStamp(), Now()); },
       [](PersistentDataMgr& m) { m.GetFarmData(false)->RecordOfflineTimeStamp(); },
       [] { return Str(Now()); },
       [] {
         return RowDiff{{"FarmOfflineTimeStamp", Str(Now())}};
       }},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.key);
    Run(c);
  }
}

// A damaged first-run flag still means the record exists: it is loaded, never created again
// over the player's values.
TEST_F(RecordBadDataTest, ADamagedFirstRunFlagKeepsTheStoredRecord) {
  struct Case {
    const char* flag;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"isNewUser", [] { hr::PlayerPrefs::SetString("isNewUser", "0"); }},
      {"isNewUser", [] { hr::PlayerPrefs::SetInt("isNewUser", -1); }},
      {"isNewCityData", [] { hr::PlayerPrefs::SetFloat("isNewCityData", 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    hr::PlayerPrefs::DeleteAll();
    PersistentDataMgr first;
    EnsureFirstLaunchRecords(first);
    first.GetUserData(false)->SetGold(777);
    first.GetUserCityData(false)->UnlockCity(1);
    c.damage();
    const Rows before = Store();
    log_.clear();

    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, std::string("\"") + c.flag + "\""));
    EXPECT_EQ(Diff(before, Store()), RowDiff{});
    EXPECT_EQ(mgr.GetUserData(false)->Gold(), 777);
    EXPECT_EQ(mgr.GetUserCityData(false)->UnlockedCity(), 1);
  }
}

}  // namespace
}  // namespace hayride::testing_data
