// PlayerPrefsGame: key texts and the test data set, value encodings, sentinels and IsEmpty, reads
// of damaged values, and the clear operations' blocks — checked against the SQLite table.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;

class PrefsGameTest : public DataStoreTest {
 protected:
  // The singleton outlives each test, but the preferences file behind it is opened afresh by the
  // set-up.
  PlayerPrefsGame& prefs = PlayerPrefsGame::instance();
};

// The test flag of the root object selects the key text, for saving, reading and deleting alike.
TEST_F(PrefsGameTest, TestFlagWritesTheSuffixedTextAndLeavesProductionAlone) {
  // No root object exists yet, and without one the plain production key is used.
  prefs.SaveData(K::CarId, 7);
  GameMain* root = MakeRoot(true);
  const Rows woken = Store();  // waking the root stores the test set's system record
  prefs.SaveData(K::CarId, 3);
  // Compared with the snapshot taken after waking, the save adds one suffixed row and no more.
  EXPECT_EQ(Diff(woken, Store()), (RowDiff{{"CarId_Test", Int(3)}}));
  EXPECT_EQ(woken.at("CarId"), Int(7));
  EXPECT_EQ(prefs.GetDataInt(K::CarId, 0), 3);

  // The flag is read on every call: turning it off reads production again at once.
  root->isTest = false;
  EXPECT_EQ(prefs.GetDataInt(K::CarId, 0), 7);
  EXPECT_EQ(PlayerPrefsGame::KeyText(K::CarId), "CarId");
  root->isTest = true;
  EXPECT_EQ(PlayerPrefsGame::KeyText(K::CarId), "CarId_Test");

  // Deleting follows the flag as well: CarId_Test goes, and the production value 7 stays, which
  // brings the table back to the earlier snapshot.
  PlayerPrefsGame::DeleteKey(K::CarId);
  EXPECT_EQ(Store(), woken);
}

// Two keys with one name would overwrite each other's rows, so the names must be unique. The
// numbers matter too, since the clear operations work on blocks of one hundred.
TEST_F(PrefsGameTest, EveryKeyHasItsOwnNameAndEachBlockStartsWithAFirstRunFlag) {
  std::set<std::string_view> names;
  for (K key : AllPersistenceKeys()) {
    std::string_view name = PersistenceKeyName(key);
    EXPECT_FALSE(name.empty()) << static_cast<int>(key);
    // insert returns false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(name).second) << name;
    // The multiples of 100 open the blocks.
    if (static_cast<int>(key) % 100 == 0) {
      EXPECT_TRUE(name.starts_with("isNew")) << name;
    }
  }
  // A number that is no key gives an empty name.
  EXPECT_EQ(PersistenceKeyName(static_cast<K>(4242)), "");
}

// Bools and ints share the int kind, and a 64-bit value is stored as decimal text. The extremes of
// int64_t show that no digit or sign is lost.
TEST_F(PrefsGameTest, ValuesAreStoredWithTheirEncodings) {
  struct Case {
    std::function<void()> save;
    K key;
    Row row;
  };
  const Case cases[] = {
      {[&] { prefs.SaveData(K::Vibrate, true); }, K::Vibrate, Int(1)},
      {[&] { prefs.SaveData(K::Vibrate, false); }, K::Vibrate, Int(0)},
      {[&] { prefs.SaveData(K::Diamond, -12); }, K::Diamond, Int(-12)},
      {[&] { prefs.SaveData(K::Volume, 0.5f); }, K::Volume, Float("0.5")},
      {[&] { prefs.SaveData(K::LastCheckIn, std::string("1714737600")); }, K::LastCheckIn, Str("1714737600")},
      {[&] { prefs.SaveData(K::LastCheckIn, ""); }, K::LastCheckIn, Str("")},
      {[&] { prefs.SaveData(K::NewGold, int64_t{-5}); }, K::NewGold, Str("-5")},
      {[&] { prefs.SaveData(K::NewGold, std::numeric_limits<int64_t>::max()); }, K::NewGold,
       Str("9223372036854775807")},
      {[&] { prefs.SaveData(K::NewGold, std::numeric_limits<int64_t>::min()); }, K::NewGold,
       Str("-9223372036854775808")},
  };
  for (const Case& c : cases) {
    c.save();
    // The whole table is compared, so this relies on the delete below to leave an empty store for
    // the next case.
    EXPECT_EQ(Store(), (Rows{{PlayerPrefsGame::KeyText(c.key), c.row}}));
    PlayerPrefsGame::DeleteKey(c.key);
  }
}

