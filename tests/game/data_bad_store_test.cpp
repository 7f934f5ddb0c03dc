// Damaged stores: text that is not JSON, nests too deep or has the wrong shape, single bad
// entries of a collection, 64-bit text that is not a decimal number, values of the wrong kind,
// missing keys and missing first-run flags. Each loads as much as can be read with a warning
// naming the key, the load deletes or rewrites nothing of the player's (what it could not read is
// copied to the rescue table), and the next change stores a sound value that loads again without
// complaint.
#include <functional>

#include "data/persistent_data_mgr.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;
using Check = std::function<void(PersistentDataMgr&)>;

// The tests share one pattern: store sound records, damage a row, load with a new manager, compare
// the store before and after, then change the record and load once more. A new manager is used for
// each load so that values come from the store and not from an earlier manager's memory.
class RecordBadDataTest : public DataStoreTest {
 protected:
  // True when the rescue table holds `value` of `key`, with a reason starting with `reason`.
  static bool Rescued(const std::string& key, const std::string& value, const std::string& reason = "") {
    for (const hr::PlayerPrefs::RescuedValue& r : hr::PlayerPrefs::Rescued())
      if (r.key == key && r.value == value && r.reason.starts_with(reason)) return true;
    return false;
  }

  // One damaged row and what must follow from it, with the members in the order Run uses them.
  // When `warns` is false, the load must log no warning at all. `after` and `loadWrites` are
  // functions because the rows they build may hold the current time, which Run moves forward
  // before it loads.
  struct Outcome {
    std::string key;
    std::function<void()> damage;
    bool warns;
    Check readsDefault;
    Check mutate;
    std::function<Row()> after;  // the key's row after the change (asked for then: stamps)
    std::function<RowDiff()> loadWrites = [] { return RowDiff{}; };  // what the load puts right itself
  };

  // Takes one case through damage, load, change and second load. The steps depend on their order:
  // the snapshot comes after the damage and before the load, and the store is compared before the
  // change.
  void Run(const Outcome& o) {
    hr::PlayerPrefs::DeleteAll();
    EnsureFirstLaunchRecords();
    // Moving the clock makes stamps written from here on differ from those of the first launch, so
    // a record that the load stamps again shows up in the comparison.
    GameClock::Advance(60);
    o.damage();
    // Taken after the damage, so the difference below holds only what the load itself wrote.
    const Rows before = Store();
    log_.clear();

    PersistentDataMgr mgr;
    // The load must survive all the damage without an exception, the deeply nested text included.
    EXPECT_NO_THROW(EnsureFirstLaunchRecords(mgr));
    if (o.warns) {
      // The quotes belong to the search text: without them a warning about "UnlockedCityLevelData"
      // would also count for "CityLevelData".
      EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"" + o.key + "\"")) << ::testing::PrintToString(Warnings());
    } else {
      EXPECT_EQ(Warnings(), std::vector<std::string>{});
    }
    // For most cases the expected difference is empty: falling back to a default in memory must
    // not write that default over the player's row.
    EXPECT_EQ(Diff(before, Store()), o.loadWrites());
    o.readsDefault(mgr);

    o.mutate(mgr);
    // `at` throws when the key is absent, so a change that fails to save the row cannot pass.
    // `after` is called only now, to build its stamp from the same clock reading as the change.
    EXPECT_EQ(Store().at(o.key), o.after());

    log_.clear();
    // A second load from the store proves that the saved value is sound; no key may cause a
    // warning now, not just the damaged one.
    PersistentDataMgr next;
    EnsureFirstLaunchRecords(next);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
  }
};

