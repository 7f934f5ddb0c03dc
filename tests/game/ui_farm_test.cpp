// The farm screen, its five-more offer, the walking farm scene and the offline earnings screen
// on a booted game: what each card shows in its four states, paging past the ends, the offer
// after the first animal of a kind, the walkers following the farm, their depth order and walks,
// and the offline screen's texts and its video bonus paid once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bot_run_fixture.h"
#include "data/user_data.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "farm/game_farm.h"
#include "gameplay/bot/farm_bot.h"
#include "gameplay/farm_scene/chicken_farm.h"
#include "services/ads/game_ad.h"
#include "ui/buy_chicken_ad_panel.h"
#include "ui/farm_panel.h"
#include "ui/offline_panel.h"
#include "ui/reward_panel.h"
#include "ui/ui_manager.h"
#include "util/sprite_layer_controller.h"

namespace hayride {
namespace {

// Stands in for the ad network without playing a video. It counts the requests and holds on to the
// result callback, so a test decides when a video ends, how it ends and how often its end is
// reported.
class FakeAds : public IAdProvider {
 public:
  int shows = 0;
  // Set by the game through SetRewardAdResultCallback. A test calls it with true or false and an
  // error text, after the click that asked for a video.
  RewardAdResultCallback reward;
  bool IsRewardReady() override { return true; }
  bool IsInterstitialReady() override { return false; }
  // Reports no result: the game keeps waiting until the test calls `reward` itself.
  void ShowRewardAd() override { ++shows; }
  void ShowInterstitialAd() override {}
  void ShowBannerAdAtTop() override {}
  void ShowBannerAdAtBottom() override {}
  void HideBannerAdAtTop() override {}
  void hideBannerAdAtBottom() override {}
  void SetRewardAdResultCallback(RewardAdResultCallback cb) override { reward = std::move(cb); }
  void SetIntersitialShowCallback(AdEventCallback) override {}
  void SetIntersitialCloseCallback(AdEventCallback) override {}
};

// Boots a game and gives the tests short ways into its farm, purse, cards and pop-ups. State is
// set straight on the farm and the user data, the screen is opened afterwards, and the widgets or
// the purse are then read back.
class FarmScreen : public ::testing::Test {
 protected:
  FarmScreen() : run(5) {
    // The tests compare whole English texts such as "Baby X1", so the language is fixed before a
    // panel is opened.
    run.Script("language en\nwait 0.1\n");
    ads = std::make_shared<FakeAds>();
    GameAd::instance().SetAdProvider(ads);
  }
  // GameAd is a singleton that outlives the fixture, so the fake is taken out again before the
  // next test. The destructor's body runs before the members go, so the booted game still exists
  // at this point.
  ~FarmScreen() override { GameAd::instance().SetAdProvider(nullptr); }

  GameFarm& Farm() { return *run.Root().GetGameFarm(); }
  UserData& User() { return *run.Root().GetUserData(); }
  const FarmAnimal& Animal(int id) { return Farm().GetAnimal(id); }
  // `count` is the total to reach, not the number to add: with 5 chickens owned, Own(0, 12) hands
  // over 7. It must not be below what is already owned, or the difference turns negative.
  void Own(int id, int count) { Farm().ReceivedAnimal(Animal(id), count - Farm().GetAnimalCount(id)); }
  // Two frames run after the opening, so that tests read the panel after its first updates. The
  // purse and the animals should be set before this call when a test checks what the screen first
  // shows.
  FarmPanel* Open() {
    FarmPanel* p = UIManager::Instance()->OpenPanel<FarmPanel>();
    run.engine->StepFrames(2);
    return p;
  }
  // An index past the last card gives null instead of reading outside the list.
  UIFarmAnimal* Card(FarmPanel* p, size_t i) { return i < p->UIAnimals.size() ? p->UIAnimals[i].Get() : nullptr; }
  // Looks at the whole chain of parents, so a widget that is switched on inside a hidden group
  // counts as hidden. A null node counts as hidden too.
  static bool Active(hr::Node* n) { return n && n->IsActiveInHierarchy(); }
  bool Shown(const char* name) { return UIManager::Instance()->IsShowed(name); }
  // Asks whether the panel is showing before fetching it, so null means "no reward on screen" and
  // a test can assert on that.
  RewardPanel* Reward() { return Shown("RewardPanel") ? UIManager::Instance()->GetShowedPanel<RewardPanel>() : nullptr; }
  // Counts only the handles whose walker still exists, so an entry left behind by a destroyed
  // walker is not taken for one. A panel without a scene has 0.
  int Walkers(FarmPanel* p) {
    ChickenFarm* f = p->farmScene();
    return f ? static_cast<int>(std::count_if(f->layerControllers.begin(), f->layerControllers.end(),
                                              [](const auto& c) { return c.IsAlive(); }))
             : 0;
  }

