// Advertising: the GameAd facade, SdkAdProvider over a scripted SDK (consent start-up, the one
// reward answer per video), and the house-ad SDK with its overlays driven on the virtual clock.
#include "support/process_state.h"
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/debuger.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/player_prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/svg_art.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "services/ads/ad_back_end.h"
#include "services/ads/game_ad.h"
#include "services/ads/house_ad_canvas.h"
#include "services/ads/house_ad_sdk.h"
#include "services/ads/house_ad_text.h"
#include "services/ads/sdk_ad_provider.h"
#include "services/ads/rewarded_video.h"
#include "services/ads/sdk_info.h"
#include "services/localization_manager.h"
#include "services/analytics/game_track.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;

// Exercises rewarded, interstitial and banner ads at three levels: the GameAd singleton over a
// recording provider, SdkAdProvider over an SDK whose answers the test releases, and the house SDK
// with its overlay nodes on an engine clock. Requests travel from GameAd to the provider and on to
// the SDK; results return through handlers the provider installs and end in the game's callbacks.
// GameAd, SDKInfo, the preferences, the resource root, localization and the log sink are shared by
// the whole process, so the order in which tests reset and set them matters.
constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";

// A folder of this test's own under the temporary folder (tests run in parallel processes).
fs::path OwnTempDir(const std::string& stem) {
  // Googletest has no current test outside a running one, so this may be called only from a test
  // body or its SetUp and TearDown.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = stem + "_" + info->test_suite_name() + "_" + info->name();
  // Parameterised names contain slashes, which would turn into nested folders.
  // "NamesFilePathAndReason/0" becomes "NamesFilePathAndReason_0".
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return fs::path(::testing::TempDir()) / name;
}

// Captures every log line from the moment it is made until it goes.
class LogCapture {
 public:
  LogCapture() {
    hr::Log::SetMinLevel(hr::LogLevel::Info);
    // The text arrives as a view, so it is copied to outlive the call. The sink also holds `this`,
    // so the capture must stay where it was built.
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view m) { lines.push_back({level, std::string(m)}); });
  }
  // Clears the sink before `lines` is destroyed. Captures do not nest: an inner one going away
  // also ends the capture of the outer one.
  ~LogCapture() { hr::Log::SetSink({}); }
  // Compares the whole line, not a part of it. Without a level, lines of every level count.
  int Count(std::string_view text, std::optional<hr::LogLevel> level = std::nullopt) const {
    int n = 0;
    for (const auto& l : lines) n += l.text == text && (!level || l.level == *level);
    return n;
  }
  struct Line {
    hr::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
};

// --- GameAd ----------------------------------------------------------------------------------

class RecordingProvider : public IAdProvider {
 public:
  std::vector<std::string> calls;
  // Records the call and then answers true through the comma operator. As both readiness methods
  // say true, a false seen through GameAd cannot have come from here.
  bool IsRewardReady() override { return calls.push_back("IsRewardReady"), true; }
  bool IsInterstitialReady() override { return calls.push_back("IsInterstitialReady"), true; }
  void ShowRewardAd() override { calls.push_back("ShowRewardAd"); }
  void ShowInterstitialAd() override { calls.push_back("ShowInterstitialAd"); }
  void ShowBannerAdAtTop() override { calls.push_back("ShowBannerAdAtTop"); }
  void ShowBannerAdAtBottom() override { calls.push_back("ShowBannerAdAtBottom"); }
  void HideBannerAdAtTop() override { calls.push_back("HideBannerAdAtTop"); }
  void hideBannerAdAtBottom() override { calls.push_back("hideBannerAdAtBottom"); }
  // The three setters drop the callback they are given and record just the call, so no result is
  // ever delivered by this provider.
  void SetRewardAdResultCallback(RewardAdResultCallback) override { calls.push_back("SetRewardAdResultCallback"); }
  void SetIntersitialShowCallback(AdEventCallback) override { calls.push_back("SetIntersitialShowCallback"); }
  void SetIntersitialCloseCallback(AdEventCallback) override { calls.push_back("SetIntersitialCloseCallback"); }
};

// The name must be spelled exactly as RecordingProvider records it, odd spellings included,
// because the forwarding test compares the two strings.
struct FacadeOp {
  const char* name;
  std::function<void(GameAd&)> call;
  // True for the four show requests. Hiding, readiness questions and callback setters must get
  // through offline as well.
  bool needsNetwork;
};

const FacadeOp kFacadeOps[] = {
    {"IsRewardReady", [](GameAd& a) { a.IsRewardReady(); }, false},
    {"IsInterstitialReady", [](GameAd& a) { a.IsInterstitialReady(); }, false},
    {"ShowRewardAd", [](GameAd& a) { a.ShowRewardAd(); }, true},
    {"ShowInterstitialAd", [](GameAd& a) { a.ShowInterstitialAd(); }, true},
    {"ShowBannerAdAtTop", [](GameAd& a) { a.ShowBannerAdAtTop(); }, true},
    {"ShowBannerAdAtBottom", [](GameAd& a) { a.ShowBannerAdAtBottom(); }, true},
    {"HideBannerAdAtTop", [](GameAd& a) { a.HideBannerAdAtTop(); }, false},
    {"hideBannerAdAtBottom", [](GameAd& a) { a.hideBannerAdAtBottom(); }, false},
    {"SetRewardAdResultCallback", [](GameAd& a) { a.SetRewardAdResultCallback({}); }, false},
    {"SetIntersitialShowCallback", [](GameAd& a) { a.SetIntersitialShowCallback({}); }, false},
    {"SetIntersitialCloseCallback", [](GameAd& a) { a.SetIntersitialCloseCallback({}); }, false},
};