// SaveData accepts these types at compile time but stores nothing for them, so a caller gets no
// build error for a wrong type.
TEST_F(PrefsGameTest, AnyOtherValueChangesNothing) {
  struct Record {
    int a = 1;
  };
  // A value is stored first so that a write of 0.75 over it would show.
  prefs.SaveData(K::Volume, 0.25f);
  const Rows before = Store();
  // Without the f suffix the literal is a double, which is not converted to float.
  prefs.SaveData(K::Volume, 0.75);  // a double
  prefs.SaveData(K::Diamond, Record{});
  prefs.SaveData(K::CarId, std::vector<int>{1, 2});
  EXPECT_EQ(Store(), before);
}

// Absent and -1 both count as empty, yet ToBoolen still gives true for them here, so a caller who
// needs to tell them from a stored true has to ask IsEmpty. Of the other values, 0 is false, and 7
// is as true as 1.
TEST_F(PrefsGameTest, FlagsReadAsThreeStateValues) {
  struct Case {
    std::optional<int> stored;
    bool empty;
    bool value;
  };
  const Case cases[] = {
      {std::nullopt, true, true}, {0, false, false}, {1, false, true}, {7, false, true}, {-1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    // Removes the row of the previous case, which the absent case depends on.
    PlayerPrefsGame::DeleteKey(K::Vibrate);
    if (c.stored) hr::PlayerPrefs::SetInt("Vibrate", *c.stored);
    // The default of true does not make an absent flag count as stored: IsEmpty still reports it.
    IntBoolen b = prefs.GetDataBoolen(K::Vibrate, true);
    EXPECT_EQ(b.IsEmpty(), c.empty);
    EXPECT_EQ(PlayerPrefsGame::IsEmpty(b), c.empty);
    EXPECT_EQ(b.ToBoolen(), c.value);
  }
  EXPECT_TRUE(IntBoolen::Empty().IsEmpty());
  EXPECT_EQ(IntBoolen::Empty().intValue, -1);
}

// The complete text must be a decimal number with at most a leading minus. Spaces, a plus sign,
// separators, fractions and hex all give the default with a warning.
TEST_F(PrefsGameTest, LongTextReadsOnlyWholeDecimalNumbers) {
  struct Case {
    std::optional<std::string> stored;
    int64_t expected;
    bool warns;
  };
  // None of the stored texts spells 77, so a result of 77 always means that the default was used.
  const int64_t d = 77;
  // An absent key and the string sentinel both mean no value and stay silent. The number one above
  // the int64_t maximum is refused, not wrapped or cut to the maximum.
  const Case cases[] = {
      {std::nullopt, d, false},
      {"DefaultStrValue", d, false},
      {"-5", -5, false},
      {"0", 0, false},
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), false},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), false},
      {"9223372036854775808", d, true},
      {"", d, true},
      {"12a", d, true},
      {" 5", d, true},
      {"+5", d, true},
      {"-", d, true},
      {"1,000", d, true},
      {"5.0", d, true},
      {"0x10", d, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("absent"));
    log_.clear();
    PlayerPrefsGame::DeleteKey(K::NewGold);
    if (c.stored) hr::PlayerPrefs::SetString("NewGold", *c.stored);
    EXPECT_EQ(prefs.GetDataLong(K::NewGold, d), c.expected);
    EXPECT_EQ(Logged(hr::LogLevel::Warning, "\"NewGold\""), c.warns);
    if (c.stored) {
      // The damaged text stays in the store after the failed read.
      EXPECT_EQ(Store().at("NewGold"), Str(*c.stored));  // the read deletes nothing
    }
  }
}