  // Declared before `ads`, so the game is booted first and torn down last. The constructor's body
  // relies on it when it runs the script.
  BotRun run;
  std::shared_ptr<FakeAds> ads;
};

// --- cards ----------------------------------------------------------------------------------------

struct CardCase {
  const char* name;
  int kind;
  int owned;
  int64_t goldOverPrice;  // the purse minus the next animal's price
  // What the card is expected to show. `buyable` counts only for an unlocked kind, since a locked
  // card hides its button.
  bool unlocked, priceShown, maxShown, lockShown, buyable;
};

class FarmCardStates : public FarmScreen, public ::testing::WithParamInterface<CardCase> {};

// Each case puts one kind into a state by count and purse alone. No level is unlocked here, which
// is why the duck stays locked however much gold there is.
TEST_P(FarmCardStates, ShowPriceLockOrMaxAndLetOnlyAnAffordableUnlockedKindBeBought) {
  const CardCase& c = GetParam();
  // The animals come before the price is read, because the price asked for is that of the next
  // animal and depends on how many are owned.
  if (c.owned) Own(c.kind, c.owned);
  User().SetGold(0);
  // Prices have fractions; the purse holds whole gold.
  const int64_t price = static_cast<int64_t>(std::ceil(Farm().GetAnimalPrice(c.kind)));
  // The first chicken costs 200, so an offset of 50 gives a purse of 250. The lower bound of 0
  // keeps a negative offset from making a negative purse.
  User().SetGold(std::max<int64_t>(0, price + c.goldOverPrice));
  FarmPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  UIFarmAnimal* card = Card(panel, static_cast<size_t>(c.kind));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->view().unlocked, c.unlocked);
  EXPECT_EQ(Active(card->Widget("PriceGroup")), c.priceShown);
  EXPECT_EQ(Active(card->Widget("TxtBuyInfo")), c.maxShown);
  EXPECT_EQ(Active(card->Widget("TxtUnlock")), c.lockShown);
  EXPECT_EQ(Active(card->Widget("BtnBuy")), c.unlocked) << "only a locked kind hides the button";
  // The count badge and the income bar belong to owned animals: with none owned both are hidden,
  // whether the kind is locked or for sale.
  EXPECT_EQ(Active(card->Widget("ImgNum")), c.owned > 0);
  EXPECT_EQ(Active(card->Widget("SliderIncome")), c.owned > 0);
  if (c.unlocked) {
    EXPECT_EQ(card->buyButton()->IsInteractable(), c.buyable);
  }
  if (c.lockShown) {
    // The text counts levels from one while the index counts from zero, so index 2 reads as level
    // 3.
    EXPECT_EQ(card->view().lockReason, "Pass level 3 to unlock") << "the duck waits for level index 2";
  }
  if (c.maxShown) {
    EXPECT_EQ(card->view().count, Animal(c.kind).countMax);
  }
}

// OneGoldShort and ExactPrice sit on either side of the limit: with 3 chickens owned, price - 1
// leaves the button dead and the exact price wakes it. At 20 chickens the button stays visible but
// cannot be pressed, even with gold to spare.
INSTANTIATE_TEST_SUITE_P(
    Farm, FarmCardStates,
    ::testing::Values(CardCase{"Affordable", 0, 0, 50, true, true, false, false, true},
                      CardCase{"OneGoldShort", 0, 3, -1, true, true, false, false, false},
                      CardCase{"ExactPrice", 0, 3, 0, true, true, false, false, true},
                      CardCase{"Locked", 1, 0, 1000000, false, false, false, true, false},
                      CardCase{"AtTheLimitWithGoldToSpare", 0, 20, 1000000, true, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmScreen, TheBuyButtonWakesWithinATenthOfASecondOfTheGoldArriving) {
  User().SetGold(0);
  FarmPanel* panel = Open();
  UIFarmAnimal* chicken = Card(panel, 0);
  ASSERT_NE(chicken, nullptr);
  EXPECT_FALSE(chicken->buyButton()->IsInteractable());
  User().SetGold(static_cast<int64_t>(Farm().GetAnimalPrice(0)));
  // Just over a tenth of a second. The panel is neither reopened nor told about the gold, so the
  // card has to notice the change by itself in that time.
  run.engine->RunFor(0.12);
  EXPECT_TRUE(chicken->buyButton()->IsInteractable());
}

// Calls the click handlers directly, past the buttons' interactable state, so the refusal has to
// come from the buying code. 10 gold is far below the chicken's 200, and the duck is locked as
// well.
TEST_F(FarmScreen, BuyingWithoutEnoughGoldChangesNothingAndALockedKindIsNeverBought) {
  User().SetGold(10);
  FarmPanel* panel = Open();
  Card(panel, 0)->BtnBuyOnClick();
  Card(panel, 1)->BtnBuyOnClick();
  run.engine->StepFrames(2);
  EXPECT_EQ(User().Gold(), 10);
  EXPECT_EQ(Farm().GetAnimalCount(0), 0);
  EXPECT_EQ(Farm().GetAnimalCount(1), 0);
  EXPECT_FALSE(Shown("RewardPanel"));
}

TEST_F(FarmScreen, ASpeedUpShowsItsMultiplierInItsColourAndTheTimeLeftUntilItEnds) {
  const float normal = Farm().GetIncomeCycleMuli();
  // A multiplier of 2 adds 1 to the normal one, so a normal 100% would show as 200%. It lasts 90
  // seconds.
  Farm().SetCycleMuli(2, 90);
  FarmPanel* panel = Open();
  auto text = [&](const char* name) { return panel->Widget(name)->GetComponent<hr::Text>(); };
  // Rounds instead of cutting off, so a float that lands just under a whole percent does not show
  // one too few.
  auto percent = [](float m) { return std::to_string(static_cast<int>(std::lround(m * 100))) + "%"; };
  EXPECT_EQ(text("TxtIncomeSpeedMulti")->text(), percent(normal + 1));
  EXPECT_EQ(text("TxtIncomeSpeedMulti")->color(), panel->ColorTxtCycleSpeedUp);
  ASSERT_TRUE(Active(panel->Widget("TxtIncomeSpeedDuration")));
  // 90 - 30.5 leaves a little under 59.5 seconds, shown as 59 because the fraction is dropped. The
  // next 60 seconds carry the clock past 90, where the boost ends.
  run.engine->RunFor(30.5);
  EXPECT_EQ(text("TxtIncomeSpeedDuration")->text(), "0m 59s");
  run.engine->RunFor(60);
  EXPECT_FALSE(Active(panel->Widget("TxtIncomeSpeedDuration")));
  EXPECT_EQ(text("TxtIncomeSpeedMulti")->color(), panel->ColorTxtCycleNormal);
  EXPECT_EQ(text("TxtIncomeSpeedMulti")->text(), percent(normal)) << "the multiplier is back when it ends";
}

// --- paging ---------------------------------------------------------------------------------------

TEST_F(FarmScreen, ArrowsAndSwipesPageBetweenCitiesAndStopAtBothEnds) {
  FarmPanel* panel = Open();
  ASSERT_EQ(run.Cities().setting().citys.size(), 2u) << "the test knows two cities";
  auto arrows = [&] { return std::pair{Active(panel->Widget("BtnLast")), Active(panel->Widget("BtnNext"))}; };
  // Only the last movement of the drag is passed on, and it alone decides: left by more than 2
  // goes forward, right goes back, anything smaller stays.
  auto swipe = [&](float lastDx) {
    hr::PointerEventData e;
    e.delta = {lastDx, 0};
    panel->OnEndDrag(e);
  };
  EXPECT_EQ(panel->CurCityId, 0);
  EXPECT_EQ(arrows(), std::pair(false, true));
  swipe(5);  // right: previous, and there is none
  EXPECT_EQ(panel->CurCityId, 0);
  swipe(-2);  // not more than 2: no page change
  EXPECT_EQ(panel->CurCityId, 0);
  swipe(-2.5f);  // left: next
  EXPECT_EQ(panel->CurCityId, 1);
  EXPECT_EQ(arrows(), std::pair(true, false));
  // Already on the last city, so both the button's method and a strong swipe have to leave the
  // page at 1.
  panel->NextPage();
  swipe(-8);
  EXPECT_EQ(panel->CurCityId, 1) << "nothing beyond the last city";
  EXPECT_EQ(Card(panel, 0)->cityId, 1) << "the cards show the second city's kinds";
  EXPECT_EQ(Card(panel, 0)->view().lockReason, "Unlocks in Maple Town");
  panel->LastPage();
  EXPECT_EQ(panel->CurCityId, 0);
}

TEST_F(FarmScreen, ACardPagedToAnotherCityNoLongerFollowsTheIncomeOfTheKindItShowedBefore) {
  Own(0, 1);
  FarmPanel* panel = Open();
  run.engine->RunFor(3);
  EXPECT_GT(Card(panel, 0)->incomeProgress(), 0.2f) << "the chicken's bar fills";
  panel->NextPage();
  run.engine->RunFor(3);
  // Exactly 0, not merely small: paging has to empty the bar, and three seconds of the chicken's
  // income must not move it again.
  EXPECT_EQ(Card(panel, 0)->incomeProgress(), 0.f) << "the second city's first kind earns nothing here";
  panel->LastPage();
  run.engine->RunFor(1);
  EXPECT_GT(Card(panel, 0)->incomeProgress(), 0.f) << "back on the first page the bar follows again";
}

// --- the five-more offer ----------------------------------------------------------------------------

TEST_F(FarmScreen, TheFirstAnimalOfTheFirstKindShowsItsRewardButNoOffer) {
  FarmPanel* panel = Open();
  User().SetGold(100000);
  Card(panel, 0)->BuyOne();
  RewardPanel* reward = Reward();
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->ShownGroup(), "RewardAnimal");
  EXPECT_EQ(reward->ShownText(), "Baby X1");
  // Closing the reward is the moment an offer would appear, as it does for the duck, so its
  // absence is checked only afterwards.
  reward->BtnBGOnClick();
  run.engine->StepFrames(2);
  EXPECT_FALSE(Shown("BuyChickenAdPanel"));
}

// Follows the whole chain: buying opens the reward, closing the reward opens the offer, the
// watched video pays five ducks, and two more pop-ups follow one after the other. Each pop-up must
// be closed before the next can be read.
TEST_F(FarmScreen, TheOfferAfterTheFirstDuckPaysFiveWithoutAPriceAndShowsTheStageReached) {
  run.Cities().UnlockLevel(2);
  User().SetGold(100000);
  FarmPanel* panel = Open();
  UIFarmAnimal* duck = Card(panel, 1);
  ASSERT_TRUE(duck->view().unlocked);
  // The first duck costs 900, so 99100 is left of the 100000. That remainder is what the five free
  // ducks must not touch.
  const int64_t price = static_cast<int64_t>(Farm().GetAnimalPrice(1));
  duck->BuyOne();
  ASSERT_NE(Reward(), nullptr);
  EXPECT_FALSE(Shown("BuyChickenAdPanel")) << "the offer waits for the reward to close";
  Reward()->BtnBGOnClick();
  ASSERT_TRUE(Shown("BuyChickenAdPanel"));
  const int64_t goldAfterFirst = User().Gold();
  EXPECT_EQ(goldAfterFirst, 100000 - price);

  auto* offer = UIManager::Instance()->GetShowedPanel<BuyChickenAdPanel>();
  ASSERT_TRUE(Active(offer->node()));
  hr::Button* watch = nullptr;
  // The button is looked up by its node's name and clicked, so its wiring to the ad request is
  // tested along with the payout.
  for (auto* b : offer->node()->GetComponentsInChildren<hr::Button>())
    if (b->node()->name() == "BtnAds") watch = b;
  ASSERT_NE(watch, nullptr);
  watch->Click();
  ASSERT_EQ(ads->shows, 1);
  // The fake has only counted the request; the video "ends" here. One duck bought and five given
  // make 6.
  ads->reward(true, "");
  run.engine->StepFrames(2);
  EXPECT_FALSE(Shown("BuyChickenAdPanel"));
  EXPECT_EQ(Farm().GetAnimalCount(1), 6);
  EXPECT_EQ(User().Gold(), goldAfterFirst) << "the five cost nothing";
  // Two pop-ups in a row: the five, then the stage five ducks reach.
  ASSERT_NE(Reward(), nullptr);
  EXPECT_EQ(Reward()->ShownText(), "Baby X5");
  Reward()->BtnBGOnClick();
  ASSERT_NE(Reward(), nullptr);
  EXPECT_EQ(Reward()->ShownText(), "Youngster X1");
  Reward()->BtnBGOnClick();
  EXPECT_FALSE(Shown("BuyChickenAdPanel")) << "a stage reached through the offer offers nothing more";
  // The payout belongs to one watched video, so a repeated report must leave the count at 6
  // instead of raising it to 11.
  ads->reward(true, "");  // a late second report of the same video
  EXPECT_EQ(Farm().GetAnimalCount(1), 6);

  // The next duck bought keeps the stage: no pop-up, no offer.
  duck->BuyOne();
  EXPECT_EQ(Farm().GetAnimalCount(1), 7);
  EXPECT_FALSE(Shown("RewardPanel"));
  EXPECT_FALSE(Shown("BuyChickenAdPanel"));
}

// An unsuccessful video closes the offer for good and leaves the one duck that was bought. The
// offline screen differs: there a failure keeps the panel open.
TEST_F(FarmScreen, ADeclinedOfferGivesNothing) {
  run.Cities().UnlockLevel(2);
  User().SetGold(100000);
  FarmPanel* panel = Open();
  Card(panel, 1)->BuyOne();
  Reward()->BtnBGOnClick();
  auto* offer = UIManager::Instance()->GetShowedPanel<BuyChickenAdPanel>();
  ASSERT_NE(offer, nullptr);
  offer->RewardAdCallback(false, "closed early");
  EXPECT_FALSE(Shown("BuyChickenAdPanel"));
  EXPECT_EQ(Farm().GetAnimalCount(1), 1);
  EXPECT_FALSE(Shown("RewardPanel"));
}

// --- the bot's farm visit --------------------------------------------------------------------------

TEST_F(FarmScreen, TheBotBuysWhatPaysBackSoonestUntilNothingFitsThePurse) {
  run.Cities().UnlockLevel(20);  // chicken, duck, pig, cow, sheep and goat for sale
  User().SetGold(150);
  EXPECT_EQ(FarmBot::BestBuy(Farm(), User().Gold()), nullptr) << "nothing costs less than 200";
  EXPECT_EQ(FarmBot::VisitFarm(Farm(), User()), 0);
  EXPECT_EQ(User().Gold(), 150);

  // The first chicken (200 for 1 gold a second) pays back sooner than the first duck (900 for 3).
  User().SetGold(1000);
  // 1000 gold would buy either animal, so the payback time decides: 200 / 1 is 200 seconds for the
  // chicken against 900 / 3, 300 seconds, for the duck.
  const FarmAnimal* first = FarmBot::BestBuy(Farm(), User().Gold());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 0);
  Own(0, Animal(0).countMax);
  first = FarmBot::BestBuy(Farm(), User().Gold());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1) << "a kind at its limit is passed over";