// The JSON fields: damage common to all of them, and wrong shapes of each.
TEST_F(RecordBadDataTest, JsonFieldsFallBackToTheirEmptyValue) {
  // `wrongShapes` holds texts that are valid JSON but contain no entry the field can use, so
  // `empty` expects an empty collection. The two flags mark states that load without a warning: a
  // missing row for the city grades, the illustrations and the stars, and the text "null" for the
  // skill levels and the animals.
  struct Field {
    std::string key;
    std::vector<std::string> wrongShapes;
    bool missingIsNormal;  // a record that never stored the field
    bool nullIsNormal;
    Check empty;
    Check mutate;
    std::function<Row()> after;
  };
  // Some shapes test the limits of numbers: the key 99999999999 does not fit 32 bits, "3.5" and "
  // 3" are not plain integers, and 4294967296 is 2^32, which a careless cast to 32 bits would turn
  // into 0. As nothing was loaded, `after` expects the new entry alone, such as {"0":1} after
  // unlocking level 1 of city 0.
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
      std::string kept;  // the value the rescue table must hold afterwards; empty: nothing to keep
    };
    // Text the parser would have to descend a hundred thousand levels into.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // These five apply to each field. The int row is rescued as the text "3", while "null" and a
    // missing row leave nothing worth keeping. The lambdas refer to `f` and `deep`, so they have
    // to run within this pass of the loop.
    std::vector<Damage> damages = {
        {"not JSON", [&] { hr::PlayerPrefs::SetString(f.key, R"({"1":)"); }, true, R"({"1":)"},
        {"nested 100,000 deep", [&] { hr::PlayerPrefs::SetString(f.key, deep); }, true, deep},
        {"an int", [&] { hr::PlayerPrefs::SetInt(f.key, 3); }, true, "3"},
        {"null", [&] { hr::PlayerPrefs::SetString(f.key, "null"); }, !f.nullIsNormal, ""},
        {"missing", [&] { hr::PlayerPrefs::DeleteKey(f.key); }, !f.missingIsNormal, ""},
    };
    // The text of a wrong shape serves three times: as the name in the trace, as the stored value
    // and as the value the rescue table must hold.
    for (const std::string& shape : f.wrongShapes)
      damages.push_back({shape, [&f, shape] { hr::PlayerPrefs::SetString(f.key, shape); }, true, shape});

    for (const Damage& d : damages) {
      SCOPED_TRACE(f.key + ": " + d.name);
      // `loadWrites` is left at its default, so for these fields the load may not change a single
      // row.
      Run({f.key, d.apply, d.warns, f.empty, f.mutate, f.after});
      // Checked after Run, when the change has already replaced the row, so the rescue table must
      // have kept its own copy.
      if (!d.kept.empty()) {
        EXPECT_TRUE(Rescued(f.key, d.kept)) << "the unreadable text is kept";
      }
    }
  }
}