// Kinds are not converted into each other, even where the value would fit: the text "3" does not
// read as the int 3.
TEST_F(PrefsGameTest, AValueOfTheWrongKindReadsAsTheDefaultAndStaysStored) {
  struct Case {
    std::function<void()> store;
    std::function<bool()> readsDefault;
    std::string key;
  };
  // Each default differs from what a conversion would give, for example 9 against "3" and 4
  // against 12, so a silent conversion would be noticed.
  const Case cases[] = {
      {[] { hr::PlayerPrefs::SetString("CarId", "3"); }, [&] { return prefs.GetDataInt(K::CarId, 9) == 9; },
       "CarId"},
      {[] { hr::PlayerPrefs::SetInt("Volume", 1); },
       [&] { return prefs.GetDataFloat(K::Volume, 0.5f) == 0.5f; }, "Volume"},
      {[] { hr::PlayerPrefs::SetFloat("LastCheckIn", 2.0f); },
       [&] { return prefs.GetDataStr(K::LastCheckIn, "x") == "x"; }, "LastCheckIn"},
      {[] { hr::PlayerPrefs::SetString("Vibrate", "1"); },
       [&] { return prefs.GetDataBoolen(K::Vibrate).IsEmpty(); }, "Vibrate"},
      {[] { hr::PlayerPrefs::SetInt("NewGold", 12); }, [&] { return prefs.GetDataLong(K::NewGold, 4) == 4; },
       "NewGold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log_.clear();
    c.store();
    const Rows before = Store();
    // The read has to come before the log check, because it is what produces the warning.
    EXPECT_TRUE(c.readsDefault());
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"" + c.key + "\""));
    EXPECT_EQ(Store(), before);
  }

  // A stored value that happens to equal the caller's default is not a fault.
  log_.clear();
  // A wrong kind must therefore be told from the stored row itself and not from the result being
  // equal to the default.
  hr::PlayerPrefs::SetInt("Diamond", 9);
  EXPECT_EQ(prefs.GetDataInt(K::Diamond, 9), 9);
  hr::PlayerPrefs::SetString("FirstCheckIn", "x");
  EXPECT_EQ(prefs.GetDataStr(K::FirstCheckIn, "x"), "x");
  EXPECT_TRUE(Warnings().empty());
}

// Each supported type has one reserved value that means nothing is stored. Null, an empty optional
// and values of unsupported types count as empty too.
TEST_F(PrefsGameTest, IsEmptyKnowsEverySentinelAndNothingElse) {
  using P = PlayerPrefsGame;
  EXPECT_TRUE(P::IsEmpty(std::numeric_limits<int32_t>::min()));
  EXPECT_TRUE(P::IsEmpty(P::DefaultInt));
  // This is the lowest finite float, the sentinel of the float type.
  EXPECT_TRUE(P::IsEmpty(-3.40282347e+38f));
  EXPECT_TRUE(P::IsEmpty(std::string("DefaultStrValue")));
  EXPECT_TRUE(P::IsEmpty("DefaultStrValue"));
  EXPECT_TRUE(P::IsEmpty(IntBoolen::Empty()));
  // The largest int64_t is the sentinel here, so a balance of exactly that size can be saved but
  // counts as empty when tested.
  EXPECT_TRUE(P::IsEmpty(int64_t{9223372036854775807}));
  EXPECT_TRUE(P::IsEmpty(nullptr));
  EXPECT_TRUE(P::IsEmpty(std::nullopt));
  EXPECT_TRUE(P::IsEmpty(std::optional<int>{}));
  // The type decides this, not the value: 1.0f would not be empty.
  EXPECT_TRUE(P::IsEmpty(1.0));  // a double is another type
  EXPECT_TRUE(P::IsEmpty(std::vector<int>{}));

  EXPECT_FALSE(P::IsEmpty(0));
  EXPECT_FALSE(P::IsEmpty(0.0f));
  // Zero and the empty string are real values. LastCheckIn, for one, is stored as an empty string
  // until the first check-in.
  EXPECT_FALSE(P::IsEmpty(std::string()));
  EXPECT_FALSE(P::IsEmpty(""));
  // -1 means empty inside an IntBoolen but is an ordinary int.
  EXPECT_FALSE(P::IsEmpty(-1));
  EXPECT_FALSE(P::IsEmpty(IntBoolen(0)));
  EXPECT_FALSE(P::IsEmpty(int64_t{0}));
  EXPECT_FALSE(P::IsEmpty(int64_t{-2147483648}));  // the int sentinel is no long sentinel
  EXPECT_FALSE(P::IsEmpty(std::optional<int>{5}));
}

