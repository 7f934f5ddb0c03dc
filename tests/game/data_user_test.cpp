// UserData: the first-run record, the legacy gold move, the character-skin catch-up, and that
// every mutator stores exactly the keys it changed before it returns.
#include <limits>

#include "data/persistent_data_mgr.h"
#include "data/user_data.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;

// Adds a shared starting point for the tests: a record created at a known time, with the clock
// already past it.
class RecordUserTest : public DataStoreTest {
 protected:
  // A created record, the clock then moved on so later time stamps differ from the first.
  UserData Created() {
    UserData user = UserData::GetLocalData();
    // Must be read before the clock moves, so that it equals the stamp stored with the first
    // skins.
    created_ = Now();
    GameClock::Advance(60);
    return user;
  }
  std::string created_;
};

TEST_F(RecordUserTest, FirstLaunchStoresTheNewPlayer) {
  PersistentDataMgr mgr;
  std::shared_ptr<UserData> user = mgr.GetUserData(false);
  // Relies on the clock standing still since the load, so this text equals the stamps just written
  // for both first skins.
  const std::string t = Now();
  // Gold is stored as text and diamonds as an integer, so the expected rows check the stored type
  // as well as the value.
  EXPECT_EQ(Store(), (Rows{
                         {"isNewUser", Int(0)},
                         {"CarId", Int(2)},
                         {"NewGold", Str("1500")},
                         {"Diamond", Int(25)},
                         {"UnlockCarSkins", Str(R"({"3":")" + t + R"("})")},
                         {"CurCarSkinId", Int(3)},
                         {"UnlockCharacterSkins", Str(R"({"4":")" + t + R"("})")},
                         {"CurCharacterSkinId", Int(4)},
                         {"SkillsLevel", Str(R"({"0":{"sizeLv":1,"durationLv":1}})")},
                         {"CurSkillId", Int(0)},
                     }));
  EXPECT_EQ(user->CarLevelId(), 2);
  EXPECT_EQ(user->Gold(), 1500);
  EXPECT_EQ(user->Diamond(), 25);
  EXPECT_EQ(user->GetCurCarSkinId(), 3);
  EXPECT_EQ(user->CurCharacterSkinId(), 4);
  EXPECT_EQ(user->CurSkillId(), 0);
  EXPECT_EQ(mgr.GetUserData(false), user);  // cached and shared

  // The next launch loads the same values and writes nothing.
  const Rows stored = Store();
  Reopen();
  UserData again = UserData::GetLocalData();
  EXPECT_EQ(Store(), stored);
  EXPECT_EQ(again.Gold(), 1500);
  EXPECT_EQ(again.CarSkin(), user->CarSkin());
  EXPECT_EQ(again.CharacterSkin(), user->CharacterSkin());
  EXPECT_EQ(again.SkillsLevel(), user->SkillsLevel());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(RecordUserTest, LegacyFloatGoldMovesToNewGoldOnce) {
  struct Case {
    float legacy;
    int64_t gold;
  };
  // The fraction is cut towards zero, so -7.8 gives -7 and not -8. Floats outside the 64-bit range
  // stop at its ends and NaN becomes 0; a plain cast of these would be undefined behaviour in C++.
  const Case cases[] = {
      {1234.9f, 1234},
      {-7.8f, -7},
      {0.4f, 0},
      {1e30f, std::numeric_limits<int64_t>::max()},
      {-1e30f, std::numeric_limits<int64_t>::min()},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  // With the rest of the record in place, a load has only the gold to move, and the difference
  // below stays at two rows.
  Created();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legacy);
    // Without a NewGold row the balance can only come from the legacy value, and the row must
    // appear in the difference.
    PlayerPrefsGame::DeleteKey(K::NewGold);
    hr::PlayerPrefs::SetFloat("Gold", c.legacy);
    // Taken after the legacy value is written, so its removal by the load shows up as the empty
    // optional.
    const Rows before = Store();
    UserData user = UserData::GetLocalData();
    EXPECT_EQ(user.Gold(), c.gold);
    EXPECT_EQ(Diff(before, Store()),
              (RowDiff{{"NewGold", Str(std::to_string(c.gold))}, {"Gold", std::nullopt}}));
  }

  // The legacy value wins over a NewGold written beside it.
  hr::PlayerPrefs::SetFloat("Gold", 50.5f);
  // NewGold still holds "0" from the NaN case, so 50 can only come from the legacy 50.5.
  EXPECT_EQ(UserData::GetLocalData().Gold(), 50);
  EXPECT_EQ(Store().at("NewGold"), Str("50"));
  // The legacy row went with the previous load, so this one reads the 50 from NewGold.
  EXPECT_EQ(UserData::GetLocalData().Gold(), 50);
}