// One bad entry costs that entry only: the others load, and the next save keeps them. The text as
// it was found stays in the rescue table after that save.
TEST_F(RecordBadDataTest, ABadEntryIsLeftOutAndTheGoodOnesLoad) {
  // `loaded` checks what survives in memory, `mutate` makes a change that causes a save, and
  // `saved` gives the full text expected then. `saved` is called after the change, so that a stamp
  // in it matches.
  struct Case {
    std::string key;
    std::string stored;
    std::string badEntry;  // how the warning names the entry left out
    Check loaded;
    Check mutate;
    std::function<std::string()> saved;
  };
  // In the first case animal 2 has no stamp and is dropped, while 1 and 3 load. Adding one animal
  // of kind 1 raises its count from 3 to 4 and leaves its stamp at "100", and the save writes 1
  // and 3 without 2.
  const Case cases[] = {
      {"AnimalRecord",
       R"({"1":{"count":3,"lastTimeStamp":"100"},"2":{"count":5},"3":{"count":1,"lastTimeStamp":"200"}})",
       R"(member "2": member "lastTimeStamp" is missing)",
       [](PersistentDataMgr& m) {
         const IntMap<RecordData>& a = m.GetFarmData(false)->animalRecord();
         // The size is asserted first: it shows that the bad entry is gone, and it stops the test
         // before a missing entry is dereferenced.
         ASSERT_EQ(a.size(), 2u);
         EXPECT_EQ(*a.Find(1), RecordData(3, "100"));
         EXPECT_EQ(*a.Find(3), RecordData(1, "200"));
       },
       [](PersistentDataMgr& m) { m.GetFarmData(false)->RecordAnimal(1, 1); },
       [] { return std::string(R"({"1":{"count":4,"lastTimeStamp":"100"},"3":{"count":1,"lastTimeStamp":"200"}})"); }},
      {"UnlockCarSkins", R"({"3":"100","x":"1","5":7})", R"(member name "x")",
       [](PersistentDataMgr& m) {
         const IntMap<std::string>& skins = m.GetUserData(false)->CarSkin();
         // Two entries are bad here, the name "x" and the number under "5". The warning is checked
         // for the first one only, and the size shows that both were left out.
         ASSERT_EQ(skins.size(), 1u);
         EXPECT_EQ(*skins.Find(3), "100");
       },
       [](PersistentDataMgr& m) { m.GetUserData(false)->UnlockCarSkin(7); },
       [] { return R"({"3":"100","7":")" + Now() + R"("})"; }},
      {"UnlockCharacterSkins", R"({"4":"100","6":null})", R"(member "6")",
       [](PersistentDataMgr& m) { EXPECT_TRUE(m.GetUserData(false)->CharacterSkin().Contains(4)); },
       [](PersistentDataMgr& m) { m.GetUserData(false)->UnlockCharacterSkin(8); },
       [] { return R"({"4":"100","8":")" + Now() + R"("})"; }},
      {"SkillsLevel", R"({"0":{"sizeLv":2,"durationLv":3},"1":{"sizeLv":1}})", R"(member "1")",
       [](PersistentDataMgr& m) {
         const IntMap<SkillLvData>& s = m.GetUserData(false)->SkillsLevel();
         // Skill 1 lacks its duration level, so the whole entry goes instead of being filled up
         // with a default. The upgrade then raises the size level of skill 0 from 2 to 3 and
         // leaves its duration level alone.
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s.Find(0)->sizeLv, 2);
         EXPECT_EQ(s.Find(0)->durationLv, 3);
       },
       [](PersistentDataMgr& m) { m.GetUserData(false)->UpgradeSkillSize(0); },
       [] { return std::string(R"({"0":{"sizeLv":3,"durationLv":3}})"); }},
      {"UnlockedCityLevelData", R"({"0":4,"1":"2"})", R"(member "1")",
       [](PersistentDataMgr& m) { EXPECT_EQ(*m.GetUserCityData(false)->UnlockedCityLevel().Find(0), 4); },
       [](PersistentDataMgr& m) { m.GetUserCityData(false)->UnlockLevel(0, 5); },
       [] { return std::string(R"({"0":5})"); }},
      {"CityLevelData", R"({"0":{"0":2,"1":7},"1":[1]})", R"(member "0", member "1": grade 7)",
       [](PersistentDataMgr& m) {
         const IntMap<IntMap<ScoreGrade>>& g = m.GetUserCityData(false)->CityLevelData();
         // Entries are dropped at the level where they are bad. City 0 loses only level 1, whose
         // grade 7 does not exist, and keeps level 0 with grade 2, which is A. City 1 holds an
         // array in place of a map and is lost as a whole.
         ASSERT_EQ(g.size(), 1u);
         EXPECT_EQ(g.Find(0)->size(), 1u);
         EXPECT_EQ(*g.Find(0)->Find(0), ScoreGrade::A);
       },
       [](PersistentDataMgr& m) { m.GetUserCityData(false)->SetLevelSorceGrade(0, 2, ScoreGrade::S); },
       [] { return std::string(R"({"0":{"0":2,"2":3}})"); }},
      {"IllustrationChicken", R"([1,"x",3])", "entry 1",
       [](PersistentDataMgr& m) {
         // The good entries keep their order, and a new one goes to the end, so recording 2 saves
         // [1,3,2] and not a sorted list.
         EXPECT_EQ(m.GetIllustration(false)->Chickens(), (std::vector<int32_t>{1, 3}));
       },
       [](PersistentDataMgr& m) { m.GetIllustration(false)->RecordChicken(2); },
       [] { return std::string("[1,3,2]"); }},
      {"StarAchievement", R"({"1":true,"2":"yes"})", R"(member "2")",
       [](PersistentDataMgr& m) {
         // A stored false is an entry of its own: recording star 3 as false must add "3":false to
         // the saved text.
         const IntMap<bool>& stars = m.GetAchievement(false)->StarAchievement();
         ASSERT_EQ(stars.size(), 1u);
         EXPECT_TRUE(*stars.Find(1));
       },
       [](PersistentDataMgr& m) { m.GetAchievement(false)->RecordStarAchievement(3, false); },
       [] { return std::string(R"({"1":true,"3":false})"); }},
  };
  // These cases have their own loop instead of Run because they also check the exact entry named
  // in the warning and the reason given in the rescue table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    hr::PlayerPrefs::DeleteAll();
    EnsureFirstLaunchRecords();
    hr::PlayerPrefs::SetString(c.key, c.stored);
    const Rows before = Store();
    log_.clear();

    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
    // The key, the colon and the entry are matched as one text, so the warning must name the right
    // entry of the right key.
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"" + c.key + "\": " + c.badEntry))
        << ::testing::PrintToString(Warnings());
    // The bad entry stays in the stored row after the load; it disappears only with the next save.
    EXPECT_EQ(Diff(before, Store()), RowDiff{});
    c.loaded(mgr);

    c.mutate(mgr);
    EXPECT_EQ(Store().at(c.key), Str(c.saved()));
    // The whole text as found is rescued, good entries included, and the reason marks it as a
    // value that was read in part.
    EXPECT_TRUE(Rescued(c.key, c.stored, "entries left out"));

    log_.clear();
    PersistentDataMgr next;
    EnsureFirstLaunchRecords(next);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
  }
}

