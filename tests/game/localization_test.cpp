// Localization: the manager's look-ups, language changes and their listeners, the three widget
// components, reading the tables, and the tables' coverage of every key the game uses.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/debuger.h"
#include "data/system_data.h"
#include "engine/player_prefs.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/font.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/localization_asset.h"
#include "services/localization_components.h"
#include "services/localization_manager.h"
#include "data_fixture_test.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;
// HAYRIDE_SOURCE_DIR has to be a string literal macro, because the path is built by joining
// adjacent literals. The folder is therefore fixed at build time.
constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";
// The tests compare font paths against this text exactly, so the face must be installed at this
// very place on the machine that runs them.
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Builds a sprite with no picture data behind it. The name tells the tests which language's sprite
// they got, and the size lets the widget test see the rectangle follow it.
hr::SpritePtr Picture(float w, float h, const std::string& name) {
  hr::SpritePtr s = hr::Sprite::Create(nullptr, hr::RectF{}, {w, h});
  s->SetName(name);
  return s;
}

// A small asset: "Only_en" exists in English alone; "Level" and "Pair" take arguments.
std::shared_ptr<LocalizationAsset> MakeAsset() {
  // The three lists share one order: index 0 is zh_cn, 1 is en and 2 is zh_tw. Tests reach into
  // the lists by these positions, so reordering an entry here would make them edit another
  // language.
  auto a = std::make_shared<LocalizationAsset>();
  a->LocalizationFonts = {{GameLanguages::zh_cn, "cn.ttc"}, {GameLanguages::en, "en.ttc"}, {GameLanguages::zh_tw, "tw.ttc"}};
  // "Pair" takes its arguments in the opposite order in the Chinese texts, which shows that the
  // number in the braces picks the argument, not its place in the text.
  a->LocalizationKeyTexts = {
      {GameLanguages::zh_cn, std::vector<KeyText>{{"Hello", "你好"}, {"Level", "第{0}关"}, {"Pair", "{1}比{0}"}}},
      {GameLanguages::en,
       std::vector<KeyText>{{"Hello", "Hello"}, {"Level", "Level {0}"}, {"Pair", "{0} to {1}"}, {"Only_en", "English only"}}},
      {GameLanguages::zh_tw, std::vector<KeyText>{{"Hello", "妳好"}, {"Level", "第{0}關"}, {"Pair", "{1}比{0}"}}},
  };
  // zh_tw has a sprite list that is present but empty. That differs from an absent list: a look-up
  // finds nothing, yet no error is logged.
  a->LocalizationKeySprites = {
      {GameLanguages::zh_cn, std::vector<KeySprite>{{"Badge", Picture(64, 32, "badge_cn"), "cn"}}},
      {GameLanguages::en, std::vector<KeySprite>{{"Badge", Picture(80, 40, "badge_en"), "en"}}},
      {GameLanguages::zh_tw, std::vector<KeySprite>{}},
  };
  return a;
}

// Gives each test a fresh manager over the small in-memory asset. The load and save hooks are
// pointed at the stored field, so a language change here does not go through the player's settings
// record.
class LocalizationTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    hr::Resources::SetRoot(kAssets);
    Debuger::EnableLogger = true;
    // The sink and both hooks below capture this, so TearDown has to undo them while the fixture
    // still exists. Errors alone are collected; other levels are dropped.
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view m) {
      if (level == hr::LogLevel::Error) errors.emplace_back(m);
    });
    // The reset comes before the asset and the hooks are set, since those belong to the current
    // instance and would be lost with it.
    LocalizationManager::ResetInstance();
    asset = MakeAsset();
    Loc().SetAsset(asset);
    Loc().loadLanguage = [this] { return stored; };
    Loc().saveLanguage = [this](GameLanguages l) { stored = l; };
  }
  void TearDown() override {
    // Dropping the instance also drops the hooks and listeners a test left in it, some of which
    // refer to the fixture or to locals of the test body.
    LocalizationManager::ResetInstance();
    hr::Log::SetSink({});
  }
  static LocalizationManager& Loc() { return LocalizationManager::instance(); }

  hr::Engine engine;
  // Shared with the manager, so a test can edit the tables after SetUp. An edit shows in look-ups
  // once a language is set again.
  std::shared_ptr<LocalizationAsset> asset;
  GameLanguages stored = GameLanguages::en;  // the player's choice as the store holds it
  // Error messages in the order they were logged. Tests compare the whole list, so an unexpected
  // extra message fails them too.
  std::vector<std::string> errors;
};