TEST_F(RecordUserTest, AStoreWithoutCharacterSkinsGainsTheDefaultOne) {
  Created();
  PlayerPrefsGame::DeleteKey(K::CurCharacterSkinId);
  PlayerPrefsGame::DeleteKey(K::UnlockCharacterSkins);
  const Rows before = Store();
  UserData user = UserData::GetLocalData();
  // This is 60 later than the creation stamp, so the expected text proves the default skin is
  // stamped when it is added.
  const std::string t = Now();
  EXPECT_EQ(user.CurCharacterSkinId(), 4);
  EXPECT_TRUE(user.CharacterSkin().Contains(4));
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"UnlockCharacterSkins", Str(R"({"4":")" + t + R"("})")},
                                            {"CurCharacterSkinId", Int(4)}}));

  // Skins already stored are kept when only the applied one is missing.
  hr::PlayerPrefs::SetString("UnlockCharacterSkins", R"({"6":"100"})");
  PlayerPrefsGame::DeleteKey(K::CurCharacterSkinId);
  user = UserData::GetLocalData();
  // Skin 6 keeps its stamp "100" and skin 4 follows it: entries are stored in the order they were
  // added, not by id.
  EXPECT_EQ(Store().at("UnlockCharacterSkins"), Str(R"({"6":"100","4":")" + t + R"("})"));
  EXPECT_EQ(Store().at("CurCharacterSkinId"), Int(4));
  EXPECT_EQ(user.CharacterSkin().size(), 2u);
}