class AdFacadeTest : public ::hayride::testing_support::ProcessStateTest {};

// Depends on GameAd having no provider when the test begins. A new LogCapture for each operation
// makes the counts apply to that single call.
TEST_F(AdFacadeTest, WithoutProviderEveryCallLogsAndReadinessIsFalse) {
  GameAd& ad = GameAd::instance();
  for (const FacadeOp& op : kFacadeOps) {
    SCOPED_TRACE(op.name);
    LogCapture log;
    op.call(ad);
    EXPECT_EQ(log.Count("Ad Provider is null!!!", hr::LogLevel::Error), 1);
    EXPECT_EQ(log.lines.size(), 1u);
  }
  // Asked again outside the loop because the table's lambdas discard the returned value.
  EXPECT_FALSE(ad.IsRewardReady());
  EXPECT_FALSE(ad.IsInterstitialReady());
}

TEST_F(AdFacadeTest, ShowRequestsNeedTheNetworkTheRestForwardsAlways) {
  GameAd& ad = GameAd::instance();
  auto provider = std::make_shared<RecordingProvider>();
  ad.SetAdProvider(provider);
  bool online = true;
  // The predicate reads the local `online` by reference, so changing that variable changes the
  // answer for the next call. It is valid only while this test runs.
  ad.SetNetworkReachability([&] { return online; });
  for (bool net : {true, false}) {
    online = net;
    for (const FacadeOp& op : kFacadeOps) {
      SCOPED_TRACE(std::string(op.name) + (net ? " online" : " offline"));
      provider->calls.clear();
      LogCapture log;
      op.call(ad);
      // Online, all 11 operations arrive. Offline, the 4 show requests are dropped with an error
      // and the other 7 still arrive.
      bool dropped = op.needsNetwork && !net;
      EXPECT_EQ(provider->calls, dropped ? std::vector<std::string>{} : std::vector<std::string>{op.name});
      EXPECT_EQ(log.Count("Network is not reachable!!", hr::LogLevel::Error), dropped ? 1 : 0);
      EXPECT_EQ(log.Count("Ad Provider is null!!!"), 0);
    }
  }
}

// --- SdkAdProvider over a scripted SDK -----------------------------------------------------------

// An SDK whose answers come when the test says so.
class ScriptedSdk : public IAdSdk {
 public:
  int consentStatus = kConsentNotStored;
  bool mustAskConsent = false;
  bool rewardedReady = true, interstitialReady = true;
  // The two pending slots keep the provider's question open until the test answers it, which lets
  // a test look at the state in between.
  RegionAnswer pendingRegion;
  ConsentAnswer pendingConsent;
  int regionQueries = 0, consentRequests = 0, initializations = 0;
  std::vector<std::string> calls;
  // Filled by the provider through the setters below and fired by the tests in place of a real
  // SDK. They are empty before the provider is built and after it is gone.
  Notification granted, abandoned, videoClosed, interShown, interClosed;

  // The slot is emptied before the answer runs, so one question gets one answer and the callback
  // is free to ask the next one. A question must be pending, as calling an empty std::function
  // throws.
  void AnswerRegion() { std::exchange(pendingRegion, {})(mustAskConsent, "region"); }
  void AnswerConsent(int status) { std::exchange(pendingConsent, {})(status, "player said so"); }

  int ReadConsentStatus() override { return consentStatus; }
  void QueryConsentRegion(RegionAnswer answer) override {
    ++regionQueries;
    pendingRegion = std::move(answer);
  }
  void RequestConsent(ConsentAnswer answer) override {
    ++consentRequests;
    pendingConsent = std::move(answer);
  }
  // Starting up is both counted and written to `calls`, so a test that compares the whole call
  // list has to clear this entry or expect it.
  void Initialize(int region) override {
    ++initializations;
    calls.push_back("Initialize " + std::to_string(region));
  }
  // Leaves no entry in `calls`, unlike the interstitial question below, so expected call lists do
  // not mention it.
  bool IsRewardedVideoReady() override { return rewardedReady; }
  bool IsInterstitialReady(const std::string& p) override {
    calls.push_back("IsInterstitialReady " + p);
    return interstitialReady;
  }
  void ShowRewardedVideo(const std::string& p) override { calls.push_back("ShowRewardedVideo " + p); }
  void ShowInterstitial(const std::string& p) override { calls.push_back("ShowInterstitial " + p); }
  void ShowBannerAtTop(const std::string& p) override { calls.push_back("ShowBannerAtTop " + p); }
  void ShowBannerAtBottom(const std::string& p) override { calls.push_back("ShowBannerAtBottom " + p); }
  void HideBannerAtTop() override { calls.push_back("HideBannerAtTop"); }
  void HideBannerAtBottom() override { calls.push_back("HideBannerAtBottom"); }
  void SetRewardGrantedHandler(Notification h) override { granted = std::move(h); }
  void SetRewardAbandonedHandler(Notification h) override { abandoned = std::move(h); }
  void SetRewardedVideoClosedHandler(Notification h) override { videoClosed = std::move(h); }
  void SetInterstitialShownHandler(Notification h) override { interShown = std::move(h); }
  void SetInterstitialClosedHandler(Notification h) override { interClosed = std::move(h); }
};

// The first two fields set up the SDK; the last two say which questions the provider is expected
// to ask.
struct ConsentCase {
  int stored;
  bool mustAsk;
  bool asksRegion;
  bool asksConsent;
};

class AdConsentStartTest : public ::hayride::testing_support::ProcessStateTestWithParam<ConsentCase> {};