  User().SetGold(20000);
  const int bought = FarmBot::VisitFarm(Farm(), User());
  EXPECT_GT(bought, 1);
  EXPECT_GE(User().Gold(), 0);
  EXPECT_EQ(FarmBot::BestBuy(Farm(), User().Gold()), nullptr) << "it stops when nothing more fits";
}

// The loop bot saves for the kind that pays back soonest instead of taking a cheaper one that
// pays back later (a second chicken takes 37 minutes, the first duck 5), and leaves its reserve.
TEST_F(FarmScreen, SavingForTheTargetLeavesTheCheaperKindsAndTheReserveAlone) {
  run.Cities().UnlockLevel(20);
  Own(0, 1);
  // Takes no purse: the target is the kind that pays back soonest whether or not it can be paid
  // for yet. BestBuy, in contrast, looks only at what the gold covers.
  const FarmAnimal* target = FarmBot::Target(Farm());
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->id, 1) << "the first duck";
  User().SetGold(800);
  EXPECT_EQ(FarmBot::VisitFarm(Farm(), User(), 20, 0, true), 0) << "saving for the duck";
  EXPECT_EQ(User().Gold(), 800);
  User().SetGold(1500);
  // 1500 - 900 leaves 600, less than the reserve of 700, so nothing is bought. With a reserve of 0
  // the same purse buys the duck and keeps those 600.
  EXPECT_EQ(FarmBot::VisitFarm(Farm(), User(), 20, 700, true), 0) << "the duck would eat into the reserve";
  EXPECT_EQ(FarmBot::VisitFarm(Farm(), User(), 20, 0, true), 1);
  EXPECT_EQ(Farm().GetAnimalCount(1), 1);
  EXPECT_EQ(User().Gold(), 600);
}