TEST_F(RecordBadDataTest, ScalarFieldsReadTheirDefault) {
  using P = PlayerPrefsGame;
  // Values of the wrong kind are not converted, even where that looks easy: the text "25" does not
  // become 25 diamonds, the float 2.0 is not car 2, and the int 1500 is not a gold balance. "1e3"
  // is refused too, because gold has to be a plain decimal number. The change then starts from the
  // default, so adding 10 gold stores "10".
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
         // The default is compared as an int because it is the general value for an empty int row,
         // not one chosen from the languages.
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
         // The load replaces the unreadable stamp with the current time, and this must be the only
         // row it writes. The clock stands still between load and change, so `after` expects the
         // same stamp.
         return RowDiff{{"FarmOfflineTimeStamp", Str(Now())}};
       }},
      {"FarmOfflineTimeStamp", [] { hr::PlayerPrefs::SetInt("FarmOfflineTimeStamp", 5); }, true,
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetFarmData(false)->FarmOfflineTimeStamp(), Now()); },
       [](PersistentDataMgr& m) { m.GetFarmData(false)->RecordOfflineTimeStamp(); },
       [] { return Str(Now()); },
       [] {
         // The row also changes its kind here, from an int to the text that stamps are stored as.
         return RowDiff{{"FarmOfflineTimeStamp", Str(Now())}};
       }},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.key);
    Run(c);
  }
  // What could not be read was kept before the change replaced it.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"NewGold", "12a"}, {"NewGold", "1e3"}, {"NewGold", "1500"}, {"Diamond", "25"},
           {"LastCheckIn", "yesterday"}, {"FarmOfflineTimeStamp", "soon"}, {"Volume", "1"}}) {
    // These checks run after all the cases, and each case began by deleting the stored values, so
    // the rescue table has to outlive DeleteAll. Numbers are kept as text: the int 1500 is found
    // as "1500".
    EXPECT_TRUE(Rescued(key, value)) << key << " " << value;
  }
}