// Walks the start-up as far as the case goes: stored status, region answer, player's answer. At
// each stop it checks that the SDK has been initialised once or not yet.
TEST_P(AdConsentStartTest, InitialisesOnlyOnceTheDecisionIsKnown) {
  const ConsentCase& c = GetParam();
  LogCapture log;
  auto sdk = std::make_shared<ScriptedSdk>();
  sdk->consentStatus = c.stored;
  sdk->mustAskConsent = c.mustAsk;
  // Construction alone starts the consent sequence, so the SDK's answers have to be set before
  // this line.
  SdkAdProvider provider(sdk);

  EXPECT_EQ(sdk->regionQueries, c.asksRegion ? 1 : 0);
  if (!c.asksRegion) {
    EXPECT_EQ(sdk->initializations, 1) << "a stored decision starts the SDK at once";
    EXPECT_EQ(sdk->calls, std::vector<std::string>{"Initialize 0"});
    return;
  }
  EXPECT_EQ(sdk->initializations, 0) << "not before the region answer";
  // The answer carries mustAskConsent. False leads straight to initialisation, true to the
  // question for the player.
  sdk->AnswerRegion();
  EXPECT_EQ(sdk->consentRequests, c.asksConsent ? 1 : 0);
  if (!c.asksConsent) {
    EXPECT_EQ(sdk->initializations, 1);
    return;
  }
  EXPECT_EQ(sdk->initializations, 0) << "inside the Union: not before the player answered";
  // Declining starts the SDK too: start-up waits for an answer, not for agreement.
  sdk->AnswerConsent(kConsentDeclined);
  EXPECT_EQ(sdk->initializations, 1);
  // 2 is the value of kConsentDeclined, and the text after the comma is the message ScriptedSdk
  // passes along.
  EXPECT_EQ(log.Count("===> accessPrivacyInforCallback Event result: 2,player said so", hr::LogLevel::Info), 1);
}

// The stored decisions are paired with mustAsk true to show that the region is not even queried
// then. An unreadable status takes the same path as a missing one.
INSTANTIATE_TEST_SUITE_P(Ad, AdConsentStartTest,
                         ::testing::Values(ConsentCase{kConsentAccepted, true, false, false},
                                           ConsentCase{kConsentDeclined, true, false, false},
                                           ConsentCase{kConsentNotStored, false, true, false},
                                           ConsentCase{kConsentUnreadable, false, true, false},
                                           ConsentCase{kConsentNotStored, true, true, true},
                                           ConsentCase{kConsentUnreadable, true, true, true}));

class AdProviderTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  AdProviderTest() {
    // Set before the provider is built, so it initialises at once and no consent question is left
    // open in these tests.
    sdk->consentStatus = kConsentAccepted;
    provider = std::make_unique<SdkAdProvider>(sdk);
    provider->SetRewardAdResultCallback([this](bool isReward, const std::string& msg) {
      results.push_back(std::string(isReward ? "reward " : "no reward ") + msg);
    });
  }
  // Sends the provider's own video placement along with the message. The ASSERT only leaves this
  // helper: an empty slot fails the test without being called, and the test body goes on.
  void Notify(const IAdSdk::Notification& slot, const char* msg = "m") {
    ASSERT_TRUE(slot);
    slot(std::string(SdkAdProvider::videoId), msg);
  }
  // Declared before the provider, so it is ready when the constructor body runs and is released
  // after the provider has been destroyed.
  std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
  std::unique_ptr<SdkAdProvider> provider;
  std::vector<std::string> results;
};

// A grant is only remembered; the answer goes out when the video closes and carries the closing
// message. That is why the "m" sent with the grants never shows up in the results.
TEST_F(AdProviderTest, RewardCountsOnlyWhenGrantedDuringThisVideo) {
  provider->ShowRewardAd();
  Notify(sdk->granted);
  Notify(sdk->videoClosed, "done");
  // The next video is closed without a grant: the earlier reward must not carry over.
  provider->ShowRewardAd();
  // No grant came during this second video, so the one from the first must have been cleared when
  // the second was shown.
  Notify(sdk->videoClosed, "skipped");
  // Granted, then abandoned.
  provider->ShowRewardAd();
  Notify(sdk->granted);
  Notify(sdk->abandoned);
  // The abandonment came after the grant and cancels it, so closing reports no reward.
  Notify(sdk->videoClosed, "left");
  EXPECT_EQ(results, (std::vector<std::string>{"reward done", "no reward skipped", "no reward left"}));
}

TEST_F(AdProviderTest, OnlyTheLastInstalledCallbackHearsTheResult) {
  std::vector<std::string> second;
  provider->ShowRewardAd();
  // Replaced while a video is already running. The callback is looked up when the video closes, so
  // the new one gets the answer and the old one hears nothing.
  provider->SetRewardAdResultCallback([&](bool isReward, const std::string&) { second.push_back(isReward ? "yes" : "no"); });
  Notify(sdk->granted);
  Notify(sdk->videoClosed);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(second, std::vector<std::string>{"yes"});
}

TEST_F(AdProviderTest, AShowTheSdkCannotServeLeavesThePlayingVideosRewardAlone) {
  provider->ShowRewardAd();
  Notify(sdk->granted);
  sdk->rewardedReady = false;  // the video is still on screen
  // This request must neither reach the SDK nor clear the remembered grant. Clearing it before
  // asking for readiness would cost the player the reward already earned.
  provider->ShowRewardAd();
  Notify(sdk->videoClosed, "done");
  EXPECT_EQ(results, std::vector<std::string>{"reward done"});
  // Two requests were made but only the first was passed on.
  EXPECT_EQ(std::count(sdk->calls.begin(), sdk->calls.end(), "ShowRewardedVideo pzrw_video0"), 1);
}