// --- the farm scene -----------------------------------------------------------------------------------

TEST_F(FarmScreen, WalkersFollowTheCountAndStageAfterAPurchaseAndACityChange) {
  Own(0, 4);
  Own(1, 1);  // a second kind after the chickens in the list of templates
  User().SetGold(100000);
  FarmPanel* panel = Open();
  ChickenFarm* scene = panel->farmScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(Walkers(panel), 5);
  // The walking area is the screen's farm rectangle in world units, from the first opening on.
  EXPECT_GT(scene->AreaSize.x, 5.f);
  EXPECT_GT(scene->AreaSize.y, 4.f);
  EXPECT_LT(scene->AreaCenter.x, 0.f) << "left of the cards";
  EXPECT_EQ(scene->FixedControllers.size(), 2u) << "baby chickens and a baby duck: two templates";
  auto walkersOf = [&](int kind) {
    return std::count_if(scene->layerControllers.begin(), scene->layerControllers.end(),
                         [&](const auto& c) { return c && c->source.animalId == kind; });
  };
  EXPECT_EQ(walkersOf(0), 4);
  EXPECT_EQ(walkersOf(1), 1) << "one duck owned, one duck walking";
  // Plain addresses, used later only for comparison: a purchase has to add a walker to the list,
  // not rebuild the ones already walking.
  std::vector<FarmChickenController*> before;
  for (auto& c : scene->layerControllers) before.push_back(c.Get());

  Card(panel, 0)->BuyOne();  // the fifth chicken: teen stage
  EXPECT_EQ(Walkers(panel), 6);
  ASSERT_EQ(scene->FixedControllers.size(), 3u) << "exactly one fixed walker for the new template";
  auto fixedOf = [&](int kind, AnimalStage stage) {
    return std::count_if(scene->FixedControllers.begin(), scene->FixedControllers.end(), [&](const auto& c) {
      return c->source.animalId == kind && c->source.stage == stage;
    });
  };
  EXPECT_EQ(fixedOf(0, AnimalStage::Stage1), 1);
  EXPECT_EQ(fixedOf(0, AnimalStage::Stage2), 1) << "the teen chicken, not a second duck";
  EXPECT_EQ(fixedOf(1, AnimalStage::Stage1), 1);
  for (FarmChickenController* c : before)
    EXPECT_NE(std::find_if(scene->layerControllers.begin(), scene->layerControllers.end(),
                           [&](const auto& r) { return r.Get() == c; }),
              scene->layerControllers.end())
        << "the walkers already there stay";

  Own(0, 12);  // mature: three fixed walkers
  Own(1, 20);
  // Own changes the farm behind the panel's back, so the scene has to be told. BuyOne, used above,
  // brings the walkers up to date itself.
  panel->RefreshChickenFarm();
  // 12 chickens and 20 ducks are 32 animals, of which 20 walk.
  EXPECT_EQ(Walkers(panel), 20) << "TotalCount caps the walkers shown";
  EXPECT_LE(walkersOf(0), 12);
  EXPECT_EQ(scene->FixedControllers.size(), 6u);

  panel->SetCityPage(1);
  run.engine->StepFrames(2);
  EXPECT_EQ(Walkers(panel), 0) << "nobody owns an animal of the second city";
  panel->SetCityPage(0);
  EXPECT_EQ(Walkers(panel), 20);

  UIManager::Instance()->ClosePanel<FarmPanel>();
  run.engine->StepFrames(2);
  // Closing the panel empties the walker list and switches the scene's node off, but the scene
  // object itself stays and can still be asked.
  EXPECT_EQ(scene->layerControllers.size(), 0u);
  EXPECT_FALSE(scene->node()->IsActiveSelf());
}