// One table covers the forms of the look-up: no argument, one or more arguments, and a list of
// strings. A missing key gives an empty string in each form, never a formatted leftover.
TEST_F(LocalizationTest, LooksUpTextsAndFormatsOnlyFoundKeys) {
  Loc().Language(GameLanguages::en);
  struct Case {
    const char* what;
    // The look-up is stored as a function so that it runs in the loop below, where a failure is
    // reported with the name of its case.
    std::function<std::string()> lookUp;
    std::string expected;
  };
  // A placeholder without a matching argument stays as written: "{0} to {1}" with the single
  // argument 1 becomes "1 to {1}".
  const Case cases[] = {
      {"plain", [] { return Loc().GetLanguageText("Hello"); }, "Hello"},
      {"missing key", [] { return Loc().GetLanguageText("Nope"); }, ""},
      {"one argument", [] { return Loc().GetLanguageText("Level", 7); }, "Level 7"},
      {"two arguments", [] { return Loc().GetLanguageText("Pair", "a", std::string("b")); }, "a to b"},
      {"argument list", [] { return Loc().GetLanguageText("Pair", std::vector<std::string>{"x", "y"}); }, "x to y"},
      {"empty list leaves the text", [] { return Loc().GetLanguageText("Level", std::vector<std::string>{}); },
       "Level {0}"},
      {"no arguments leaves the text", [] { return Loc().GetLanguageText("Level"); }, "Level {0}"},
      {"placeholder past the arguments", [] { return Loc().GetLanguageText("Pair", 1); }, "1 to {1}"},
      {"missing key with an argument", [] { return Loc().GetLanguageText("Nope", 7); }, ""},
      {"missing key with two", [] { return Loc().GetLanguageText("Nope", 1, 2); }, ""},
      {"missing key with a list", [] { return Loc().GetLanguageText("Nope", std::vector<std::string>{"x"}); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lookUp(), c.expected) << c.what;
  EXPECT_TRUE(errors.empty());  // a missing key is not worth a message

  Loc().Language(GameLanguages::zh_cn);
  // The text is "{1}比{0}", so argument 1 (the number 2) comes first and argument 0 (the number 1)
  // last.
  EXPECT_EQ(Loc().GetLanguageText("Pair", 1, 2), "2比1");
}

// English comes first because it holds a key and a picture that zh_tw lacks. If the old entries
// were merged instead of replaced, "Only_en" and "Badge" would still be found after the change.
TEST_F(LocalizationTest, ChangingLanguageReplacesTextsPicturesAndFont) {
  Loc().Language(GameLanguages::en);
  EXPECT_EQ(Loc().Language(), GameLanguages::en);
  EXPECT_EQ(Loc().GetLanguageText("Only_en"), "English only");
  EXPECT_EQ(Loc().GetLanguageImage("Badge")->name(), "badge_en");
  EXPECT_EQ(Loc().GetLanguageFont(), "en.ttc");

  // A key present in English only shows as empty text in Traditional Chinese.
  Loc().Language(GameLanguages::zh_tw);
  EXPECT_EQ(Loc().GetLanguageText("Only_en"), "");
  EXPECT_EQ(Loc().GetLanguageText("Hello"), "妳好");
  // A key that exists for other languages and one that exists for none give the same null picture,
  // and the check on errors below shows that neither is reported.
  EXPECT_EQ(Loc().GetLanguageImage("Badge"), nullptr);
  EXPECT_EQ(Loc().GetLanguageImage("Nope"), nullptr);
  EXPECT_EQ(Loc().GetLanguageFont(), "tw.ttc");
  EXPECT_TRUE(errors.empty());
}

// English is loaded first so that there is something to keep. Index 2 is zh_tw, the language whose
// lists are taken away.
TEST_F(LocalizationTest, MissingListsAreReportedAndThePreviousTablesStay) {
  Loc().Language(GameLanguages::en);
  asset->LocalizationKeyTexts[2].texts.reset();
  asset->LocalizationKeySprites[2].sprites.reset();
  // An empty font name is the font's way of being absent. Unlike the two lists it adds no message,
  // which the exact comparison of errors proves.
  asset->LocalizationFonts[2].font.clear();

  Loc().Language(GameLanguages::zh_tw);
  // Comparing the whole list also fixes the order: the text list is reported before the sprite
  // list.
  EXPECT_EQ(errors, (std::vector<std::string>{"zh_tw localization text is null", "zh_tw localization sprite is null"}));
  EXPECT_EQ(Loc().GetLanguageText("Only_en"), "English only");
  EXPECT_EQ(Loc().GetLanguageImage("Badge")->name(), "badge_en");
  EXPECT_EQ(Loc().GetLanguageFont(), "en.ttc");
}

TEST_F(LocalizationTest, RepeatedTextKeyIsReportedAndTheFirstTextKept) {
  // Index 0 is zh_cn, so its list now holds "Hello" twice, first with "你好" and last with "again".
  asset->LocalizationKeyTexts[0].texts->push_back({"Hello", "again"});
  Loc().Language(GameLanguages::zh_cn);
  EXPECT_EQ(errors, std::vector<std::string>{"save key:Hello"});
  EXPECT_EQ(Loc().GetLanguageText("Hello"), "你好");
}

TEST_F(LocalizationTest, EveryLanguageSetReloadsAndRunsTheListenersInOrder) {
  // Each listener appends its own mark, so the string records both which listeners ran and in what
  // order.
  std::string ran;
  // The delegates are kept in named variables because removal needs the same delegate that was
  // added. A lambda written straight into the call could not be taken out again.
  hr::Delegate<> a([&] { ran += 'A'; });
  hr::Delegate<> b([&] { ran += 'B'; });
  hr::Delegate<> never([&] { ran += 'N'; });
  Loc().AddLocalizationEvent(a);
  Loc().AddLocalizationEvent(b);
  // Adding the same delegate twice makes two entries, so A runs twice per change, once on each
  // side of B.
  Loc().AddLocalizationEvent(a);

  // The listeners see the new tables.
  hr::Delegate<> reader([&] { ran += "[" + Loc().GetLanguageText("Hello") + "]"; });
  Loc().AddLocalizationEvent(reader);
  Loc().Language(GameLanguages::en);
  // The reader's mark holds the new language's text, so the tables must be in place before the
  // first listener that looks something up is called.
  EXPECT_EQ(ran, "ABA[Hello]");

  // The same language again still reloads (an edited table shows) and runs them all.
  asset->LocalizationKeyTexts[1].texts->at(0).text = "Howdy";
  ran.clear();
  Loc().Language(GameLanguages::en);
  EXPECT_EQ(ran, "ABA[Howdy]");

  // Removing one never added changes nothing; removing A takes out its last entry.
  Loc().RemoveLocalizationEvent(never);
  // Four entries remain: A, B, A and the reader.
  EXPECT_EQ(Loc().LocalizationEventCount(), 4u);
  Loc().RemoveLocalizationEvent(a);
  Loc().RemoveLocalizationEvent(reader);
  ran.clear();
  Loc().Language(GameLanguages::zh_cn);
  Loc().Language(GameLanguages::zh_tw);
  // One "AB" for each of the two changes. Had the removal taken the first A instead, the order
  // would be "BA" each time.
  EXPECT_EQ(ran, "ABAB");
}

// Init goes the same way as an ordinary change: it loads the tables, runs the listeners and saves
// the language, even though that language was just read from the store.
TEST_F(LocalizationTest, InitTakesTheStoredChoiceAndEveryChangeIsStored) {
  std::vector<GameLanguages> saved;
  // Replaces the hook from SetUp to keep the sequence of saves, and still writes stored as the
  // other one did.
  Loc().saveLanguage = [&](GameLanguages l) {
    saved.push_back(l);
    stored = l;
  };
  int refreshes = 0;
  Loc().AddLocalizationEvent([&] { ++refreshes; });
  stored = GameLanguages::zh_tw;
  Loc().Init();
  EXPECT_EQ(Loc().Language(), GameLanguages::zh_tw);
  EXPECT_EQ(Loc().GetLanguageText("Hello"), "妳好");
  EXPECT_EQ(refreshes, 1);
  Loc().Language(GameLanguages::zh_cn);
  // The first entry comes from Init and the second from the explicit change, so each of the two
  // saved exactly once.
  EXPECT_EQ(saved, (std::vector<GameLanguages>{GameLanguages::zh_tw, GameLanguages::zh_cn}));
  EXPECT_EQ(stored, GameLanguages::zh_cn);
}

// The choice lives in the player's settings record in the preferences store.
class LocalizationStoreTest : public testing_data::DataStoreTest {
 protected:
  // The base class prepares the store before the manager is made. The hooks are left as the
  // manager has them, so these tests run the real path to the settings record.
  void SetUp() override {
    DataStoreTest::SetUp();
    LocalizationManager::ResetInstance();
    LocalizationManager::instance().SetAsset(MakeAsset());
  }
  void TearDown() override {
    // The manager goes before the store, the reverse of SetUp, so it does not outlive what it
    // reads from.
    LocalizationManager::ResetInstance();
    DataStoreTest::TearDown();
  }
};

// Plays three launches against one store: a first run, a restart after a change, and a start with
// a number that names no language. In the store zh_tw is 3 and en is 2.
TEST_F(LocalizationStoreTest, TheChoiceIsTheSystemRecordsLanguage) {
  // First run: the default user's language (zh_tw in this fixture), stored at once.
  LocalizationManager::instance().Init();
  EXPECT_EQ(LocalizationManager::instance().Language(), GameLanguages::zh_tw);
  EXPECT_EQ(Store().at("Language"), testing_data::Int(3));

  LocalizationManager::instance().Language(GameLanguages::en);
  EXPECT_EQ(Store().at("Language"), testing_data::Int(2));
  EXPECT_EQ(SystemData::GetLocalData().Language(), GameLanguages::en);

  // The next launch starts in English.
  Reopen();
  // Reopening the store and replacing the manager together stand for a restart. The choice can
  // then come from nowhere but the store, and the new instance needs its asset again.
  LocalizationManager::ResetInstance();
  LocalizationManager::instance().SetAsset(MakeAsset());
  LocalizationManager::instance().Init();
  EXPECT_EQ(LocalizationManager::instance().Language(), GameLanguages::en);
  EXPECT_EQ(LocalizationManager::instance().GetLanguageText("Only_en"), "English only");

  // A stored number that is no language: the default user's language, with a warning.
  hr::PlayerPrefs::SetInt("Language", 9);
  LocalizationManager::instance().Init();
  EXPECT_EQ(LocalizationManager::instance().Language(), GameLanguages::zh_tw);
  EXPECT_TRUE(Logged(hr::LogLevel::Warning, "stored value \"Language\" is 9"));
  // The replacement is written back, so the bad number 9 is gone from the store.
  EXPECT_EQ(Store().at("Language"), testing_data::Int(3));
}

// --- widget components ---------------------------------------------------------------------

// Counts the refreshes the manager runs.
struct CountingText : StaticTextLocalization {
  int refreshes = 0;
  // The base method still runs after the count, so a counted label shows its text like any other
  // and tests can check both.
  void LocalizationMethod() override {
    ++refreshes;
    StaticTextLocalization::LocalizationMethod();
  }
};

// Adds helpers for labels. The inherited engine has to be stepped before a new widget is checked.
class LocalizationWidgetTest : public LocalizationTest {
 protected:
  // Makes a node with a text reading "authored" and a localization component of type T. The
  // authored text tells a widget that was never refreshed from one refreshed with an empty result.
  template <class T = StaticTextLocalization>
  T* MakeLabel(const std::string& key, bool active = true) {
    hr::Node* n = hr::Node::Create("label_" + key);
    // Set before the components are added, so those of an inactive label are not activated while
    // it is being built.
    n->SetActive(active);
    n->AddComponent<hr::Text>()->SetText("authored");
    T* loc = n->AddComponent<T>();
    loc->key = key;
    return loc;
  }
  static std::string TextOf(const hr::Component* c) { return c->node()->GetComponent<hr::Text>()->text(); }
};

// Separates four cases: a found key, an empty key, a key missing from the tables, and a node that
// is still inactive.
TEST_F(LocalizationWidgetTest, TextShowsTheCurrentLanguageFromItsFirstActivationOn) {
  Loc().Language(GameLanguages::en);
  auto* hello = MakeLabel("Hello");
  auto* empty = MakeLabel("");
  auto* missing = MakeLabel("Nope");
  auto* hidden = MakeLabel("Level", /*active=*/false);
  engine.StepFrames(1);
  EXPECT_EQ(TextOf(hello), "Hello");
  // An empty key means the label is not localized and keeps its text, while a key the tables lack
  // blanks the label, as the next check shows.
  EXPECT_EQ(TextOf(empty), "authored");
  EXPECT_EQ(TextOf(missing), "");
  EXPECT_EQ(TextOf(hidden), "authored");

  Loc().Language(GameLanguages::zh_tw);
  EXPECT_EQ(TextOf(hello), "妳好");
  EXPECT_EQ(TextOf(empty), "authored");

  // Made inactive, shown after a change: the current language at once.
  hidden->node()->SetActive(true);
  engine.StepFrames(1);
  // The component passes no arguments, so the placeholder stays in the text.
  EXPECT_EQ(TextOf(hidden), "第{0}關");
}

TEST_F(LocalizationWidgetTest, EveryChangeRefreshesEachLiveWidgetOnceAndDestroyedOnesNever) {
  Loc().Language(GameLanguages::en);
  auto* kept = MakeLabel<CountingText>("Hello");
  auto* gone = MakeLabel<CountingText>("Hello");
  engine.StepFrames(1);
  // The one refresh so far comes from the first activation; the language was set before the
  // widgets existed.
  EXPECT_EQ(kept->refreshes, 1);
  // One listener per widget. A second registration would double the refreshes counted below.
  EXPECT_EQ(Loc().LocalizationEventCount(), 2u);

  Loc().Language(GameLanguages::zh_cn);
  Loc().Language(GameLanguages::zh_tw);
  // One refresh at activation plus one for each of the two changes makes three.
  EXPECT_EQ(kept->refreshes, 3);
  EXPECT_EQ(gone->refreshes, 3);

  hr::Node::Destroy(gone->node());
  // The frame lets the destruction finish before the listener count is read. A listener left
  // behind would call into a component that is gone.
  engine.StepFrames(1);
  EXPECT_EQ(Loc().LocalizationEventCount(), 1u);
  Loc().Language(GameLanguages::en);
  EXPECT_EQ(kept->refreshes, 4);
  EXPECT_EQ(TextOf(kept), "Hello");
}

// Uses two pictures of different sizes, 64 by 32 and 80 by 40, so a rectangle that kept its old
// size would be noticed.
TEST_F(LocalizationWidgetTest, PictureTakesTheLanguagesImageAtItsOwnSize) {
  Loc().Language(GameLanguages::zh_cn);
  hr::Node* n = hr::Node::Create("badge");
  auto* image = n->AddComponent<hr::Image>();
  n->AddComponent<StaticSpriteLocalization>()->key = "Badge";
  hr::Node* blank = hr::Node::Create("blank");
  auto* untouched = blank->AddComponent<hr::Image>(Picture(10, 10, "authored"));
  // No key is given here, so the widget must leave the authored picture alone, just as a label
  // with an empty key keeps its text.
  blank->AddComponent<StaticSpriteLocalization>();
  engine.StepFrames(1);
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name(), "badge_cn");
  EXPECT_EQ(image->rectTransform()->rect().size(), hr::Vec2(64, 32));
  EXPECT_EQ(untouched->sprite->name(), "authored");

  Loc().Language(GameLanguages::en);
  EXPECT_EQ(image->sprite->name(), "badge_en");
  EXPECT_EQ(image->rectTransform()->rect().size(), hr::Vec2(80, 40));

  // No picture for the key: none shown.
  Loc().Language(GameLanguages::zh_tw);
  EXPECT_EQ(image->sprite, nullptr);
}

TEST_F(LocalizationWidgetTest, FontFollowsTheLanguage) {
  // Two names for the CJK face, so the switch shows and texts still draw.
  const fs::path other = fs::path(::testing::TempDir()) / "hayride_loc_face.ttc";
  // A run that stopped halfway may have left the link behind, and create_symlink throws when the
  // path already exists.
  fs::remove(other);
  fs::create_symlink(kCjkFont, other);
  // Replacing the list after SetUp works because the manager holds this same asset and no language
  // has been set yet in this test.
  asset->LocalizationFonts = {{GameLanguages::zh_cn, kCjkFont}, {GameLanguages::en, other.string()},
                              {GameLanguages::zh_tw, ""}};
  Loc().Language(GameLanguages::zh_cn);
  hr::Node* n = hr::Node::Create("label");
  n->AddComponent<hr::Text>();
  n->AddComponent<StaticFontLocalization>();
  engine.StepFrames(1);
  EXPECT_EQ(hr::Font::DefaultPath(), kCjkFont);
  Loc().Language(GameLanguages::en);
  EXPECT_EQ(hr::Font::DefaultPath(), other);
  // Shows that a face can really be loaded through the second path, not merely that the path was
  // stored.
  ASSERT_NE(hr::Font::Get(24), nullptr);
  // No font for the language: the previous one stays.
  Loc().Language(GameLanguages::zh_tw);
  EXPECT_EQ(hr::Font::DefaultPath(), other);

  // The default path is shared by the whole process. It is put back before the link is removed, or
  // later code would be left with a path to nothing.
  hr::Font::SetDefaultPath(kCjkFont);
  fs::remove(other);
}

// --- the authored tables -------------------------------------------------------------------

class LocalizationFilesTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override { hr::Resources::SetRoot(kAssets); }
  void TearDown() override {
    // The root leaves the scratch folder before that folder is deleted. A test that made no copy
    // has an empty dir_ and removes nothing.
    hr::Resources::SetRoot(kAssets);
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // A scratch assets folder holding the real tables, with `file` replaced by `text`.
  void UseCopyWith(const std::string& file, const std::string* text) {
    // The test's name in the folder name keeps tests from sharing a folder, and the seed tells
    // apart runs that use different seeds.
    dir_ = fs::temp_directory_path() / ("hayride_loc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Tests call this once per case, so what the previous case left has to go first. copy_file
    // would also fail on a file that already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "localization");
    for (GameLanguages l : kGameLanguages) {
      std::string name = LanguageName(l) + ".json";
      fs::copy_file(fs::path(kAssets) / "localization" / name, dir_ / "localization" / name);
    }
    // The real table is removed in either case. With a null text nothing takes its place, which is
    // how a missing file is produced.
    fs::remove(dir_ / "localization" / file);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test loads the file.
    if (text) std::ofstream(dir_ / "localization" / file) << *text;
    // Only the tables are copied, not fonts or pictures. A font named in them is therefore found
    // among the installed fonts unless a test puts one into the scratch folder.
    hr::Resources::SetRoot(dir_);
  }
  fs::path dir_;
};

TEST_F(LocalizationFilesTest, ReadsOneTableOfEachKindPerLanguageWithTheCjkFont) {
  auto loaded = LocalizationAsset::Load();
  ASSERT_TRUE(loaded) << loaded.error;
  const LocalizationAsset& a = *loaded.value;
  ASSERT_EQ(a.LocalizationFonts.size(), 3u);
  ASSERT_EQ(a.LocalizationKeyTexts.size(), 3u);
  ASSERT_EQ(a.LocalizationKeySprites.size(), 3u);
  // The asset's lists follow the order of kGameLanguages, which lets other tests use index 1 for
  // English.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a.LocalizationFonts[i].language, kGameLanguages[i]);
    EXPECT_EQ(a.LocalizationFonts[i].font, kCjkFont);
    EXPECT_EQ(a.LocalizationKeyTexts[i].language, kGameLanguages[i]);
    ASSERT_TRUE(a.LocalizationKeyTexts[i].texts.has_value());
    EXPECT_FALSE(a.LocalizationKeyTexts[i].texts->empty());
    // The sprite list must be present but may be empty; only the pictures it names have to load.
    ASSERT_TRUE(a.LocalizationKeySprites[i].sprites.has_value());
    for (const KeySprite& ks : *a.LocalizationKeySprites[i].sprites) EXPECT_NE(ks.sprite, nullptr) << ks.key;
  }

  // Through the manager, as the game starts: the files are read when no asset is set.
  LocalizationManager::ResetInstance();
  // An empty hook, so that setting the language here does not write to the player's settings.
  LocalizationManager::instance().saveLanguage = [](GameLanguages) {};
  LocalizationManager::instance().Language(GameLanguages::zh_tw);
  EXPECT_EQ(LocalizationManager::instance().GetLanguageText("Btn_Buy"), "購買");
  EXPECT_EQ(LocalizationManager::instance().GetLanguageText("UnlockLevel_1", 3), "第3關解鎖");
  EXPECT_EQ(LocalizationManager::instance().GetLanguageFont(), kCjkFont);
  LocalizationManager::ResetInstance();
}

// Each case breaks one thing in one file and leaves the other two tables as they are, so the error
// has to name that file and, where the JSON could be read, the path of the member at fault.
TEST_F(LocalizationFilesTest, AFaultyTableFailsWithItsFileJsonPathAndReason) {
  struct Case {
    const char* what;
    const char* file;
    std::optional<std::string> text;  // absent: the file is missing
    std::string message;              // expected in the error line
  };
  // A valid font member, put into the cases that are about something else so that they do not fail
  // for a missing font first.
  const std::string font = "\"font\": \"fonts/wqy-microhei.ttc\"";
  const Case cases[] = {
      {"missing file", "zh_tw.json", std::nullopt, "zh_tw.json: cannot open"},
      {"not JSON", "en.json", "{\"language\": \"en\",", "en.json: line 1"},
      {"key written twice", "en.json", "{\"language\": \"en\", " + font + ", \"texts\": {\"A\": \"a\", \"A\": \"b\"}}",
       "en.json: $.texts.A: key written twice"},
      {"wrong language", "en.json", "{\"language\": \"zh_cn\", " + font + "}", "en.json: $.language: expected \"en\""},
      {"unknown language", "en.json", "{\"language\": \"fr\", " + font + "}", "en.json: $.language"},
      {"text not a string", "en.json", "{\"language\": \"en\", " + font + ", \"texts\": {\"A\": 3}}", "en.json: $.texts.A"},
      {"font named by a system path", "en.json", "{\"language\": \"en\", \"font\": \"/no/such/font.ttc\"}",
       "en.json: $.font: font asset path \"/no/such/font.ttc\" is absolute"},
      {"font outside the assets", "en.json", "{\"language\": \"en\", \"font\": \"../font.ttc\"}",
       "en.json: $.font: font asset path \"../font.ttc\" leaves the assets folder"},
      {"font missing", "en.json", "{\"language\": \"en\"}", "en.json: $.font"},
      {"unknown picture", "en.json", "{\"language\": \"en\", " + font + ", \"sprites\": {\"P\": \"no_such_emoji\"}}",
       "en.json: $.sprites.P: no picture"},
      {"picture file missing", "en.json",
       "{\"language\": \"en\", " + font + ", \"sprites\": {\"P\": \"art/none.svg\"}}", "en.json: $.sprites.P: no picture"},
      {"unknown member", "en.json", "{\"language\": \"en\", " + font + ", \"txts\": {}}", "en.json: $.txts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointer refers to the string inside the case, which outlives the call; an absent text
    // becomes null and leaves the file out.
    UseCopyWith(c.file, c.text ? &*c.text : nullptr);
    auto loaded = LocalizationAsset::Load();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.value, nullptr);
    // Looks for a part of the message, so wording around the expected piece may change without
    // touching this table.
    EXPECT_NE(loaded.error.find(c.message), std::string::npos) << loaded.error;
  }

  // A language whose file leaves out a table reads as that table absent.
  const std::string bare = "{\"language\": \"en\", " + font + "}";
  UseCopyWith("en.json", &bare);
  auto loaded = LocalizationAsset::Load();
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_FALSE(loaded.value->LocalizationKeyTexts[1].texts.has_value());
  EXPECT_FALSE(loaded.value->LocalizationKeySprites[1].sprites.has_value());
}

TEST_F(LocalizationFilesTest, FontsComeFromTheAssetsOrTheInstalledFontsAndAMissingOneKeepsTheFontInUse) {
  struct Case {
    const char* name;
    std::string face;  // what it resolves to; empty: not found
  };
  const Case cases[] = {
      {"fonts/wqy-microhei.ttc", kCjkFont},  // not in the assets: the installed file of that name
      {"fonts/shipped.ttc", "shipped"},  // the file in the scratch assets folder
      {"fonts/no-such-face.ttc", ""},
  };
  std::vector<std::string> warnings;
  // Captures a local variable by reference, so the sink is removed further down before the test
  // ends.
  hr::Log::SetSink([&](hr::LogLevel level, std::string_view text) {
    if (level == hr::LogLevel::Warning) warnings.emplace_back(text);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    const std::string text = std::string("{\"language\": \"en\", \"font\": \"") + c.name + "\", \"texts\": {\"A\": \"a\"}}";
    // Goes before the fonts folder is made, because it deletes and rebuilds the whole scratch
    // folder.
    UseCopyWith("en.json", &text);
    // A face shipped with the assets, under a name no installed font has.
    fs::create_directories(dir_ / "fonts");
    fs::create_symlink(kCjkFont, dir_ / "fonts" / "shipped.ttc");
    auto loaded = LocalizationAsset::Load();
    ASSERT_TRUE(loaded) << loaded.error;  // a missing font never stops the game
    // The word "shipped" stands for the link's full path, which cannot be written in the table
    // because dir_ is chosen only when the copy is made.
    EXPECT_EQ(loaded.value->LocalizationFonts[1].font,
              c.face == "shipped" ? (dir_ / "fonts" / "shipped.ttc").string() : c.face);
    if (c.face.empty()) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("en.json: $.font: no font \"fonts/no-such-face.ttc\""), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find("keeping the font in use"), std::string::npos) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
  }
  hr::Log::SetSink({});

  // Through the manager: the language without its font keeps the one the previous language set.
  LocalizationManager::ResetInstance();
  LocalizationManager::instance().saveLanguage = [](GameLanguages) {};
  LocalizationManager::instance().Language(GameLanguages::zh_cn);
  EXPECT_EQ(LocalizationManager::instance().GetLanguageFont(), kCjkFont);
  LocalizationManager::instance().Language(GameLanguages::en);
  // The font stays the one set by zh_cn although the English texts were loaded, as the look-up of
  // "A" confirms.
  EXPECT_EQ(LocalizationManager::instance().GetLanguageFont(), kCjkFont);
  EXPECT_EQ(LocalizationManager::instance().GetLanguageText("A"), "a");
  LocalizationManager::ResetInstance();
}

// --- coverage of the keys the game uses ----------------------------------------------------
//
// Keys reach the tables from three places:
//   - code: string literals passed to GetLanguageText("…") or LocKey("…") under src/;
//   - any asset JSON (outside assets/localization/): members named "key" or ending in "Key"
//     (StaticTextLocalization's "key" in node templates, for one);
//   - settings fields that hold keys under other names, listed in kKeyFields below. A file that
//     adds such fields adds its rows here.

struct KeyField {
  const char* file;  // relative to the assets folder
  const char* path;  // JSON path, [*] for every element
};
// Each path must match, character for character, what WalkStrings builds. A row that matches
// nothing fails the coverage test, so a renamed settings field cannot slip out of the check
// unnoticed.
const KeyField kKeyFields[] = {
    {"settings/check_in.json", "$.prizes[*].name"},
    {"settings/check_in.json", "$.prizes[*].content_1"},
    {"settings/check_in.json", "$.prizes[*].content_2"},
    {"settings/event_prizes.json", "$.prizes[*].name"},
    {"settings/event_prizes.json", "$.prizes[*].content_1"},
    {"settings/event_prizes.json", "$.prizes[*].content_2"},
    {"settings/store.json", "$.carSkins[*].name"},
    {"settings/store.json", "$.carSkins[*].content_1"},
    {"settings/store.json", "$.carSkins[*].content_2"},
    {"settings/store.json", "$.CharacterSkins[*].name"},
    {"settings/store.json", "$.CharacterSkins[*].content_1"},
    {"settings/store.json", "$.CharacterSkins[*].content_2"},
    {"settings/store.json", "$.IncomeProducts[*].name"},
    {"settings/store.json", "$.IncomeProducts[*].content_1"},
    {"settings/store.json", "$.IncomeProducts[*].content_2"},
    {"settings/store.json", "$.carLevel[*].name"},
    {"settings/store.json", "$.carLevel[*].content_1"},
    {"settings/store.json", "$.carLevel[*].content_2"},
    {"settings/store.json", "$.skills[*].name"},
    {"settings/store.json", "$.skills[*].content_1"},
    {"settings/store.json", "$.skills[*].content_2"},
    {"settings/store_farm_animals.json", "$[*].name"},
    {"settings/store_farm_animals.json", "$[*].content_1"},
    {"settings/achievement.json", "$.starAchievements[*].name"},
    {"settings/achievement.json", "$.starAchievements[*].content"},
    {"settings/city.json", "$.citys[*].name"},
    {"settings/dialog_label.json", "$.chicken[*].strs[*]"},
};

// Literal keys passed to GetLanguageText or LocKey in a source text.
std::vector<std::string> KeysInCode(const std::string& source) {
  // A plain text search, not a parser: for each function name it looks for an opening bracket and
  // then a quote, skipping white space and line breaks between them. Keys come out grouped by
  // function, with repeats kept.
  std::vector<std::string> keys;
  for (std::string_view fn : {"GetLanguageText", "LocKey"}) {
    for (size_t at = source.find(fn); at != std::string::npos; at = source.find(fn, at + 1)) {
      // The name must not be the tail of a longer identifier: "MyGetLanguageText" is passed over,
      // while "mgr.GetLanguageText" counts because a dot comes before it. The cast is needed since
      // isalnum is undefined for negative char values.
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
      size_t i = at + fn.size();
      auto skipSpace = [&] {
        while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
      };
      skipSpace();
      // Drops longer names that merely begin with the searched one, and mentions that are not
      // calls.
      if (i >= source.size() || source[i] != '(') continue;
      ++i;
      skipSpace();
      // An argument that is not a literal, such as a variable, cannot be resolved from the text
      // and is left out.
      if (i >= source.size() || source[i] != '"') continue;
      size_t end = source.find('"', i + 1);
      if (end == std::string::npos) continue;
      keys.push_back(source.substr(i + 1, end - i - 1));
    }
  }
  return keys;
}

std::string ReadFile(const fs::path& p) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every string value of a JSON document with its path ([*] for array elements) and member name.
void WalkStrings(const hr::Json& v, const std::string& path, const std::string& member,
                 const std::function<void(const std::string&, const std::string&, const std::string&)>& fn) {
  if (v.is_string()) {
    // For {"prizes": [{"name": "X"}]} and the starting path "$" this call receives
    // "$.prizes[*].name", "name" and "X". Numbers, booleans and nulls match no branch and are
    // passed over.
    fn(path, member, v.get<std::string>());
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) WalkStrings(it.value(), path + "." + it.key(), it.key(), fn);
  } else if (v.is_array()) {
    // Elements keep the member name of their array, so strings listed under a member called "key"
    // are still seen as keys. The index is not kept, which lets one path stand for the whole
    // array.
    for (const auto& e : v) WalkStrings(e, path + "[*]", member, fn);
  }
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The length check comes first because the subtraction would wrap around for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The placeholders {0}, {1}… a text uses.
std::set<std::string> Placeholders(const std::string& text) {
  // A set, so order and repetition do not matter: "{0} to {1}" and "{1}比{0}" give the same result.
  // A brace that is never closed adds nothing.
  std::set<std::string> out;
  for (size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
    size_t close = text.find('}', i);
    if (close != std::string::npos) out.insert(text.substr(i, close - i + 1));
  }
  return out;
}

// Loads the real tables once per test into maps by language and key, so that a missing translation
// can be looked for directly.
class LocalizationKeysTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    hr::Resources::SetRoot(kAssets);
    auto loaded = LocalizationAsset::Load();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on half-filled
    // tables.
    ASSERT_TRUE(loaded) << loaded.error;
    for (const auto& entry : loaded.value->LocalizationKeyTexts) {
      ASSERT_TRUE(entry.texts.has_value()) << LanguageName(entry.language);
      for (const KeyText& kt : *entry.texts) tables[entry.language][kt.key] = kt.text;
    }
  }
  // Fails for every language that lacks `key`; `where` says who uses it.
  void ExpectTranslated(const std::string& key, const std::string& where) {
    // Does not stop at the first gap, so one run names each language that lacks the key.
    for (GameLanguages l : kGameLanguages)
      EXPECT_TRUE(tables[l].count(key)) << "key \"" << key << "\" used by " << where << " has no " << LanguageName(l)
                                        << " text";
  }
  std::map<GameLanguages, std::map<std::string, std::string>> tables;
};