TEST_F(AdProviderTest, PlacementsAndInterstitialCallbacks) {
  int shown = 0, closed = 0;
  provider->SetIntersitialShowCallback([&] { ++shown; });
  provider->SetIntersitialCloseCallback([&] { ++closed; });
  // Drops the "Initialize" entry left by building the provider in the fixture.
  sdk->calls.clear();
  provider->IsInterstitialReady();
  provider->ShowRewardAd();
  provider->ShowInterstitialAd();
  provider->ShowBannerAdAtTop();
  provider->ShowBannerAdAtBottom();
  provider->HideBannerAdAtTop();
  provider->hideBannerAdAtBottom();
  // The readiness question appears once, from the explicit call, so ShowInterstitialAd passes its
  // request on without asking the SDK again.
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{
                            "IsInterstitialReady pzrw_tableplaque0", "ShowRewardedVideo pzrw_video0",
                            "ShowInterstitial pzrw_tableplaque0", "ShowBannerAtTop pzrw_banner0",
                            "ShowBannerAtBottom pzrw_banner0", "HideBannerAtTop", "HideBannerAtBottom"}));
  // Called directly because Notify would send the video placement. The game's callbacks take no
  // arguments, so placement and message end at the provider.
  sdk->interShown("pzrw_tableplaque0", "a");
  sdk->interClosed("pzrw_tableplaque0", "b");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(closed, 1);
}

TEST(AdProviderLifetimeTest, AnswersAfterTheProviderIsGoneDoNothing) {
  auto sdk = std::make_shared<ScriptedSdk>();
  sdk->mustAskConsent = true;
  auto provider = std::make_unique<SdkAdProvider>(sdk);
  sdk->AnswerRegion();
  // Checked first because AnswerConsent would otherwise call an empty function and throw.
  ASSERT_TRUE(sdk->pendingConsent);
  provider.reset();
  // The SDK outlives the provider through the test's own pointer and still holds the answer
  // callback it was given. Running that callback now must not touch the destroyed provider or
  // start the SDK.
  sdk->AnswerConsent(kConsentAccepted);
  EXPECT_EQ(sdk->initializations, 0);
  EXPECT_FALSE(sdk->granted) << "the provider empties the slots it filled";
  EXPECT_FALSE(sdk->videoClosed);
}

// --- SDKInfo -----------------------------------------------------------------------------------

TEST(AdSettingsTest, TheAuthoredAssetLoadsAndBecomesTheGlobalInstance) {
  hr::Resources::SetRoot(kAssets);
  // Emptied first, so that the comparison below proves it was Load that installed the instance.
  SDKInfo::SetInstance(nullptr);
  auto info = SDKInfo::Load();
  ASSERT_TRUE(info) << info.error;
  EXPECT_EQ(SDKInfo::instance(), info.value);
  EXPECT_TRUE(info.value->reachable);
  EXPECT_TRUE(info.value->rewardedReady);
  EXPECT_GT(info.value->rewardedDurationSeconds, 0);
  SDKInfo::SetInstance(nullptr);
}

// The message is only the part after the file name; the test puts the path in front of it.
struct BadSdkFile {
  const char* json;
  const char* message;
};

class AdSettingsErrorTest : public ::hayride::testing_support::ProcessStateTestWithParam<BadSdkFile> {};

TEST_P(AdSettingsErrorTest, NamesFilePathAndReason) {
  const BadSdkFile& c = GetParam();
  fs::path root = OwnTempDir("ads_settings");
  fs::create_directories(root / "settings");
  {
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(root / "settings" / "sdk.json") << c.json;
  }
  hr::Resources::SetRoot(root);
  SDKInfo::SetInstance(nullptr);
  auto info = SDKInfo::Load();
  // The root goes back before the checks, so it is restored whatever they find.
  hr::Resources::SetRoot(kAssets);
  EXPECT_FALSE(info);
  // Compares the full text: file path, JSON path and reason, as in "<root>/settings/sdk.json:
  // $.bannerReady: unknown field".
  EXPECT_EQ(info.error, (root / "settings" / "sdk.json").string() + ": " + c.message);
  EXPECT_EQ(SDKInfo::instance(), nullptr) << "a broken file does not become the setting";
  fs::remove_all(root);
}

// Every file has exactly one mistake, so there is only one message it can produce. A new required
// setting has to be added to all rows but the one that tests its absence.
INSTANTIATE_TEST_SUITE_P(
    Ad, AdSettingsErrorTest,
    ::testing::Values(
        BadSdkFile{R"({"region": "other", "reachable": true, "rewardedReady": true, "interstitialReady": true,
                     "interstitialCloseDelaySeconds": 2})",
                   "$.rewardedDurationSeconds: missing required field"},
        BadSdkFile{R"({"region": "mars", "reachable": true, "rewardedReady": true, "interstitialReady": true,
                     "rewardedDurationSeconds": 5, "interstitialCloseDelaySeconds": 2})",
                   "$.region: expected one of \"other\", \"eu\", got \"mars\""},
        BadSdkFile{R"({"region": "eu", "reachable": "yes", "rewardedReady": true, "interstitialReady": true,
                     "rewardedDurationSeconds": 5, "interstitialCloseDelaySeconds": 2})",
                   "$.reachable: expected true or false, got \"yes\""},
        BadSdkFile{R"({"region": "eu", "reachable": true, "rewardedReady": true, "interstitialReady": true,
                     "rewardedDurationSeconds": 0, "interstitialCloseDelaySeconds": 2})",
                   "$.rewardedDurationSeconds: must be at least 0.5, got 0"},
        BadSdkFile{R"({"region": "eu", "reachable": true, "rewardedReady": true, "interstitialReady": true,
                     "rewardedDurationSeconds": 5, "interstitialCloseDelaySeconds": 2, "bannerReady": true})",
                   "$.bannerReady: unknown field"}));