TEST_F(FarmScreen, LowerWalkersAreDrawnOverHigherOnesAndTheirShadowsToo) {
  Own(0, 3);
  FarmPanel* panel = Open();
  ChickenFarm* scene = panel->farmScene();
  ASSERT_EQ(scene->layerControllers.size(), 3u);
  // Neither rising nor falling, so the list really has to be reordered. No frame runs after the
  // positions are set, since walkers move by themselves.
  const float ys[] = {1.0f, -2.0f, 0.5f};
  for (size_t i = 0; i < 3; ++i) scene->layerControllers[i]->node()->SetPosition({0, ys[i], 0});
  scene->AutoLayer();
  // Finds a walker by its exact height, which works because the same float was just stored. The
  // pair holds the body's order and the shadow's, or -1 twice when nobody stands there.
  auto order = [&](float y) {
    for (auto& c : scene->layerControllers)
      if (c->node()->position().y == y) return std::pair{c->LayerObjs[0]->sortingOrder(), c->ShadowLayerObj->sortingOrder()};
    return std::pair{-1, -1};
  };
  EXPECT_GT(order(-2.0f).first, order(0.5f).first);
  EXPECT_GT(order(0.5f).first, order(1.0f).first);
  EXPECT_GT(order(-2.0f).second, order(1.0f).second);
  // Answers whether anything had to change places; a second pass over a sorted list reports false.
  EXPECT_FALSE(scene->SortingChickens()) << "already in order: nothing moves";
}