// The clear operations remove exactly their block, from the data sets named, whatever the
// current test flag says.
TEST_F(PrefsGameTest, ClearOperationsRemoveTheirBlockFromTheirDataSets) {
  struct Case {
    const char* name;
    void (*clear)();
    // Both ends of the block belong to it.
    int first, last;
    bool production, test;
    // A case without a message also requires that the operation logs nothing at all.
    const char* message;  // null: none
  };
  const Case cases[] = {
      {"ClearUserData", PlayerPrefsGame::ClearUserData, 100, 199, true, false, "已清除 正式 用户 数据"},
      {"ClearTestUserData", PlayerPrefsGame::ClearTestUserData, 100, 199, false, true,
       "已清除 测试 用户 数据"},
      {"ClearSystemData", PlayerPrefsGame::ClearSystemData, 300, 399, true, false, "已清除 正式 系统 数据"},
      {"ClearTestSystemData", PlayerPrefsGame::ClearTestSystemData, 300, 399, false, true,
       "已清除 测试 系统 数据"},
      {"ClearFarmData", PlayerPrefsGame::ClearFarmData, 400, 499, true, false, "已清除 正式 农场 数据"},
      {"ClearTestFarmData", PlayerPrefsGame::ClearTestFarmData, 400, 499, false, true,
       "已清除 测试 农场 数据"},
      {"ClearTutorialData", PlayerPrefsGame::ClearTutorialData, 500, 599, true, true, "已重置教程"},
      {"ClearChcekInData", PlayerPrefsGame::ClearChcekInData, 600, 699, true, false, "已清除 正式 签到 数据"},
      {"ClearTestCheckInData", PlayerPrefsGame::ClearTestCheckInData, 600, 699, false, true,
       "已清除 测试 签到 数据"},
      {"ClearUerCity", PlayerPrefsGame::ClearUerCity, 700, 799, true, true, nullptr},
      {"ClearIllusration", PlayerPrefsGame::ClearIllusration, 800, 899, true, true, "已清除 图鉴 数据"},
      {"ClearAchievement", PlayerPrefsGame::ClearAchievement, 900, 999, true, true, "已清除 成就 数据"},
  };
  // One root serves all the cases; its flag is switched directly, and the rows stored when it
  // wakes are removed before each case.
  GameMain* root = MakeRoot(false);
  // Running every case under both flag values shows that the data sets cleared depend on the
  // operation alone.
  for (bool flag : {false, true}) {
    root->isTest = flag;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (flag ? " with the test flag set" : ""));
      hr::PlayerPrefs::DeleteAll();
      Rows expected;
      for (K key : AllPersistenceKeys()) {
        for (bool test : {false, true}) {
          // The two-argument form names the data set explicitly, so both sets can be planted
          // whatever the root's flag says.
          const std::string text = PlayerPrefsGame::KeyText(key, test);
          hr::PlayerPrefs::SetInt(text, 1);
          const int v = static_cast<int>(key);
          const bool inBlock = v >= c.first && v <= c.last;
          // Expected is everything planted except the keys of the block in the data sets that the
          // operation covers.
          if (!(inBlock && (test ? c.test : c.production))) expected[text] = Int(1);
        }
      }
      log_.clear();
      c.clear();
      // An exact comparison catches a key that was left behind as well as one removed from a
      // neighbouring block.
      EXPECT_EQ(Store(), expected);
      if (c.message) {
        EXPECT_TRUE(Logged(hr::LogLevel::Info, c.message));
      } else {
        EXPECT_TRUE(log_.empty());
      }
    }
  }

  // The two cases spelled out.
  root->isTest = false;
  hr::PlayerPrefs::DeleteAll();
  for (const char* text :
       {"isNewUser", "NewGold", "NewGold_Test", "isNewOffline", "CityLevelData", "CityLevelData_Test"})
    hr::PlayerPrefs::SetInt(text, 1);
  PlayerPrefsGame::ClearUserData();
  PlayerPrefsGame::ClearUerCity();
  // ClearUserData removes isNewUser and NewGold but spares NewGold_Test, while ClearUerCity
  // removes its key from both data sets. isNewOffline lies in neither block and stays.
  EXPECT_EQ(Store(), (Rows{{"NewGold_Test", Int(1)}, {"isNewOffline", Int(1)}}));
}

TEST_F(PrefsGameTest, ClearAllDataRemovesBothDataSets) {
  // Saved before a root exists, so this goes to the production key; the saves after MakeRoot(true)
  // go to the test set.
  prefs.SaveData(K::Diamond, 5);
  MakeRoot(true);
  prefs.SaveData(K::Diamond, 6);
  // A key from another record than Diamond, so that more than one block has to be cleared.
  prefs.SaveData(K::isNewGame, false);
  PlayerPrefsGame::ClearAllData();
  EXPECT_TRUE(Store().empty());
}

}  // namespace
}  // namespace hayride::testing_data
