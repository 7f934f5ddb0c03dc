// Star achievements: the display order, the walk that an earlier unreached achievement blocks,
// claiming, the one-time catch-up, and the checks of the achievement settings. Stars are earned
// through the real city manager, whose stored grades run the achievement check.
#include <gtest/gtest.h>

#include "data/achievement_data.h"
#include "data/user_city_data.h"
#include "game/meta_fixture_test.h"

namespace hayride::testing_meta {
namespace {

// Tests star achievements on two levels. The display ordering and the JSON reader are called
// directly with small hand-made tables, while the other tests drive the fixture's root object.
// Those call Start first, then store grades, through EarnStars or straight into the city record
// for the older install, and read the outcome back from the achievement record, the stored rows
// and the diamond balance. An id is an achievement's position in the settings list, so the
// fixture's four entries have ids 0 to 3 whatever order they are displayed in.
StarAchievement Star(int cityId, int starSum) {
  StarAchievement a;
  a.Condition.cityId = cityId;
  a.Condition.starSum = starSum;
  return a;
}

TEST(MetaAchievementOrderTest, DisplayOrderInsertsByTargetThenCity) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> settings;  // (city, target) in settings order
    std::vector<int> order;                     // ids in display order
  };
  // In the first row the ids are 0 = (0, 10), 1 = (0, 20), 2 = (1, 10) and 3 = (1, 20). Both
  // targets of 10 come before both targets of 20, and the lower city wins a tie, which gives 0, 2,
  // 1, 3.
  const Case cases[] = {
      {"city by city, rising", {{0, 10}, {0, 20}, {1, 10}, {1, 20}}, {0, 2, 1, 3}},
      {"already in order", {{0, 10}, {1, 10}, {1, 20}}, {0, 1, 2}},
      {"nothing placed is below: to the front", {{1, 20}, {0, 10}}, {1, 0}},
      {"three cities", {{0, 5}, {0, 15}, {1, 5}, {1, 15}, {2, 5}}, {0, 2, 4, 1, 3}},
      {"one achievement", {{3, 7}}, {0}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<StarAchievement> list;
    for (auto [city, target] : c.settings) list.push_back(Star(city, target));
    EXPECT_EQ(GameAchievement::DisplayOrder(list), c.order) << c.name;
  }
}

class MetaAchievementTest : public MetaFixture {
 protected:
  // Ids in the order the record iterates them, whether or not the reward was claimed; the received
  // flag is ignored.
  std::vector<int> Reached() {
    std::vector<int> ids;
    for (const auto& [id, received] : root_->GetDataMgr().GetAchievement(false)->StarAchievement()) ids.push_back(id);
    return ids;
  }
};

TEST_F(MetaAchievementTest, AnEarlierUnreachedAchievementBlocksTheWalk) {
  Start();
  std::vector<int> order;
  for (StarAchievement* a : Achievements().SortStarAchievements) order.push_back(a->id);
  ASSERT_EQ(order, (std::vector<int>{0, 2, 1, 3}));  // (0,10) (1,10) (0,20) (1,20)

  // 25 stars are eight levels at 3 and a ninth at 1, enough for both targets of city 0.
  EarnStars(0, 25);
  EXPECT_EQ(Reached(), (std::vector<int>{0}));  // (0,20) is met but waits behind (1,10)
  // Checking again without new stars reaches nothing, because (1,10) still stands in the way.
  EXPECT_FALSE(Achievements().CheckCurStarAchievement());

  // 10 stars are levels of 3, 3, 3 and 1. Reaching id 2 also releases id 1, whose stars were
  // earned earlier.
  EarnStars(1, 10);
  EXPECT_EQ(Reached(), (std::vector<int>{0, 2, 1}));  // the walk stops at (1,20)
  // The keys stand in the order of reaching, not by number, and false means the reward is still
  // unclaimed.
  EXPECT_EQ(StoredRow("StarAchievement"), R"({"0":false,"2":false,"1":false})");
}

TEST_F(MetaAchievementTest, AReachedRewardIsPaidOnceIntoTheStore) {
  Start();
  EXPECT_FALSE(Achievements().HasAchievementComplete());
  // Payments are measured against this balance, so the test does not depend on what a new player
  // starts with.
  const long long diamonds = StoredNumber("Diamond");
  EXPECT_FALSE(Achievements().ReceiveStarAchievement(0));  // not reached
  EXPECT_EQ(StoredNumber("Diamond"), diamonds);

  EarnStars(0, 12);
  EXPECT_TRUE(Achievements().HasAchievementComplete());
  EXPECT_TRUE(Achievements().ReceiveStarAchievement(0));
  EXPECT_EQ(StoredNumber("Diamond"), diamonds + 5);
  EXPECT_EQ(StoredRow("StarAchievement"), R"({"0":true})");
  // Id 0 stays reached, but only a reward still waiting to be claimed counts here.
  EXPECT_FALSE(Achievements().HasAchievementComplete());

  EXPECT_FALSE(Achievements().ReceiveStarAchievement(0));  // paid already
  EXPECT_EQ(StoredNumber("Diamond"), diamonds + 5);
}

TEST_F(MetaAchievementTest, IdsOutsideTheListAreLoggedAndRefused) {
  Start();
  // Ten levels at 3 stars leave a reward waiting in city 0, so a bad id that paid it out by
  // mistake would change the store.
  EarnStars(0, 30);
  const Rows before = Store();
  // The nearest ids on either side of the valid range 0 to 3.
  for (int id : {-1, 4}) {
    log_.clear();
    EXPECT_FALSE(Achievements().CheckStarAchievement(id)) << id;
    EXPECT_FALSE(Achievements().ReceiveStarAchievement(id)) << id;
    // The log is emptied for each id, so exactly two lines means one from each of the two calls.
    EXPECT_EQ(Lines(hr::LogLevel::Error),
              (std::vector<std::string>{"id is out range of achievement list!", "id is out range of achievement list!"}));
  }
  EXPECT_EQ(Store(), before);
}

TEST_F(MetaAchievementTest, TheDisplayListShowsProgressOnTheSameObjects) {
  Start();
  EarnStars(0, 12);
  EarnStars(1, 4);
  Achievements().ReceiveStarAchievement(0);
  const std::vector<StarAchievement*>& list = Achievements().GetAllStarAchievements();
  struct Shown {
    int id, currentSum;
    bool isComplete, isReceived;
    // Needed by EXPECT_EQ to compare the two vectors element by element.
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
  for (StarAchievement* a : list) shown.push_back({a->id, a->Condition.currentSum, a->isComplete, a->isReceived});
  // currentSum is the star total of the achievement's city and is not capped at the target: id 0
  // shows 12 for a target of 10, while id 1 shows the same 12 on the way to 20.
  EXPECT_EQ(shown, (std::vector<Shown>{{0, 12, true, true}, {2, 4, false, false}, {1, 12, false, false}, {3, 4, false, false}}));
  // Both the list and its elements must keep their addresses between calls, so a holder of the
  // earlier reference sees the same objects.
  EXPECT_EQ(&Achievements().GetAllStarAchievements(), &list);
  EXPECT_EQ(Achievements().GetAllStarAchievements()[0], list[0]);
  // The settings asset itself is not written.
  EXPECT_FALSE(achievements_->starAchievements[0].isComplete);
}

TEST_F(MetaAchievementTest, StarsEarnedBeforeTheManagerExistedAreCaughtUpOnce) {
  // An older install: grades stored with no achievement check.
  auto grades = [](UserCityData& city, int cityId, int levels) {
    city.UnlockCity(cityId);
    for (int l = 0; l < levels; ++l) city.SetLevelSorceGrade(cityId, l, ScoreGrade::S);
  };
  Start();
  UserCityData& city = *root_->GetDataMgr().GetUserCityData(false);
  grades(city, 0, 4);  // 12 stars
  grades(city, 1, 4);
  EXPECT_EQ(StoredRow("UpgradeAchievementData"), "<absent>");
  // Called only to create the manager, which does the catch-up. It must come after the grades are
  // stored, or there would be nothing to catch up on.
  Achievements();
  EXPECT_EQ(Reached(), (std::vector<int>{0, 2}));
  EXPECT_EQ(StoredRow("UpgradeAchievementData"), "0");

  // The next launch finds the flag written: more old stars wait for the next stored grade.
  grades(city, 0, 7);  // 21 stars
  grades(city, 1, 7);
  // Dropping the manager makes the next access build a new one over the same store, as a new
  // launch would.
  root_->GameAchievementMgr.reset();
  Achievements();
  EXPECT_EQ(Reached(), (std::vector<int>{0, 2}));
  // With 21 stars in each city, a single check walks through both remaining targets of 20.
  EXPECT_TRUE(Achievements().CheckCurStarAchievement());
  EXPECT_EQ(Reached(), (std::vector<int>{0, 2, 1, 3}));
}

TEST(MetaAchievementSettingTest, FaultyEntriesAreNamedWithTheirPath) {
  CitySetting cities;
  // Two cities make 0 and 1 the valid ids, so 2 is the first one refused.
  cities.citys.resize(2);
  struct Case {
    const char* entry;
    const char* error;
  };
  // Each entry breaks one rule and is otherwise complete, so the error can only come from that
  // rule. The city check reports under the root as "$: ", the others at the path of the field
  // itself.
  const Case cases[] = {
      {R"({"name": "n", "content": "c", "Condition": {"cityId": 2, "starSum": 5}, "Reward": {"amount": 1}})",
       "$: starAchievements[0].Condition.cityId: 2 is not a city (there are 2)"},
      {R"({"name": "n", "content": "c", "Condition": {"cityId": 0, "starSum": 0}, "Reward": {"amount": 1}})",
       "$.starAchievements[0].Condition.starSum"},
      {R"({"name": "n", "content": "c", "Condition": {"cityId": 0, "starSum": 5}, "Reward": {"amount": -1}})",
       "$.starAchievements[0].Reward.amount"},
      {R"({"id": 3, "name": "n", "content": "c", "Condition": {"cityId": 0, "starSum": 5}, "Reward": {"amount": 1}})",
       "$.starAchievements[0].id: is the achievement's place in the list"},
      {R"({"name": "n", "Condition": {"cityId": 0, "starSum": 5}, "Reward": {"amount": 1}})",
       "$.starAchievements[0].content"},
  };
  for (const Case& c : cases) {
    const hr::Json doc = hr::Json::parse(std::string(R"({"starAchievements": [)") + c.entry + "]}");
    auto loaded = ReadAchievementSetting(doc, "achievement.json", &cities);
    EXPECT_FALSE(loaded) << c.entry;
    EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    // rfind with position 0 can match only at the very start, so the message has to begin with the
    // source name.
    EXPECT_EQ(loaded.error.rfind("achievement.json: ", 0), 0u) << loaded.error;
  }
}

}  // namespace
}  // namespace hayride::testing_meta