TEST_F(FarmScreen, AWalkStopsAtItsLongestStepAndTakesMoveSpeedSecondsPerUnit) {
  Own(0, 1);
  FarmPanel* panel = Open();
  ChickenFarm* scene = panel->farmScene();
  ASSERT_EQ(scene->layerControllers.size(), 1u);
  FarmChickenController* walker = scene->layerControllers[0].Get();
  run.engine->RunFor(FarmChickenController::kFadeSeconds + 0.1);  // it has appeared
  // The walker is set up around the origin in a 30 by 30 area, with 0.5 seconds per unit and a
  // longest step of 3. The target 10 units away is therefore cut to x = 3, and the walk takes 3 *
  // 0.5 = 1.5 seconds.
  walker->InitController({0, 0}, {30, 30}, 100, 100, 0.5f, 3);
  walker->node()->SetPosition({0, 0, 0});
  const hr::Vec2 end = walker->ChickenMoveTo({10, 0});
  EXPECT_NEAR(end.x, 3, 1e-4);
  EXPECT_NEAR(walker->WalkSeconds(), 1.5f, 1e-4);
  EXPECT_GT(walker->node()->localScale().x, 0.f) << "it faces right, where it walks";
  run.engine->RunFor(1.55);
  EXPECT_NEAR(walker->node()->position().x, 3, 1e-3);
  EXPECT_EQ(walker->state, ChickenState::idle) << "then it idles";
  // The walker now stands at x = 3, so -5 lies to its left. Facing is the sign of the horizontal
  // scale.
  walker->ChickenMoveTo({-5, 0});
  EXPECT_LT(walker->node()->localScale().x, 0.f) << "and turns to walk left";
}