TEST_F(LocalizationKeysTest, EveryKeyHasARealTextInAllThreeLanguages) {
  // The union of the keys of the three tables. Walking a single table would miss a key that only
  // another one has.
  std::set<std::string> all;
  for (auto& [language, table] : tables)
    for (auto& [key, text] : table) all.insert(key);
  for (const std::string& key : all) {
    std::set<std::string> placeholders;
    // The first language that has the key sets the placeholders the others must match. The flag is
    // cleared only after a text was found, so a gap in one language does not make an empty set the
    // standard.
    bool first = true;
    for (GameLanguages l : kGameLanguages) {
      auto it = tables[l].find(key);
      if (it == tables[l].end()) {
        ADD_FAILURE() << "\"" << key << "\" has no " << LanguageName(l) << " text";
        // Goes on to the next language, since the checks below read through the iterator.
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << key << " in " << LanguageName(l);
      EXPECT_NE(it->second, key) << key << " in " << LanguageName(l) << " is the key itself";
      // Every translation fills the same placeholders.
      if (first) placeholders = Placeholders(it->second);
      EXPECT_EQ(Placeholders(it->second), placeholders) << key << " in " << LanguageName(l);
      first = false;
    }
  }
}

TEST_F(LocalizationKeysTest, BonusTextsFilledWithAPercentageShowThePercentSign) {
  // The code fills these with a bonus × 100: without the sign "+25" reads as points.
  for (const char* key : {"ChickenScoreBonus", "attr.income", "attr.income_speed", "attr.score", "attr.animal_score",
                          "attr.diamond", "attr.hp"}) {
    for (GameLanguages l : kGameLanguages) {
      auto it = tables[l].find(key);
      // Fatal, because the next line reads through the iterator.
      ASSERT_NE(it, tables[l].end()) << key << " in " << LanguageName(l);
      // The sign must directly follow the placeholder: "{0}%" filled with 25 reads "25%".
      EXPECT_NE(it->second.find("{0}%"), std::string::npos) << key << " in " << LanguageName(l) << ": " << it->second;
    }
  }
}

TEST_F(LocalizationKeysTest, EveryKeyTheCodeAndTheAssetsUseIsTranslated) {
  const fs::path root = HAYRIDE_SOURCE_DIR;
  // Counts the sources read, so that a wrong path or an empty folder fails the test instead of
  // passing with nothing checked.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    if (!entry.is_regular_file()) continue;
    auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    for (const std::string& key : KeysInCode(ReadFile(entry.path())))
      ExpectTranslated(key, fs::relative(entry.path(), root).string());
  }
  EXPECT_GT(files, 0u);

  // Counts matches per row of kKeyFields under "file path". The loop at the end uses operator[],
  // which gives 0 for a row that was never hit.
  std::map<std::string, size_t> ruleHits;
  for (const auto& entry : fs::recursive_directory_iterator(root / "assets")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // The generic form uses forward slashes on every platform, as the rows in kKeyFields do.
    const std::string rel = fs::relative(entry.path(), root / "assets").generic_string();
    // rfind with position 0 can match only at the start, so this is a test for the prefix. The
    // tables themselves define keys and are not users of them.
    if (rel.rfind("localization/", 0) == 0) continue;
    // With exceptions off, a parse error gives a discarded value, so a broken file is reported by
    // name and the scan goes on to the rest.
    hr::Json doc = hr::Json::parse(ReadFile(entry.path()), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
      ADD_FAILURE() << rel << " is not valid JSON";
      continue;
    }
    WalkStrings(doc, "$", "", [&](const std::string& path, const std::string& member, const std::string& value) {
      // The capital K matters: "titleKey" counts as a key, "monkey" does not.
      bool isKey = member == "key" || EndsWith(member, "Key");
      for (const KeyField& f : kKeyFields)
        if (rel == f.file && path == f.path) {
          // Counted before the value is looked at, so a field that exists but is empty still shows
          // that its row is in use.
          ++ruleHits[std::string(f.file) + " " + f.path];
          isKey = true;
        }
      // An empty value means that no text is wanted there, so it needs no translation.
      if (isKey && !value.empty()) ExpectTranslated(value, rel + " " + path);
    });
  }
  // A listed field that no longer exists means the list is out of date.
  for (const KeyField& f : kKeyFields)
    EXPECT_GT(ruleHits[std::string(f.file) + " " + f.path], 0u) << f.file << " has nothing at " << f.path;
}

TEST(LocalizationKeyScanTest, FindsLiteralKeysInCalls) {
  // Holds the shapes the scan must cope with: spaces and a line break before the literal, a second
  // argument, a variable as the argument, and a longer name that ends in the searched one.
  const std::string source = R"(
    a = mgr.GetLanguageText("One");
    b = mgr.GetLanguageText( "Two", level + 1);
    c = GetLanguageText(
        "Three");
    constexpr auto k = LocKey("Four");
    d = mgr.GetLanguageText(key);
    e = MyGetLanguageText("NotMine");
  )";
  // "Four" comes last because LocKey is searched after GetLanguageText, not because of where it
  // stands in the source.
  EXPECT_EQ(KeysInCode(source), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
}

}  // namespace
}  // namespace hayride