TEST_F(RecordUserTest, CurrencyAndTruckMutatorsSaveTheirKey) {
  UserData user = Created();
  struct Step {
    const char* name;
    std::function<void()> run;
    RowDiff stored;
  };
  // The steps share one record and build on each other, so their order matters: gold goes 10, then
  // 10 - 25 = -15; diamonds 3, then 3 - 5 = -2; the truck 6, then 7. At the top, adding 5 to the
  // maximum less 1 stops at the maximum instead of overflowing.
  const Step steps[] = {
      {"SetGold", [&] { user.SetGold(10); }, {{"NewGold", Str("10")}}},
      {"AddGold below zero", [&] { user.AddGold(-25); }, {{"NewGold", Str("-15")}}},
      {"SetDiamond", [&] { user.SetDiamond(3); }, {{"Diamond", Int(3)}}},
      {"AddDiamond below zero", [&] { user.AddDiamond(-5); }, {{"Diamond", Int(-2)}}},
      {"SetCarId", [&] { user.SetCarId(6); }, {{"CarId", Int(6)}}},
      {"UpgradeCar", [&] { user.UpgradeCar(); }, {{"CarId", Int(7)}}},
      {"SetGold near the top",
       [&] { user.SetGold(std::numeric_limits<int64_t>::max() - 1); },
       {{"NewGold", Str("9223372036854775806")}}},
      {"AddGold stops at the top", [&] { user.AddGold(5); }, {{"NewGold", Str("9223372036854775807")}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const Rows before = Store();
    s.run();
    // Compared right after the step with no save in between, so a mutator that put off its write,
    // or touched another key, fails here.
    EXPECT_EQ(Diff(before, Store()), s.stored);
  }
  // The largest gold is a balance like any other, not a missing one.
  EXPECT_EQ(UserData::GetLocalData().Gold(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(user.Diamond(), -2);
  EXPECT_EQ(user.CarLevelId(), 7);
}

TEST_F(RecordUserTest, SkinsAreUnlockedOnceAndAppliedOnlyWhenOwned) {
  // Trucks and characters follow the same rules under different keys, so member pointers let one
  // loop body check both.
  struct Kind {
    const char* name;
    bool (UserData::*unlock)(int32_t);
    bool (UserData::*apply)(int32_t);
    const char* mapKey;
    const char* currentKey;
    int32_t firstSkin;
  };
  const Kind kinds[] = {
      {"truck", &UserData::UnlockCarSkin, &UserData::ApplyCarSkin, "UnlockCarSkins", "CurCarSkinId", 3},
      {"character", &UserData::UnlockCharacterSkin, &UserData::ApplyCharacterSkin, "UnlockCharacterSkins",
       "CurCharacterSkinId", 4},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // Both kinds start from a new record, so the second is not affected by skins the first one
    // unlocked.
    hr::PlayerPrefs::DeleteAll();
    UserData user = Created();
    // Created has moved the clock on, so this stamp for skin 5 differs from the one the first skin
    // carries.
    const std::string t1 = Now();
    // Left without its closing brace so the next entry can be appended. For trucks it starts as
    // {"3": with the creation stamp, and skin 5 then follows after a comma.
    const std::string first = "{\"" + std::to_string(k.firstSkin) + "\":\"" + created_ + "\"";

    Rows before = Store();
    EXPECT_TRUE((user.*k.unlock)(5));
    EXPECT_EQ(Diff(before, Store()), (RowDiff{{k.mapKey, Str(first + ",\"5\":\"" + t1 + "\"}")}}));

    // If the second unlock stamped skin 5 again, the later time would change the stored text.
    GameClock::Advance(60);
    before = Store();
    EXPECT_TRUE((user.*k.unlock)(5));  // already unlocked: keeps its first time, saves nothing
    // Skin 9 was not unlocked, so applying it is refused and the current skin stays as it was.
    EXPECT_FALSE((user.*k.apply)(9));
    EXPECT_EQ(Diff(before, Store()), RowDiff{});

    EXPECT_TRUE((user.*k.apply)(5));
    EXPECT_EQ(Diff(before, Store()), (RowDiff{{k.currentKey, Int(5)}}));
  }
}

TEST_F(RecordUserTest, WeaponsAreOwnedEquippedAndUpgraded) {
  UserData user = Created();
  struct Step {
    const char* name;
    std::function<void()> run;
    const char* skills;           // the stored SkillsLevel afterwards; null: unchanged
    std::optional<int> curSkill;  // the stored CurSkillId when it changes
  };
  // Each step starts from what the one before it left, so adding or moving one changes the
  // expected text of those after it. Weapon 1, for example, goes from (1, 1) to (2, 1), then (2,
  // 2), and back to (1, 1) on the reset.
  const Step steps[] = {
      {"UnlockSkill equips when nothing better is equipped", [&] { user.UnlockSkill(1); },
       R"({"0":{"sizeLv":1,"durationLv":1},"1":{"sizeLv":1,"durationLv":1}})", 1},
      {"UnlockSkill keeps the equipped weapon",
       [&] { user.UnlockSkill(2); },
       R"({"0":{"sizeLv":1,"durationLv":1},"1":{"sizeLv":1,"durationLv":1},"2":{"sizeLv":1,"durationLv":1}})",
       {}},
      {"UnlockSkill of an owned weapon", [&] { user.UnlockSkill(2); }, nullptr, {}},
      {"UpgradeSkillSize",
       [&] { user.UpgradeSkillSize(1); },
       R"({"0":{"sizeLv":1,"durationLv":1},"1":{"sizeLv":2,"durationLv":1},"2":{"sizeLv":1,"durationLv":1}})",
       {}},
      {"UpgradeSkillDuration",
       [&] { user.UpgradeSkillDuration(1); },
       R"({"0":{"sizeLv":1,"durationLv":1},"1":{"sizeLv":2,"durationLv":2},"2":{"sizeLv":1,"durationLv":1}})",
       {}},
      {"UpgradeSkillSize of a weapon not owned adds it at (1, 1)",
       [&] { user.UpgradeSkillSize(7); },
       R"({"0":{"sizeLv":1,"durationLv":1},"1":{"sizeLv":2,"durationLv":2},"2":{"sizeLv":1,"durationLv":1},"7":{"sizeLv":1,"durationLv":1}})",
       {}},
      {"ResetSKill keeps the weapon's place",
       [&] { user.ResetSKill(1); },
       R"({"0":{"sizeLv":1,"durationLv":1},"1":{"sizeLv":1,"durationLv":1},"2":{"sizeLv":1,"durationLv":1},"7":{"sizeLv":1,"durationLv":1}})",
       {}},
      {"ApplySkill of a weapon not owned", [&] { EXPECT_FALSE(user.ApplySkill(42)); }, nullptr, {}},
      {"ApplySkill", [&] { EXPECT_TRUE(user.ApplySkill(2)); }, nullptr, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const Rows before = Store();
    s.run();
    // Stays empty when a step names neither value, so unlocking an owned weapon or applying weapon
    // 42 must leave the store unchanged.
    RowDiff expected;
    if (s.skills) expected["SkillsLevel"] = Str(s.skills);
    // The optional keeps "no change" apart from a change to weapon 0, which is a valid id.
    if (s.curSkill) expected["CurSkillId"] = Int(*s.curSkill);
    EXPECT_EQ(Diff(before, Store()), expected);
  }

  // Reloading gives the same record, and saving it again writes the same text.
  UserData loaded = UserData::GetLocalData();
  EXPECT_EQ(loaded.SkillsLevel(), user.SkillsLevel());
  EXPECT_EQ(loaded.CurSkillId(), 2);
  const Rows before = Store();
  loaded.ResetSKill(1);
  // Weapon 1 is already at (1, 1), so the reset changes no level. An empty difference then shows
  // that loading kept the weapons in their stored order 0, 1, 2, 7.
  EXPECT_EQ(Diff(before, Store()), RowDiff{});
}

}  // namespace
}  // namespace hayride::testing_data