// --- the house-ad SDK with its overlays ------------------------------------------------------------

// One engine, a fresh preferences store, a canvas for the overlays, and the house back end
// installed in GameAd.
class AdHouseTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The order matters: the preferences folder is emptied before it is opened, so no consent from
  // an earlier run is read, and the resource root is set before localization loads its tables from
  // it.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    GameAd::ResetInstance();
    prefsDir = OwnTempDir("ads_prefs");
    fs::remove_all(prefsDir);
    ASSERT_TRUE(hr::PlayerPrefs::Open(prefsDir));
    hr::Resources::SetRoot(kAssets);
    LocalizationManager::ResetInstance();
    LocalizationManager::instance().Language(GameLanguages::en);
    // With no tables, later checks could compare a key with the same key and pass without proving
    // anything.
    ASSERT_NE(HouseAdText::Get(HouseAdText::kClose), HouseAdText::kClose) << "the localization tables are loaded";
    canvas = hr::Node::Create("Canvas");
    canvas->AddComponent<hr::Canvas>();
    // Outside the Union no consent is needed, so ads are available right after Start. Tests of the
    // pop-up change this first.
    settings.region = AdRegion::other;
  }
  // GameAd lets go of its provider before the SDK is released, and the preferences are closed
  // before their folder is deleted.
  void TearDown() override {
    GameAd::ResetInstance();
    sdk.reset();
    LocalizationManager::ResetInstance();
    hr::PlayerPrefs::Close();
    fs::remove_all(prefsDir);
  }

  // (Re)creates the back end with the current settings, as the root component does at start.
  void Start() {
    // The old provider leaves GameAd before the new back end is made. Preferences are left alone,
    // so a second Start behaves like the next launch of the game.
    GameAd::ResetInstance();
    sdk = CreateAdBackEnd(settings, std::make_unique<HouseAdCanvasScreens>(canvas));
    // The cast is valid because the line above passed in this very type. The pointer is borrowed
    // from `sdk` and is stale once that is replaced or reset.
    screens = static_cast<HouseAdCanvasScreens*>(&sdk->screens());
  }
  // Installs a result callback and shows a rewarded video, as the screens do.
  void ShowRewarded() {
    GameAd::instance().SetRewardAdResultCallback([this](bool isReward, const std::string& msg) {
      results.push_back(std::string(isReward ? "reward " : "no reward ") + msg);
    });
    GameAd::instance().ShowRewardAd();
  }
  // A missing root, path or component gives null, so callers can assert on the button itself.
  static hr::Button* ButtonAt(hr::Node* root, const char* path) {
    hr::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<hr::Button>() : nullptr;
  }
  static std::string TextAt(hr::Node* root, const char* path) {
    hr::Node* n = root ? root->Find(path) : nullptr;
    auto* t = n ? n->GetComponent<hr::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }

  // Declared first and so destroyed last, after the members that refer to nodes living in it.
  hr::Engine engine;
  fs::path prefsDir;
  hr::Node* canvas = nullptr;
  // Change these before Start. Tests that alter a running back end go through sdk->settings()
  // instead.
  SDKInfo settings;
  std::shared_ptr<HouseAdSdk> sdk;
  HouseAdCanvasScreens* screens = nullptr;
  std::vector<std::string> results;
};

class AdHouseConsentTest : public AdHouseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdHouseConsentTest, PopupStoresTheAnswerAndIsNotAskedAgain) {
  const bool accept = GetParam();
  settings.region = AdRegion::eu;
  Start();
  engine.StepFrames(2);
  ASSERT_NE(screens->consentNode(), nullptr) << "inside the Union the player is asked";
  EXPECT_FALSE(sdk->initialized());
  EXPECT_FALSE(GameAd::instance().IsRewardReady()) << "no ads before the answer";

  hr::Button* button = ButtonAt(screens->consentNode(), accept ? "Card/BtnAccept" : "Card/BtnDecline");
  ASSERT_NE(button, nullptr);
  // The click does all its work at once: the checks that follow see the stored answer, the closed
  // pop-up and the started SDK with no frame in between.
  button->Click();
  EXPECT_EQ(hr::PlayerPrefs::GetInt(HouseAdSdk::kConsentKey), accept ? kConsentAccepted : kConsentDeclined);
  EXPECT_EQ(screens->consentNode(), nullptr);
  EXPECT_TRUE(sdk->initialized());
  EXPECT_TRUE(GameAd::instance().IsRewardReady());

  // The next start of the game reads the stored answer and asks nothing.
  engine.StepFrames(1);
  // The region is still inside the Union, so only the stored answer can keep the pop-up away this
  // time.
  Start();
  EXPECT_EQ(screens->consentNode(), nullptr);
  EXPECT_TRUE(sdk->initialized());
}

INSTANTIATE_TEST_SUITE_P(Ad, AdHouseConsentTest, ::testing::Bool());