// Every layer type has its own counter, so the shadows start at 0 although the chickens have
// reached 20. After a clear the next number is 10, not the 0 that a type gives on its first use.
TEST(SpriteLayers, OrdersStepByTenPerTypeAndStartAgainAfterAClear) {
  SpriteLayerController layers;
  EXPECT_EQ(layers.GetSortingLayerOrder(LayerType::FarmChicken), 0);
  EXPECT_EQ(layers.GetSortingLayerOrder(LayerType::FarmChicken), 10);
  EXPECT_EQ(layers.GetSortingLayerOrder(LayerType::FarmChicken), 20);
  EXPECT_EQ(layers.GetSortingLayerOrder(LayerType::FarmChickenShadow), 0);
  layers.ClearLayer(LayerType::FarmChicken);
  EXPECT_EQ(layers.GetSortingLayerOrder(LayerType::FarmChicken), 10);
}

// --- the offline earnings screen ---------------------------------------------------------------------

struct DurationCase {
  const char* name;
  int64_t seconds;
  const char* text;
};

class OfflineDuration : public FarmScreen, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(OfflineDuration, ShowsHoursOnlyFromOneAndMaxAtTheCap) {
  EXPECT_EQ(OfflinePanel::DurationText(GetParam().seconds, 7200), GetParam().text);
}