// A first-run flag whose row is lost while the record's values are stored is a lost row, not a
// new player: the values load, a warning names the flag, and the flag is written back.
TEST_F(RecordBadDataTest, AMissingFirstRunFlagBesideStoredValuesLoadsThem) {
  // `change` gives the record a value that `kept` can recognise later, so a record created anew in
  // its place would be noticed.
  struct Case {
    const char* flag;
    Check change;
    Check kept;
  };
  // One case for each first-run flag used here; they are separate because each record has its own
  // flag and may lose it alone.
  const Case cases[] = {
      {"isNewUser", [](PersistentDataMgr& m) { m.GetUserData(false)->SetGold(12345); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Gold(), 12345); }},
      {"isNewSystem", [](PersistentDataMgr& m) { m.GetSystem(false)->SetVolume(0.25f); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetSystem(false)->Volume(), 0.25f); }},
      {"isNewFarm", [](PersistentDataMgr& m) { m.GetFarmData(false)->RecordAnimal(2, 7); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetFarmData(false)->animalRecord().Find(2)->count, 7); }},
      {"isNewTutorial",
       [](PersistentDataMgr& m) {
         m.GetTutorialData(false)->CompleteMain_2();
         m.GetTutorialData(false)->AddPlayTimers();
       },
       [](PersistentDataMgr& m) {
         EXPECT_FALSE(m.GetTutorialData(false)->Main_2());
         EXPECT_EQ(m.GetTutorialData(false)->PlayTimes(), 1);
       }},
      {"isNewCheckIn", [](PersistentDataMgr& m) { m.GetCheckInData(false)->CheckIn(); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetCheckInData(false)->CheckInTimes, 1); }},
      {"isNewCityData", [](PersistentDataMgr& m) { m.GetUserCityData(false)->UnlockCity(1); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserCityData(false)->UnlockedCity(), 1); }},
      {"isNewIllustration", [](PersistentDataMgr& m) { m.GetIllustration(false)->RecordChicken(5); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetIllustration(false)->Chickens(), std::vector<int32_t>{5}); }},
      {"isNewAchievement", [](PersistentDataMgr& m) { m.GetAchievement(false)->RecordStarAchievement(1, true); },
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetAchievement(false)->StarAchievement().size(), 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    hr::PlayerPrefs::DeleteAll();
    {
      // The first manager lives only in this block, so it is gone before the flag is deleted and
      // the second manager can get the values only from the store.
      PersistentDataMgr first;
      EnsureFirstLaunchRecords(first);
      c.change(first);
    }
    // Only the flag goes; the record's other rows stay, and they are what tells a lost flag from a
    // new player.
    hr::PlayerPrefs::DeleteKey(c.flag);
    const Rows before = Store();
    log_.clear();

    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, std::string("flag \"") + c.flag + "\" is missing"))
        << ::testing::PrintToString(Warnings());
    // The flag comes back as 0, the value for a record that exists, and no other row may change.
    // Creating the record again would show up here as further rows.
    EXPECT_EQ(Diff(before, Store()), (RowDiff{{c.flag, Int(0)}}));
    c.kept(mgr);
  }
}

// A damaged first-run flag still means the record exists: it is loaded, never created again
// over the player's values.
TEST_F(RecordBadDataTest, ADamagedFirstRunFlagKeepsTheStoredRecord) {
  struct Case {
    const char* flag;
    std::function<void()> damage;
  };
  // The damage covers a wrong kind, once as text and once as a float, and an int that is neither 0
  // nor 1.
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
    // Both records are changed in each case, whichever flag is damaged, so the test also shows
    // that the record with the sound flag is left alone.
    first.GetUserData(false)->SetGold(777);
    first.GetUserCityData(false)->UnlockCity(1);
    c.damage();
    const Rows before = Store();
    log_.clear();

    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, std::string("\"") + c.flag + "\""));
    // Unlike a missing flag, a damaged one is not written back: the load warns about it and leaves
    // the store as it was.
    EXPECT_EQ(Diff(before, Store()), RowDiff{});
    EXPECT_EQ(mgr.GetUserData(false)->Gold(), 777);
    EXPECT_EQ(mgr.GetUserCityData(false)->UnlockedCity(), 1);
  }
}

}  // namespace
}  // namespace hayride::testing_data