// The root component creates the ad back end just before it initialises localization, so the
// pop-up may open before the player's language is set; its texts follow once it is.
TEST_F(AdHouseTest, ConsentTextsFollowALanguageSetAfterThePopupOpened) {
  settings.region = AdRegion::eu;
  Start();
  engine.StepFrames(1);
  hr::Node* popup = screens->consentNode();
  ASSERT_NE(popup, nullptr);
  // Kept as a copy, because the label itself is about to change.
  const std::string english = TextAt(popup, "Card/BtnAccept/Text");
  EXPECT_EQ(english, HouseAdText::Get(HouseAdText::kConsentAccept));
  LocalizationManager::instance().Language(GameLanguages::zh_cn);
  // Get is evaluated after the switch and so returns the Chinese text. The next check rules out
  // that label and table both stayed English.
  EXPECT_EQ(TextAt(popup, "Card/BtnAccept/Text"), HouseAdText::Get(HouseAdText::kConsentAccept));
  EXPECT_NE(TextAt(popup, "Card/BtnAccept/Text"), english);
  EXPECT_EQ(TextAt(popup, "Card/Title"), HouseAdText::Get(HouseAdText::kConsentTitle));
}

TEST_F(AdHouseTest, ConsentStatusFromTheStore) {
  settings.region = AdRegion::eu;
  Start();
  // Each row writes the key in its own way and names the status to be read back. A number other
  // than 1 or 2, such as 7, and a value of the wrong type both count as unreadable rather than as
  // consent.
  struct Row {
    std::function<void()> store;
    int status;
  } rows[] = {
      {[] { hr::PlayerPrefs::DeleteKey(HouseAdSdk::kConsentKey); }, kConsentNotStored},
      {[] { hr::PlayerPrefs::SetInt(HouseAdSdk::kConsentKey, 1); }, kConsentAccepted},
      {[] { hr::PlayerPrefs::SetInt(HouseAdSdk::kConsentKey, 2); }, kConsentDeclined},
      {[] { hr::PlayerPrefs::SetInt(HouseAdSdk::kConsentKey, 7); }, kConsentUnreadable},
      {[] { hr::PlayerPrefs::SetString(HouseAdSdk::kConsentKey, "yes"); }, kConsentUnreadable},
  };
  for (const Row& r : rows) {
    r.store();
    EXPECT_EQ(sdk->ReadConsentStatus(), r.status);
  }
  // An unreadable status is asked again.
  engine.StepFrames(1);
  // The last row left the string "yes" in the store, so this start finds an unreadable status.
  Start();
  EXPECT_NE(screens->consentNode(), nullptr);
}

TEST_F(AdHouseTest, OutsideTheUnionNothingIsAsked) {
  Start();
  EXPECT_EQ(screens->consentNode(), nullptr);
  EXPECT_TRUE(sdk->initialized());
  // Nothing is stored on the player's behalf, so a later start inside the Union would still ask.
  EXPECT_FALSE(hr::PlayerPrefs::HasKey(HouseAdSdk::kConsentKey));
}

TEST_F(AdHouseTest, FinishingTheVideoGrantsTheRewardOnRealTime) {
  Start();
  // If the advert ran on scaled time, its 5 seconds would take 5000 here and the checks below
  // would find it still at the start.
  hr::Time::SetTimeScale(0.001f);  // the level pause: the advert must not stretch with it
  ASSERT_TRUE(GameAd::instance().IsRewardReady());
  ShowRewarded();
  hr::Node* overlay = screens->rewardedNode();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(GameAd::instance().IsRewardReady()) << "one advert at a time";
  EXPECT_EQ(TextAt(overlay, "Card/Countdown"), HouseAdText::Get(HouseAdText::kRewardedCountdown, 5));

  engine.RunFor(1.5);
  // After 1.5 of 5 seconds 3.5 remain, and the countdown rounds up to 4.
  EXPECT_EQ(TextAt(overlay, "Card/Countdown"), HouseAdText::Get(HouseAdText::kRewardedCountdown, 4));
  // 1.5 + 3.4 = 4.9 seconds, just short of the end; the next 0.2 brings it to 5.1.
  engine.RunFor(3.4);
  EXPECT_TRUE(results.empty()) << "nothing before the end";
  engine.RunFor(0.2);
  EXPECT_EQ(TextAt(overlay, "Card/Countdown"), HouseAdText::Get(HouseAdText::kRewardedEarned));
  EXPECT_TRUE(results.empty()) << "the answer comes when the advert closes";
  // The overlay stays up for the outro once the video has ended. The 0.1 seconds already spent in
  // it carry this run past its end, where the overlay closes and the result is sent.
  engine.RunFor(HouseAdSdk::kRewardedOutroSeconds);
  EXPECT_EQ(results, std::vector<std::string>{"reward completed"});
  EXPECT_EQ(screens->rewardedNode(), nullptr);
  EXPECT_TRUE(GameAd::instance().IsRewardReady());
}

TEST_F(AdHouseTest, ClosingEarlyAbandonsTheReward) {
  Start();
  ShowRewarded();
  engine.RunFor(2);
  hr::Button* close = ButtonAt(screens->rewardedNode(), "Card/BtnClose");
  ASSERT_NE(close, nullptr);
  close->Click();
  EXPECT_EQ(results, std::vector<std::string>{"no reward closed before the end"});
  EXPECT_EQ(screens->rewardedNode(), nullptr);
  // Runs well past the time the video would have ended, to show that closing also stopped its
  // countdown.
  engine.RunFor(10);
  EXPECT_EQ(results.size(), 1u) << "one answer per video";
}

TEST_F(AdHouseTest, ClosingAfterTheEndKeepsTheReward) {
  Start();
  ShowRewarded();
  // Lands just after the end, while the outro still shows the overlay. Closing by hand then gives
  // the same answer as letting it run out.
  engine.RunFor(settings.rewardedDurationSeconds + 0.1);
  ButtonAt(screens->rewardedNode(), "Card/BtnClose")->Click();
  EXPECT_EQ(results, std::vector<std::string>{"reward completed"});
}