// The hour part appears at exactly 3600, and "Max" at exactly the cap of 7200. The time itself is
// not cut to the cap: 90061 seconds is 25 hours, 1 minute and 1 second, and hours run past 24
// instead of turning into days.
INSTANTIATE_TEST_SUITE_P(Farm, OfflineDuration,
                         ::testing::Values(DurationCase{"FiftyNineSeconds", 59, "0 min 59 s"},
                                           DurationCase{"JustUnderAnHour", 3599, "59 min 59 s"},
                                           DurationCase{"OneHour", 3600, "1 h 0 min 0 s"},
                                           DurationCase{"AtTheCap", 7200, "2 h 0 min 0 s Max"},
                                           DurationCase{"MoreThanADay", 90061, "25 h 1 min 1 s Max"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmScreen, TheOfflineVideoPaysTwiceTheIncomeOnceAndAFailedOneKeepsTheScreen) {
  auto* offline = UIManager::Instance()->OpenPanel<OfflinePanel>();
  ASSERT_NE(offline, nullptr);
  // An income of 1500 over 600 seconds. The purse is emptied afterwards, so whatever it holds
  // later is the video's bonus alone: 2 * 1500 = 3000.
  offline->SetData(1500, 600);
  User().SetGold(0);
  offline->RewardAdCallback(false, "no fill");
  EXPECT_EQ(User().Gold(), 0);
  EXPECT_TRUE(Shown("OfflinePanel")) << "a failed video keeps the screen";

  offline->RewardAdCallback(true, "");
  EXPECT_EQ(User().Gold(), 3000);
  EXPECT_FALSE(Shown("OfflinePanel"));
  ASSERT_NE(Reward(), nullptr);
  EXPECT_EQ(Reward()->ShownGroup(), "RewardCurrency");
  // The panel has already closed when this second report reaches it, so it has to remember that
  // the bonus was paid.
  offline->RewardAdCallback(true, "");  // reported again
  EXPECT_EQ(User().Gold(), 3000) << "the bonus is paid once";
}

TEST_F(FarmScreen, ReturningToTheFarmAfterThreeHoursPaysTheCapAndShowsIt) {
  Own(0, 1);
  FarmPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  const int64_t perSecond = Farm().CalcIncomePerSecond();
  // With an income of 0 the sums below would hold even if nothing were paid.
  ASSERT_GT(perSecond, 0);
  const int64_t start = User().Gold();
  // 10800 seconds pass on the clock while the game is out of focus, and the farm pays for at most
  // 7200. One chicken earning 1 gold a second thus brings 7200, not 10800.
  run.Script("focus lost\nclock +10800\nfocus gained\n");
  ASSERT_TRUE(Shown("OfflinePanel"));
  auto* offline = UIManager::Instance()->GetShowedPanel<OfflinePanel>();
  EXPECT_EQ(offline->duration, 7200);
  EXPECT_EQ(offline->income, perSecond * 7200);
  EXPECT_EQ(User().Gold(), start + perSecond * 7200) << "paid before the screen shows";
}

}  // namespace
}  // namespace hayride