TEST_F(AdHouseTest, UnavailableAdsAreNotReadyAndGrantNothing) {
  settings.rewardedReady = false;
  settings.interstitialReady = false;
  Start();
  EXPECT_FALSE(GameAd::instance().IsRewardReady());
  EXPECT_FALSE(GameAd::instance().IsInterstitialReady());
  int interstitials = 0;
  GameAd::instance().SetIntersitialShowCallback([&] { ++interstitials; });
  ShowRewarded();
  GameAd::instance().ShowInterstitialAd();
  engine.RunFor(10);
  EXPECT_EQ(screens->rewardedNode(), nullptr);
  EXPECT_EQ(screens->interstitialNode(), nullptr);
  // A video that never opened gives no answer at all, not even "no reward", so callers cannot wait
  // for one.
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(interstitials, 0);
}

TEST_F(AdHouseTest, WithoutNetworkNothingIsShownAndNoAnswerComes) {
  settings.reachable = false;
  Start();
  LogCapture log;
  // The result callback is installed even though the show request is dropped, as setting it needs
  // no network.
  ShowRewarded();
  engine.RunFor(10);
  EXPECT_EQ(log.Count("Network is not reachable!!", hr::LogLevel::Error), 1);
  EXPECT_EQ(screens->rewardedNode(), nullptr);
  EXPECT_TRUE(results.empty());
  // The network comes back: the same installed callback answers the next video.
  sdk->settings().reachable = true;
  // Calls GameAd directly rather than ShowRewarded, which would install the callback a second time
  // and hide whether the first one survived.
  GameAd::instance().ShowRewardAd();
  engine.RunFor(settings.rewardedDurationSeconds + HouseAdSdk::kRewardedOutroSeconds + 0.1);
  EXPECT_EQ(results, std::vector<std::string>{"reward completed"});
}

// Counts the analytics events sent.
class CountingTracker : public IGameTracker {
 public:
  std::vector<std::string> names;
  // Keeps the name alone; attributes and the number are ignored. The level events below do
  // nothing, so `names` holds normal events only.
  void NormalEvent(std::string_view name, const TrackAttributes*, int) override { names.emplace_back(name); }
  void LevelStartEvent(std::string_view) override {}
  void LevelPassEvent(std::string_view) override {}
  void LevelFailEvent(std::string_view) override {}
};

TEST_F(AdHouseTest, AdButtonPatternGrantsOnlyOnSuccessAndSendsItsEventOnlyWhenReady) {
  MyGameTrack::ResetInstance();
  auto tracker = std::make_shared<CountingTracker>();
  MyGameTrack::instance().SetTracker(tracker);
  int granted = 0;
  auto grant = [&] { ++granted; };

  settings.rewardedReady = false;
  Start();
  // An advert that is not ready makes the call return false, with neither an event nor a grant.
  EXPECT_FALSE(PlayRewardedVideo(grant, TrackEventName::OfflineAd));
  EXPECT_TRUE(tracker->names.empty()) << "not ready: no event";

  // Changed on the running SDK, without another Start, and in force from the next question on.
  sdk->settings().rewardedReady = true;
  ASSERT_TRUE(PlayRewardedVideo(grant, TrackEventName::OfflineAd));
  // The event is sent when the video starts, before it is known whether the player will earn
  // anything.
  EXPECT_EQ(tracker->names, std::vector<std::string>{"OfflineAd"});
  engine.RunFor(1);
  {
    LogCapture log;
    // The failure message is expected through Debuger, so its switch has to be on before the click
    // that causes it.
    Debuger::EnableLogger = true;
    ButtonAt(screens->rewardedNode(), "Card/BtnClose")->Click();
    EXPECT_EQ(log.Count("reward failed:closed before the end"), 1);
  }
  EXPECT_EQ(granted, 0);

  ASSERT_TRUE(PlayRewardedVideo(grant, TrackEventName::OfflineAd));
  engine.RunFor(settings.rewardedDurationSeconds + HouseAdSdk::kRewardedOutroSeconds + 0.1);
  // Exactly one: neither the refused call nor the abandoned video left a grant behind to be paid
  // out now.
  EXPECT_EQ(granted, 1);
  MyGameTrack::ResetInstance();
}

TEST_F(AdHouseTest, InterstitialClosesOnlyAfterItsDelay) {
  Start();
  hr::Time::SetTimeScale(0.001f);
  std::vector<std::string> events;
  GameAd::instance().SetIntersitialShowCallback([&] { events.push_back("shown"); });
  GameAd::instance().SetIntersitialCloseCallback([&] { events.push_back("closed"); });
  ASSERT_TRUE(GameAd::instance().IsInterstitialReady());
  GameAd::instance().ShowInterstitialAd();
  // The shown callback runs inside the request itself, with no frame needed.
  EXPECT_EQ(events, std::vector<std::string>{"shown"});
  hr::Node* overlay = screens->interstitialNode();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(TextAt(overlay, "Card/BtnClose/Text"), HouseAdText::Get(HouseAdText::kInterstitialWait, 2));

  // Stops 0.3 seconds before the delay is over, so the following click comes too early.
  engine.RunFor(settings.interstitialCloseDelaySeconds - 0.3);
  hr::Button* close = ButtonAt(overlay, "Card/BtnClose");
  ASSERT_NE(close, nullptr);
  close->Click();
  // The rule lives in the SDK and not just in the button: a direct request to close is refused as
  // well.
  EXPECT_FALSE(sdk->CloseInterstitial());
  EXPECT_EQ(events, std::vector<std::string>{"shown"}) << "too early: it stays";
  EXPECT_NE(screens->interstitialNode(), nullptr);

  // -0.3 + 0.4 puts the clock 0.1 seconds past the delay. Overlay and button are still the same
  // nodes, so the earlier pointers can be used.
  engine.RunFor(0.4);
  EXPECT_EQ(TextAt(overlay, "Card/BtnClose/Text"), HouseAdText::Get(HouseAdText::kClose));
  close->Click();
  EXPECT_EQ(events, (std::vector<std::string>{"shown", "closed"}));
  EXPECT_EQ(screens->interstitialNode(), nullptr);
}

TEST_F(AdHouseTest, BannersComeAndGo) {
  Start();
  GameAd& ad = GameAd::instance();
  ad.ShowBannerAdAtTop();
  EXPECT_NE(screens->bannerNode(BannerPosition::Top), nullptr);
  EXPECT_EQ(screens->bannerNode(BannerPosition::Bottom), nullptr);
  ad.ShowBannerAdAtBottom();
  ad.ShowBannerAdAtBottom();
  // Shown twice but hidden once below. The final child count of 0 shows that the second request
  // added no second banner.
  EXPECT_TRUE(sdk->IsBannerShown(BannerPosition::Bottom));
  ad.HideBannerAdAtTop();
  EXPECT_EQ(screens->bannerNode(BannerPosition::Top), nullptr);
  ad.hideBannerAdAtBottom();
  EXPECT_FALSE(sdk->IsBannerShown(BannerPosition::Bottom));
  // A frame passes before the children are counted, so removals that wait for the frame to finish
  // are done.
  engine.StepFrames(1);
  EXPECT_EQ(canvas->ChildCount(), 0u) << "nothing left behind";
}

TEST_F(AdHouseTest, WithoutAParentTheOverlaysGetACanvasOfTheirOwnOnTop) {
  GameAd::ResetInstance();
  sdk = CreateAdBackEnd(settings, std::make_unique<HouseAdCanvasScreens>(nullptr));
  // Start is not used here because it always passes the fixture's canvas, so the screens are
  // fetched by hand and the `screens` member stays null.
  auto* own = static_cast<HouseAdCanvasScreens*>(&sdk->screens());
  ShowRewarded();
  hr::Node* overlay = own->rewardedNode();
  ASSERT_NE(overlay, nullptr);
  auto* c = overlay->GetComponentInParent<hr::Canvas>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->node(), canvas);
  EXPECT_EQ(c->sortingOrder, HouseAdCanvasScreens::kOwnCanvasSortingOrder);
  EXPECT_TRUE(c->node()->IsPersistent());
}

// Headless pictures of the consent pop-up, an interstitial with a banner and the rewarded advert, to look at by eye; the test
// checks that the overlays cover the screen and that the card shows its sky.
TEST_F(AdHouseTest, ScreenshotsOfTheOverlays) {
  hr::Renderer renderer(1280, 720);
  ASSERT_TRUE(renderer.IsOk()) << renderer.error();
  hr::Art::SetEmojiRoot(std::string(HAYRIDE_SOURCE_DIR) + "/node_modules/@twemoji/svg");
  const fs::path dir = fs::path(::testing::TempDir()) / "house_ads";
  fs::create_directories(dir);

  settings.region = AdRegion::eu;
  Start();
  engine.StepFrames(1);
  renderer.RenderFrame(engine.scene());
  ASSERT_TRUE(renderer.SaveScreenshot(dir / "consent.png"));
  // Accepting here is what starts the SDK; without it the interstitial and the rewarded video
  // below would not be available.
  ButtonAt(screens->consentNode(), "Card/BtnAccept")->Click();

  GameAd::instance().ShowInterstitialAd();
  GameAd::instance().ShowBannerAdAtBottom();
  engine.RunFor(0.6);
  renderer.RenderFrame(engine.scene());
  ASSERT_TRUE(renderer.SaveScreenshot(dir / "interstitial.png"));
  // With the 0.6 seconds already run this is past the closing delay, so the click below is
  // accepted and clears the screen for the rewarded video.
  engine.RunFor(settings.interstitialCloseDelaySeconds);
  ButtonAt(screens->interstitialNode(), "Card/BtnClose")->Click();
  GameAd::instance().hideBannerAdAtBottom();

  ShowRewarded();
  engine.RunFor(1.3);
  renderer.RenderFrame(engine.scene());
  ASSERT_TRUE(renderer.SaveScreenshot(dir / "rewarded.png"));
  std::printf("house ad screenshots in %s\n", dir.c_str());

  SDL_Surface* pixels = renderer.ReadPixels();
  ASSERT_NE(pixels, nullptr);
  auto at = [&](int x, int y) {
    // The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels. Red is taken
    // from bits 16 to 23, green from 8 to 15 and blue from 0 to 7.
    Uint32 v = static_cast<const Uint32*>(pixels->pixels)[y * (pixels->pitch / 4) + x];
    return std::array<int, 3>{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                              static_cast<int>(v & 0xFF)};
  };
  auto corner = at(4, 4);
  // The three channels can add up to 765, so a sum below 120 means a nearly black corner outside
  // the card.
  EXPECT_LT(corner[0] + corner[1] + corner[2], 120) << "the backdrop darkens the screen";
  auto sky = at(640, 190);
  EXPECT_GT(sky[2], sky[0] + 60) << "the card shows a blue sky";
  // The surface from ReadPixels belongs to the caller. `at` reads from it, so it is freed only
  // after the last sample.
  SDL_FreeSurface(pixels);
}

}  // namespace
}  // namespace hayride
