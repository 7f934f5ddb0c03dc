// Checked JSON reading, the assets folder, the component registry and node templates.
#include "support/process_state.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/json_depth.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "engine/node_template.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// --- records read by the JsonReader tests ----------------------------------------------------

enum class Difficulty { Easy, Normal, Hard };
// The order here is the order in which error messages list the names: "Easy", "Normal", "Hard".
constexpr EnumName<Difficulty> kDifficultyNames[] = {
    {"Easy", Difficulty::Easy}, {"Normal", Difficulty::Normal}, {"Hard", Difficulty::Hard}};
// The argument only selects this overload by its type; its value is not used. The table has static
// storage, so what is returned can refer to it at any time.
EnumNames<Difficulty> EnumNamesOf(Difficulty) { return kDifficultyNames; }

enum class Lane { Left = 1, Right = 2 };  // no names: read as integers

// The initial values double as defaults. The level "Storm" in the good document gives no
// difficulty and so stays Normal.
struct LevelData {
  std::string name;
  float duration = 0;
  Difficulty difficulty = Difficulty::Normal;
  std::vector<int> waves;
};

// JsonReader reaches this overload through the record's type when e.Read(l) is called on an array
// element. RejectUnknown comes last, after the known members have been asked for, so a misspelt
// one such as "speeed" is reported.
void ReadValue(JsonReader& r, LevelData& l) {
  r.Field("name", l.name);
  r.Field("duration", l.duration, {.min = 0});
  r.Optional("difficulty", l.difficulty);
  r.Optional("waves", l.waves);
  r.RejectUnknown();
}

// Members read with Optional and no fallback keep the values set here when the document leaves
// them out. The camera's z of -10 also survives a two-element [1, 2].
struct GameSettings {
  float duration = 0;
  int lives = 0;
  bool sound = false;
  double gravity = 0;
  Color sky = Color::White();
  Vec3 camera{0, 0, -10};
  Vec2 spawn{};
  Difficulty mode = Difficulty::Normal;
  Lane lane = Lane::Left;
  float holdTime = 0;
  std::vector<LevelData> levels;
  std::map<std::string, int> prices;
  std::optional<float> bonus;
  std::string title = "untitled";
};

// Only a label for error messages in these tests; the documents are parsed from strings and no
// such file is opened.
constexpr const char* kGameFile = "assets/settings/game.json";

// Reads the document the way a settings loader would; returns the reader's errors.
std::vector<JsonError> ReadSettings(const Json& doc, GameSettings& s) {
  JsonReader r(doc, kGameFile);
  r.Field("duration", s.duration, {.min = 0});
  r.Field("lives", s.lives, {.min = 1, .max = 9});
  r.Field("sound", s.sound);
  // A fallback passed here is written when the member is absent. The Optional calls below pass
  // none, so they leave the record's own value in place.
  r.Optional("gravity", s.gravity, -9.81);
  r.Optional("sky", s.sky);
  r.Optional("camera", s.camera);
  r.Optional("spawn", s.spawn);
  r.Optional("mode", s.mode);
  r.Optional("lane", s.lane);
  // The nested reader extends the path, so a mistake inside reads "$.combo.holdTime". It needs its
  // own RejectUnknown, since the outer call only covers the members of the root.
  r.Object("combo", [&](JsonReader& c) {
    c.Field("holdTime", s.holdTime, {.min = 0, .max = 5});
    c.RejectUnknown();
  });
  // Read hands each element to ReadValue for LevelData, which gives paths such as
  // "$.levels[3].duration".
  r.Array("levels", s.levels, [](JsonReader& e, LevelData& l) { e.Read(l); });
  // The limit applies to each value of the map: "big truck" at -5 is refused under its own key.
  r.Optional("prices", s.prices, {.min = 0});
  r.Optional("bonus", s.bonus);
  r.Optional("title", s.title);
  r.RejectUnknown();
  // Mistakes found by the nested readers are in this list too, so callers need to look in one
  // place only.
  return r.Errors();
}

// Valid as a whole, so that a patch with one mistake gives exactly one error. It also mixes the
// accepted spellings: a vector as an array and as an object, an enum as a name and as a number,
// and a null for an optional value.
constexpr const char* kGoodSettings = R"({
  "duration": 30,
  "lives": 3,
  "sound": true,
  "gravity": -20.5,
  "sky": "#3366FF80",
  "camera": [1, 2],
  "spawn": {"x": 0.5, "y": -1},
  "mode": "Hard",
  "lane": 2,
  "combo": {"holdTime": 1.25},
  "levels": [
    {"name": "Meadow", "duration": 20, "waves": [3, 4]},
    {"name": "Barn", "duration": 25.5, "difficulty": 0},
    {"name": "Hills", "duration": 40, "difficulty": "Easy"},
    {"name": "Storm", "duration": 60}
  ],
  "prices": {"big truck": 300, "hay": 5},
  "bonus": null
})";

TEST(JsonReaderTest, GoodDocumentReadsIntoRecords) {
  Engine engine;
  Json doc = Json::parse(kGoodSettings);
  GameSettings s;
  auto errors = ReadSettings(doc, s);
  ASSERT_TRUE(errors.empty()) << errors.front().Message();

  EXPECT_EQ(s.duration, 30.0f);  // integers are fine for floats
  EXPECT_EQ(s.lives, 3);
  EXPECT_TRUE(s.sound);
  EXPECT_EQ(s.gravity, -20.5);
  // The hex digits are read in pairs as red 33, green 66, blue FF and alpha 80.
  EXPECT_EQ(s.sky, Color::RGBA8(0x33, 0x66, 0xFF, 0x80));
  EXPECT_EQ(s.camera, Vec3(1, 2, -10)) << "[x, y] keeps z";
  EXPECT_EQ(s.spawn, Vec2(0.5f, -1));
  EXPECT_EQ(s.mode, Difficulty::Hard);
  // Lane has no name table, so the 2 in the document is taken as the enumerator's value.
  EXPECT_EQ(s.lane, Lane::Right);
  EXPECT_EQ(s.holdTime, 1.25f);
  ASSERT_EQ(s.levels.size(), 4u);
  EXPECT_EQ(s.levels[0].name, "Meadow");
  EXPECT_EQ(s.levels[0].waves, (std::vector<int>{3, 4}));
  EXPECT_EQ(s.levels[1].duration, 25.5f);
  EXPECT_EQ(s.levels[1].difficulty, Difficulty::Easy) << "a listed integer is accepted";
  EXPECT_EQ(s.levels[2].difficulty, Difficulty::Easy);
  EXPECT_EQ(s.levels[3].difficulty, Difficulty::Normal) << "absent keeps the record's default";
  EXPECT_EQ(s.prices, (std::map<std::string, int>{{"big truck", 300}, {"hay", 5}}));
  EXPECT_FALSE(s.bonus.has_value());
  EXPECT_EQ(s.title, "untitled");
}

TEST(JsonReaderTest, OtherValueShapes) {
  Engine engine;
  // The numbers sit at the edges of their types: 4000000000 is too large for a 32-bit int but fits
  // uint32_t, and -128 is the lowest int8_t.
  Json doc = Json::parse(R"({"c3": [0, 0.5, 1], "c4": [1, 0, 0, 0.25], "hex": "#0a0B0c",
                             "v3": {"x": 1, "y": 2, "z": 3}, "whole": 2.0, "big": 4000000000,
                             "tiny": -128, "bonus": 1.5, "names": ["a", "b"]})");
  JsonReader r(doc, "f.json");
  Color c3, c4, hex;
  Vec3 v3;
  int whole = 0;
  uint32_t big = 0;
  int8_t tiny = 0;
  std::optional<float> bonus;
  std::vector<std::string> names;
  r.Field("c3", c3);
  r.Field("c4", c4);
  r.Field("hex", hex);
  r.Field("v3", v3);
  r.Field("whole", whole);
  r.Field("big", big);
  r.Field("tiny", tiny);
  r.Field("bonus", bonus);
  r.Field("names", names);
  // Stops here on any error, because the comparisons below would then only repeat it with default
  // values.
  ASSERT_TRUE(r.IsOk()) << r.AllErrors();
  // Three channels leave alpha at 1, and so does the six-digit hex colour below.
  EXPECT_EQ(c3, Color(0, 0.5f, 1, 1));
  EXPECT_EQ(c4, Color(1, 0, 0, 0.25f));
  EXPECT_EQ(hex, Color::RGBA8(0x0a, 0x0b, 0x0c));
  EXPECT_EQ(v3, Vec3(1, 2, 3));
  EXPECT_EQ(whole, 2) << "a whole number written with a fraction is still an integer";
  EXPECT_EQ(big, 4000000000u);
  EXPECT_EQ(tiny, -128);
  EXPECT_EQ(bonus, 1.5f);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

// One mistake and the message it must give. The message leaves out the file name, which the loop
// puts in front.
struct BadCase {
  const char* what;
  const char* patch;  // merged into the good document (null removes a member)
  const char* message;
};

TEST(JsonReaderTest, EachMistakeGivesItsMessage) {
  // The messages share one form, the path, a colon and the reason, with the offending value quoted
  // after "got". Long strings are cut there, as the last case shows. Keys that are not plain words
  // appear in brackets, as in $.prices["big truck"].
  const BadCase cases[] = {
      {"missing field", R"({"duration": null})", "$.duration: missing required field"},
      {"wrong type", R"({"duration": "abc"})", R"($.duration: expected a number, got "abc")"},
      {"below min", R"({"duration": -1})", "$.duration: must be at least 0, got -1"},
      {"above max", R"({"lives": 12})", "$.lives: must be at most 9, got 12"},
      {"fraction for int", R"({"lives": 1.5})", "$.lives: expected an integer, got 1.5"},
      {"int too large", R"({"lives": 3000000000})",
       "$.lives: expected an integer from -2147483648 to 2147483647, got 3000000000"},
      {"number for bool", R"({"sound": 1})", "$.sound: expected true or false, got 1"},
      {"string for int", R"({"lives": "3"})", R"($.lives: expected an integer, got "3")"},
      {"bad colour", R"({"sky": "#12345"})",
       R"($.sky: expected a colour "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels 0 to 1, got "#12345")"},
      {"colour without #", R"({"sky": "123456"})",
       R"($.sky: expected a colour "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels 0 to 1, got "123456")"},
      {"colour in bytes", R"({"sky": [255, 0, 0]})", "$.sky[0]: colour channels go from 0 to 1, got 255"},
      {"short colour", R"({"sky": [1, 0]})", "$.sky: expected a colour [r, g, b] or [r, g, b, a], got an array of 2"},
      {"short vector", R"({"camera": [1]})", "$.camera: expected [x, y] or [x, y, z], got an array of 1"},
      {"vector element", R"({"spawn": [1, "up"]})", R"($.spawn[1]: expected a number, got "up")"},
      {"vector object without y", R"({"spawn": {"y": null}})", "$.spawn.y: missing required field"},
      {"vector object typo", R"({"spawn": {"z": 2}})", "$.spawn.z: unknown field"},
      {"unknown enum name", R"({"mode": "Medium"})",
       R"($.mode: expected one of "Easy", "Normal", "Hard", got "Medium")"},
      {"unlisted enum number", R"({"mode": 7})", R"($.mode: expected one of "Easy", "Normal", "Hard", got 7)"},
      {"unknown member", R"({"durtion": 2})", "$.durtion: unknown field"},
      {"nested object", R"({"combo": {"holdTime": "x"}})", R"($.combo.holdTime: expected a number, got "x")"},
      {"nested object range", R"({"combo": {"holdTime": 6}})", "$.combo.holdTime: must be at most 5, got 6"},
      {"missing object", R"({"combo": null})", "$.combo: missing required field"},
      {"object expected", R"({"combo": [1]})", "$.combo: expected an object, got an array"},
      {"array element field",
       R"({"levels": [{"name": "a", "duration": 1}, {"name": "b", "duration": 2},
                      {"name": "c", "duration": 3}, {"name": "d", "duration": "abc"}]})",
       R"($.levels[3].duration: expected a number, got "abc")"},
      {"array element unknown", R"({"levels": [{"name": "a", "duration": 1, "speeed": 2}]})",
       "$.levels[0].speeed: unknown field"},
      {"array in array", R"({"levels": [{"name": "a", "duration": 1, "waves": [1, "two"]}]})",
       R"($.levels[0].waves[1]: expected an integer, got "two")"},
      {"array expected", R"({"levels": {"name": "a"}})", "$.levels: expected an array, got an object"},
      {"map key with a space", R"({"prices": {"big truck": -5}})", R"($.prices["big truck"]: must be at least 0, got -5)"},
      {"long string", R"({"duration": "a very long piece of text that goes on and on and on"})",
       R"($.duration: expected a number, got "a very long piece of text that goes on a...")"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    // Parsed anew for each case, since the patch changes the document in place and would otherwise
    // carry over into the next case.
    Json doc = Json::parse(kGoodSettings);
    // Objects are merged member by member, but arrays are replaced whole. {"spawn": {"y": null}}
    // leaves {"x": 0.5}, which is why the error names y, while a "levels" patch drops all four
    // original levels.
    doc.merge_patch(Json::parse(c.patch));
    GameSettings s;
    auto errors = ReadSettings(doc, s);
    // The text after << is built only when the check fails. The count is then either zero or at
    // least two, so errors[1] exists whenever the list is not empty.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1].Message());
    EXPECT_EQ(errors[0].Message(), std::string(kGameFile) + ": " + c.message);
  }
}

TEST(JsonReaderTest, CollectsEveryErrorInDocumentOrder) {
  Engine engine;
  // Four mistakes of different kinds: a wrong type, a value below its minimum, a missing nested
  // member and an array element that is no object.
  Json doc = Json::parse(R"({"duration": "x", "lives": 0, "sound": true, "combo": {}, "levels": [1]})");
  GameSettings s;
  JsonReader r(doc, kGameFile);
  // Set to something other than the default 0, so that a stored 0 from the document could be told
  // apart from an untouched member.
  s.lives = 5;
  r.Field("duration", s.duration);
  r.Field("lives", s.lives, {.min = 1});
  r.Object("combo", [&](JsonReader& c) { c.Field("holdTime", s.holdTime); });
  r.Array("levels", s.levels, [](JsonReader& e, LevelData& l) { e.Read(l); });
  EXPECT_FALSE(r.IsOk());
  // The calls above follow the order of the document, and the errors come out in that order,
  // nested ones in their place among the others.
  EXPECT_EQ(r.AllErrors(),
            "assets/settings/game.json: $.duration: expected a number, got \"x\"\n"
            "assets/settings/game.json: $.lives: must be at least 1, got 0\n"
            "assets/settings/game.json: $.combo.holdTime: missing required field\n"
            "assets/settings/game.json: $.levels[0]: expected an object, got 1");
  EXPECT_EQ(r.FirstError(), "assets/settings/game.json: $.duration: expected a number, got \"x\"");
  EXPECT_EQ(s.lives, 5) << "a value that fails its check is not stored";
}

TEST(JsonReaderTest, OptionalMembers) {
  Engine engine;
  Json doc = Json::parse(R"({"present": 4, "null": null, "wrong": "x"})");
  JsonReader r(doc, "f.json");
  // Each variable that may fall back starts at 7 and the fallback is 9, so the final value tells
  // whether the call left it alone or wrote the fallback.
  int keep = 7, fallback = 7, fromNull = 7, wrong = 7, present = 0;
  EXPECT_TRUE(r.Optional("absent", keep));
  EXPECT_TRUE(r.Optional("absent", fallback, 9));
  EXPECT_TRUE(r.Optional("null", fromNull, 9));
  // A wrong type is still an error even though the member is optional: the call returns false and
  // records it, besides storing the fallback.
  EXPECT_FALSE(r.Optional("wrong", wrong, 9));
  EXPECT_TRUE(r.Optional("present", present, 9));
  EXPECT_EQ(keep, 7);
  EXPECT_EQ(fallback, 9);
  EXPECT_EQ(fromNull, 9);
  EXPECT_EQ(wrong, 9) << "a bad optional value falls back";
  EXPECT_EQ(present, 4);
  EXPECT_EQ(r.FirstError(), "f.json: $.wrong: expected an integer, got \"x\"");
}

TEST(JsonReaderTest, RootThatIsNotAnObjectIsReportedOnce) {
  Engine engine;
  Json doc = Json::parse("[1, 2]");
  JsonReader r(doc, "f.json");
  int a = 0, b = 0;
  // Three calls follow on a root that cannot hold members. Reporting it for each would bury the
  // one real mistake, so a single error is expected.
  r.Field("a", a);
  r.Field("b", b);
  r.RejectUnknown();
  ASSERT_EQ(r.Errors().size(), 1u);
  EXPECT_EQ(r.FirstError(), "f.json: $: expected an object, got an array");
}

// A record whose reader uses the library by hand and trips over a missing member.
struct Careless {
  int value = 0;
};
// Skips the reader's checks: at() throws when "value" is missing and get<int>() throws when it is
// not a number. Neither exception is caught here, so that is left to the reader that calls this.
void ReadValue(JsonReader& r, Careless& c) { c.value = r.json().at("value").get<int>(); }

TEST(JsonReaderTest, LibraryExceptionsBecomeErrors) {
  Engine engine;
  Json doc = Json::parse(R"({"items": [{"value": 1}, {"other": 2}], "text": {"value": "x"}})");
  JsonReader r(doc, "f.json");
  std::vector<Careless> items;
  Careless text;
  // The second element has no "value", so reading it throws inside the library. The error must
  // carry the element's path, $.items[1], not just that of the array.
  EXPECT_NO_THROW(r.Field("items", items));
  EXPECT_NO_THROW(r.Field("text", text));
  ASSERT_EQ(r.Errors().size(), 2u);
  EXPECT_EQ(r.Errors()[0].path, "$.items[1]");
  EXPECT_EQ(r.Errors()[0].reason, "key 'value' not found");
  // Here the member exists but holds a string, so the conversion to int is what throws.
  EXPECT_EQ(r.Errors()[1].path, "$.text");
  EXPECT_TRUE(items.empty()) << "a vector with a bad element is not stored";
}

TEST(JsonReaderTest, ExplicitEnumTable) {
  Engine engine;
  // Lane has no EnumNamesOf overload, so the names are passed with each call. Lane can then be
  // read by name here and as an integer elsewhere.
  constexpr EnumName<Lane> kLanes[] = {{"left", Lane::Left}, {"right", Lane::Right}};
  Json doc = Json::parse(R"({"a": "right", "b": "middle"})");
  JsonReader r(doc, "f.json");
  Lane a = Lane::Left, b = Lane::Left, c = Lane::Left;
  EXPECT_TRUE(r.Field("a", a, kLanes));
  EXPECT_FALSE(r.Field("b", b, kLanes));
  // "c" is absent, so the fallback is stored directly and the names are not needed to find it.
  EXPECT_TRUE(r.Optional("c", c, Lane::Right, kLanes));
  EXPECT_EQ(a, Lane::Right);
  // The refused name leaves the earlier value in place, since Field has no fallback to write.
  EXPECT_EQ(b, Lane::Left);
  EXPECT_EQ(c, Lane::Right);
  EXPECT_EQ(r.FirstError(), R"(f.json: $.b: expected one of "left", "right", got "middle")");
}

// --- a temporary assets folder ----------------------------------------------------------------

// An assets folder in a fresh temporary folder (which also holds files outside the assets).
class AssetsFolder {
 public:
  // mkdtemp replaces the X characters in the string it is given, so it needs a writable buffer,
  // and the name is read back from that buffer afterwards. Making Resources use the folder changes
  // the root for the whole process.
  AssetsFolder() {
    std::string pattern = (fs::temp_directory_path() / "hayride-assets-XXXXXX").string();
    if (mkdtemp(pattern.data())) base_ = pattern;
    dir_ = base_ / "assets";
    fs::create_directories(dir_);
    Resources::SetRoot(dir_);
  }
  // Puts the usual root back before the folder disappears. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~AssetsFolder() {
    Resources::SetRoot("assets");
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  // `rel` is relative to the assets folder and may climb out of it.
  void Write(const std::string& rel, std::string_view text) const {
    fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  // How messages name a file in the folder.
  std::string Name(const std::string& rel) const { return (dir_ / rel).generic_string(); }
  const fs::path& dir() const { return dir_; }

 private:
  // dir_ is the "assets" folder inside base_. A name such as "../secret.json" therefore lands in
  // base_, outside the assets but still within what the destructor removes.
  fs::path base_, dir_;
};

TEST(ResourcesTest, PathsStayInsideTheAssetsFolder) {
  Engine engine;
  AssetsFolder assets;
  assets.Write("settings/game.json", "{}");
  // A real file just outside the folder, which no asset path may reach.
  assets.Write("../secret.json", "{}");
  const std::string secret = "../secret.json";
  // Proves that the file is there, so the refusal below must come from the path check and not from
  // a failed open.
  ASSERT_TRUE(fs::exists(assets.dir() / secret));

  struct Case {
    std::string path;
    const char* reasonPart;
  };
  // "settings/../../x.json" goes down one level and up two, so it ends outside. The last path is
  // given with its length, 18 + 1 + 4 = 23 characters, because a plain literal would end at the
  // NUL and look like a valid name.
  const Case refused[] = {
      {secret, "leaves the assets folder"},
      {"settings/../../x.json", "leaves the assets folder"},
      {"..", "leaves the assets folder"},
      {"/etc/passwd", "is absolute"},
      {"", "empty asset path"},
      {".", "names the assets folder itself"},
      {"settings\\game.json", "backslash"},
      {std::string("settings/game.json\0.png", 23), "NUL byte"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    auto path = Resources::Path(c.path);
    // A result converts to true only on success; on failure the error text holds the reason. The
    // same refusal has to come from Path, LoadText and LoadJson.
    EXPECT_FALSE(path);
    EXPECT_NE(path.error.find(c.reasonPart), std::string::npos) << path.error;
    auto text = Resources::LoadText(c.path);
    EXPECT_FALSE(text);
    EXPECT_TRUE(text.value.empty());
    EXPECT_FALSE(Resources::LoadJson(c.path));
  }

  // Paths that wander but stay inside are fine.
  auto inside = Resources::Path("prefabs/../settings/./game.json");
  ASSERT_TRUE(inside) << inside.error;
  // No "prefabs" folder was ever created, so the ".." must be resolved on the text of the path and
  // not by walking the disk. Paths are compared part by part, so no "." or ".." may be left in the
  // result.
  EXPECT_EQ(inside.value, assets.dir() / "settings/game.json");
  EXPECT_TRUE(Resources::LoadJson("prefabs/../settings/game.json"));
}

TEST(ResourcesTest, LoadErrorsNameTheFileAndThePlace) {
  Engine engine;
  AssetsFolder assets;
  assets.Write("bad_word.json", "{\n  \"a\": 1,\n  \"b\": tru\n}");
  assets.Write("cut_short.json", "{\"a\": [1, 2   \n\n");
  // The JSON library accepts a repeated key without complaint, so finding this takes a check of
  // its own that knows the path, $.list[1].b.
  assets.Write("twice.json", R"({"a": 1, "list": [{}, {"b": 1, "c": 2, "b": 3}]})");
  assets.Write("folder/x.json", "{}");
  // Deep enough to overflow the parser's stack if it were parsed.
  assets.Write("deep.json", R"({"level": {"list": [1, )" + std::string(100000, '[') + std::string(100000, ']') + "]}}");
  // The byte b1 cannot stand alone in UTF-8. The message must show the replacement character
  // U+FFFD in its place, since writing the raw byte into JSON text would make the library throw.
  assets.Write("deep_bad_key.json", "{\"a\xb1\": " + std::string(300, '[') + std::string(300, ']') + "}");
  // One bracket, kMaxFileBytes - 1 spaces and another bracket make the file exactly one byte too
  // large: 4194305 against 4194304.
  assets.Write("huge.json", "[" + std::string(Resources::kMaxFileBytes - 1, ' ') + "]");
  // Files that never end: reading them must not even begin.
  fs::create_symlink("/dev/zero", assets.dir() / "zero.json");
  // Opening a pipe for reading normally waits for a writer, and none ever comes. The kind of file
  // must be checked before opening, or the test would hang.
  ASSERT_EQ(mkfifo((assets.dir() / "pipe.json").c_str(), 0600), 0);

  struct Case {
    const char* file;
    std::string start;  // the message begins with this
  };
  const Case cases[] = {
      {"bad_word.json", assets.Name("bad_word.json") + ": line 3, column 10: syntax error while parsing value"},
      {"cut_short.json", assets.Name("cut_short.json") + ": line 1, column 11: syntax error"},
      {"twice.json", assets.Name("twice.json") + ": $.list[1].b: key written twice in the same object"},
      {"missing.json", assets.Name("missing.json") + ": cannot open (No such file or directory)"},
      {"folder", assets.Name("folder") + ": is a folder, not a file"},
      {"deep.json", assets.Name("deep.json") + ": $.level.list[1][0][0][0]"},
      // A key that is not UTF-8 on the way to the deep part is named, not a throw.
      {"deep_bad_key.json", assets.Name("deep_bad_key.json") + ": $[\"a\xef\xbf\xbd\"][0][0]"},
      {"huge.json", assets.Name("huge.json") + ": 4194305 bytes is too large (at most 4194304 bytes)"},
      {"zero.json", assets.Name("zero.json") + ": is not a regular file"},
      {"pipe.json", assets.Name("pipe.json") + ": is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Declared outside the macro, which runs its statement in a block of its own, so that the
    // checks below can see the result.
    LoadResult<std::shared_ptr<const Json>> doc;
    EXPECT_NO_THROW(doc = Resources::LoadJson(c.file));
    EXPECT_FALSE(doc);
    EXPECT_EQ(doc.value, nullptr);
    // Only the start is compared, because the parser's own wording may follow it.
    EXPECT_EQ(doc.error.substr(0, c.start.size()), c.start) << doc.error;
  }
}

TEST(ResourcesTest, DeepAndLargeDocumentsAtTheLimitStillLoad) {
  Engine engine;
  AssetsFolder assets;
  // Exactly kMaxJsonDepth arrays inside one another, so the depth check must count the limit
  // itself as allowed.
  const int d = kMaxJsonDepth;
  assets.Write("deepest.json", std::string(d, '[') + std::string(d, ']'));
  // The brackets and quotes take 4 bytes, so kMaxFileBytes - 4 letters bring the file to exactly
  // the limit.
  std::string big = "[\"" + std::string(Resources::kMaxFileBytes - 4, 'x') + "\"]";
  ASSERT_EQ(big.size(), Resources::kMaxFileBytes);
  assets.Write("biggest.json", big);
  for (const char* file : {"deepest.json", "biggest.json"}) {
    auto doc = Resources::LoadJson(file);
    EXPECT_TRUE(doc) << doc.error;
  }
  // A file that grows past the limit between the size check and the read is cut off while read.
  std::string error, out;
  // The small limit of 1000 stands for a file that has grown: the file holds far more than the
  // reader may take. On failure the output must stay empty, not hold the part already read.
  error = ReadBoundedFile(assets.dir() / "biggest.json", "biggest.json", 1000, out);
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_TRUE(out.empty());
}

TEST(ResourcesTest, JsonIsParsedOnceUntilTheCacheIsCleared) {
  Engine engine;
  AssetsFolder assets;
  assets.Write("a.json", R"({"v": 1})");
  auto first = Resources::LoadJson("a.json");
  ASSERT_TRUE(first) << first.error;
  // Changes the file on disk while its parsed form is cached, so a result of 1 below can only come
  // from the cache.
  assets.Write("a.json", R"({"v": 2})");
  // "./a.json" and "a.json" must lead to the same cache entry, so the cache has to work on the
  // cleaned-up path and not on the text it was given.
  auto second = Resources::LoadJson("./a.json");
  ASSERT_TRUE(second);
  EXPECT_EQ(second.value, first.value) << "the same parsed document, spelled differently";
  EXPECT_EQ((*second.value)["v"], 1);

  Resources::ClearCache();
  auto third = Resources::LoadJson("a.json");
  ASSERT_TRUE(third);
  EXPECT_EQ((*third.value)["v"], 2);
  // The result is a shared_ptr, so the caller keeps its document alive after the cache has let go
  // of its own.
  EXPECT_EQ((*first.value)["v"], 1) << "documents handed out stay valid after a clear";

  // A file that fails is not remembered as failed.
  assets.Write("late.json", "{");
  // Only a document that parsed may enter the cache. The repaired file must load straight away,
  // without a ClearCache in between.
  EXPECT_FALSE(Resources::LoadJson("late.json"));
  assets.Write("late.json", "{}");
  EXPECT_TRUE(Resources::LoadJson("late.json"));
}

// --- components for the registry and template tests -----------------------------------------

std::vector<std::string> g_events;

// Records its lifecycle calls in g_events so that tests can compare their order. TypeName gives
// the class name, so the events say "Marker" although the type is registered as "TestMarker".
class Marker : public Component {
 public:
  void Awake() override { g_events.push_back("Awake " + TypeName() + " " + node()->name()); }
  void OnEnable() override { g_events.push_back("OnEnable " + TypeName() + " " + node()->name()); }
};
// Adds nothing of its own. It exists so that a Ref<Marker> can be pointed at a node that holds
// only a derived type.
class SpecialMarker : public Marker {};

struct Shape {
  std::string kind;
  float size = 0;
};
// Reached through the registered "shape" field, so a mistake inside gets the full path, such as
// $.components[0].shape.sise.
void ReadValue(JsonReader& r, Shape& s) {
  r.Field("kind", s.kind);
  r.Optional("size", s.size);
  r.RejectUnknown();
}

// Has one field for each kind of value a template can set, from plain numbers to records, lists
// and references. The defaults differ from the values in kTruck, so a field that was not set shows
// up.
class Probe : public Component {
 public:
  float duration = -1;
  bool loop = false;
  int count = 0;
  std::string label;
  Vec2 offset;
  Color tint;
  Difficulty mode = Difficulty::Normal;
  Lane lane = Lane::Left;
  std::vector<float> steps;
  Shape shape;
  // Written in a template as a path from the node that owns the component, such as "Body/Hub". A
  // Ref to a component names the node that carries it.
  Ref<Node> target;
  Ref<Marker> marker;
  std::vector<Ref<Node>> stops;
  int custom = 0;

  // What Awake saw.
  float awakeDuration = -2;
  // These stay null unless Awake runs and finds the reference already resolved. In the same way
  // awakeDuration starts at -2, which neither the default -1 nor any authored duration can
  // produce.
  Node* awakeTarget = nullptr;
  Marker* awakeMarker = nullptr;

  // Copies the fields at the moment of waking. The test compares the copies afterwards to show
  // that values and references were in place by then.
  void Awake() override {
    awakeDuration = duration;
    awakeTarget = target.Get();
    awakeMarker = marker.Get();
    g_events.push_back("Awake Probe " + node()->name());
  }
  void OnEnable() override { g_events.push_back("OnEnable Probe " + node()->name()); }
};

// Types live for the whole test program; registering them once keeps the registry honest.
void RegisterTestComponents() {
  // The registry reports a name that is registered twice, so a second run would log errors and
  // upset the tests that count them.
  static bool done = false;
  if (done) return;
  done = true;
  // Static, so that the table outlives this call; the registered field is still used by later
  // tests.
  static constexpr EnumName<Lane> kLanes[] = {{"left", Lane::Left}, {"right", Lane::Right}};
  ComponentRegistry::Register<Marker>("TestMarker");
  ComponentRegistry::Register<SpecialMarker>("TestSpecialMarker");
  ComponentRegistry::Register<Probe>("TestProbe")
      .Field("duration", &Probe::duration, {.min = 0})
      .Field("loop", &Probe::loop)
      .Field("count", &Probe::count)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("mode", &Probe::mode)
      .Field("lane", &Probe::lane, kLanes)
      .Field("steps", &Probe::steps)
      .Field("shape", &Probe::shape)
      .Field("target", &Probe::target)
      .Field("marker", &Probe::marker)
      .Field("stops", &Probe::stops)
      .Field("custom", [](Probe& p, JsonReader& r) {
        std::string digits;
        // On a value that is not a string, Read fails and the setter leaves without storing
        // anything.
        if (!r.Read(digits)) return;
        // The empty string needs its own check: it contains no wrong character, yet std::stoi
        // would throw on it.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
          return r.Error("expected digits, got " + JsonReader::Describe(r.json()));
        p.custom = std::stoi(digits);
      });
}

class LogCapture {
 public:
  // The sink holds a pointer to this object, so the object must stay in place until its destructor
  // replaces the sink. Only errors are kept; other levels are dropped.
  LogCapture() {
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  std::vector<std::string> errors;
};

TEST(RegistryTest, CreatesRegisteredTypesByName) {
  Engine engine;
  RegisterTestComponents();
  auto probe = ComponentRegistry::Create("TestProbe");
  EXPECT_NE(dynamic_cast<Probe*>(probe.get()), nullptr);
  EXPECT_NE(dynamic_cast<SpecialMarker*>(ComponentRegistry::Create("TestSpecialMarker").get()), nullptr);
  EXPECT_EQ(ComponentRegistry::Create("NoSuchComponent"), nullptr);
  const ComponentType* type = ComponentRegistry::Find("TestProbe");
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->FindField("duration"), nullptr);
  // awakeDuration is a plain member that was never registered, so a template cannot set it.
  EXPECT_EQ(type->FindField("awakeDuration"), nullptr);
}

TEST(RegistryTest, DuplicateNamesAndFieldsAreErrors) {
  Engine engine;
  RegisterTestComponents();
  LogCapture log;
  // A second type under a taken name is refused, and the first stays as it was.
  ComponentRegistry::Register<Marker>("TestProbe").Field("extra", [](Marker&, JsonReader&) {});
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("\"TestProbe\" is registered twice"), std::string::npos) << log.errors[0];
  EXPECT_NE(dynamic_cast<Probe*>(ComponentRegistry::Create("TestProbe").get()), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("TestProbe")->FindField("extra"), nullptr);

  // The second "loop" points to another member, so accepting it would change what the name means.
  // The type itself stays registered, which is why Unregister below succeeds.
  ComponentRegistry::Register<Probe>("TestProbeTwice").Field("loop", &Probe::loop).Field("loop", &Probe::count);
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[1].find("field \"loop\" twice"), std::string::npos) << log.errors[1];
  // The registry lives as long as the process, so the extra type is removed here and does not
  // reach later tests.
  EXPECT_TRUE(ComponentRegistry::Unregister("TestProbeTwice"));
  EXPECT_EQ(ComponentRegistry::Find("TestProbeTwice"), nullptr);
}

// --- templates ---------------------------------------------------------------------------------

class TemplateTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Registration happens once however many tests run, but the event list is shared and must be
  // emptied for each.
  void SetUp() override {
    RegisterTestComponents();
    g_events.clear();
  }
  void TearDown() override { g_events.clear(); }

  // Built before assets_ and destroyed after it, since members go in order of declaration. The
  // engine is there for as long as the folder is.
  Engine engine_;
  AssetsFolder assets_;
};

// Covers the ways a node can start asleep: Hub and Spare are inactive nodes, while Quiet is an
// active node with a disabled component. In "stops", both "" and "." mean the node that owns the
// component.
constexpr const char* kTruck = R"({
  "name": "Truck", "tag": "Car", "position": [0, -3], "rotation": 90, "scale": [2, 2],
  "components": [{
    "type": "TestProbe", "duration": 2.5, "loop": true, "count": 3, "label": "hi",
    "offset": {"x": 1, "y": 2}, "tint": "#FF000080", "mode": "Hard", "lane": "right",
    "steps": [1, 2.5], "shape": {"kind": "box", "size": 2}, "target": "Body/Hub", "marker": "Body",
    "stops": ["", ".", "Body/Hub"], "custom": "42"
  }],
  "children": [
    {"name": "Body", "position": [1, 2, 3], "components": [{"type": "TestSpecialMarker"}],
     "children": [{"name": "Hub", "active": false, "components": [{"type": "TestMarker"}]}]},
    {"name": "Spare", "active": false, "components": [{"type": "TestProbe", "duration": 1}]},
    {"name": "Quiet", "components": [{"type": "TestMarker", "enabled": false}]}
  ]
})";

TEST_F(TemplateTest, BuildsTheTreeWithComponentsAndFields) {
  assets_.Write("prefabs/truck.json", kTruck);
  Node* truck = NodeTemplate::Instantiate("prefabs/truck.json");
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(truck->parent(), nullptr);
  EXPECT_EQ(Scene::Current().Find("Truck"), truck);
  EXPECT_EQ(truck->tag(), "Car");
  EXPECT_EQ(truck->localPosition(), Vec3(0, -3, 0));
  EXPECT_EQ(truck->localRotation(), 90);
  EXPECT_EQ(truck->localScale(), Vec3(2, 2, 1)) << "scale [x, y] keeps z at 1";
  // Stops here if the tree is not as expected, because the lookups below use the children without
  // checking each for null.
  ASSERT_EQ(truck->ChildCount(), 3u);
  Node* body = truck->Find("Body");
  Node* hub = truck->Find("Body/Hub");
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(body->localPosition(), Vec3(1, 2, 3));
  EXPECT_FALSE(hub->IsActiveSelf());
  EXPECT_FALSE(truck->Find("Spare")->IsActiveSelf());

  auto* p = truck->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->duration, 2.5f);
  EXPECT_TRUE(p->loop);
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->offset, Vec2(1, 2));
  EXPECT_EQ(p->tint, Color::RGBA8(255, 0, 0, 0x80));
  EXPECT_EQ(p->mode, Difficulty::Hard);
  EXPECT_EQ(p->lane, Lane::Right);
  EXPECT_EQ(p->steps, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(p->shape.kind, "box");
  EXPECT_EQ(p->shape.size, 2);
  EXPECT_EQ(p->target.Get(), hub);
  // "marker" names the node Body, whose only component is a SpecialMarker, so the search has to
  // accept derived types.
  EXPECT_EQ(p->marker.Get(), body->GetComponent<SpecialMarker>()) << "a Ref to a base class finds the derived one";
  ASSERT_EQ(p->stops.size(), 3u);
  EXPECT_EQ(p->stops[0].Get(), truck);
  EXPECT_EQ(p->stops[1].Get(), truck);
  EXPECT_EQ(p->stops[2].Get(), hub);
  EXPECT_EQ(p->custom, 42);
  EXPECT_FALSE(truck->Find("Quiet")->GetComponent<Marker>()->IsEnabled());
}

TEST_F(TemplateTest, AwakeSeesAuthoredValuesAndInactiveNodesWaitForActivation) {
  assets_.Write("prefabs/truck.json", kTruck);
  Node* truck = NodeTemplate::Instantiate("prefabs/truck.json");
  ASSERT_NE(truck, nullptr);
  auto* p = truck->GetComponent<Probe>();
  EXPECT_EQ(p->awakeDuration, 2.5f) << "fields are set before Awake";
  EXPECT_EQ(p->awakeTarget, truck->Find("Body/Hub")) << "Refs are resolved before Awake";
  EXPECT_NE(p->awakeMarker, nullptr);
  // Spare and Hub are missing from the list because their nodes are inactive. Quiet has an Awake
  // but no OnEnable, since only its component is disabled.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Probe Truck", "OnEnable Probe Truck",
                                                "Awake SpecialMarker Body", "OnEnable SpecialMarker Body",
                                                "Awake Marker Quiet"}))
      << "tree order, active nodes only, a disabled component wakes without OnEnable";

  g_events.clear();
  Node* spare = truck->Find("Spare");
  // The order of these two calls decides the order of the events below, and each node must wake
  // exactly once with Awake before OnEnable.
  spare->SetActive(true);
  truck->Find("Body/Hub")->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Probe Spare", "OnEnable Probe Spare",
                                                "Awake Marker Hub", "OnEnable Marker Hub"}));
  // The value was read from the file when the tree was built, long before this node woke, and must
  // still be there.
  EXPECT_EQ(spare->GetComponent<Probe>()->awakeDuration, 1);
}

TEST_F(TemplateTest, InstanceUnderAnInactiveParentWakesWithIt) {
  Node* shelf = Node::Create("Shelf");
  shelf->SetActive(false);
  Json doc = Json::parse(R"({"name": "Crate", "position": [1, 1], "components": [{"type": "TestMarker"}]})");
  // The document comes from memory, so the last argument gives the name that messages use in place
  // of a file.
  Node* crate = NodeTemplate::InstantiateJson(doc, shelf, "inline crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->parent(), shelf);
  EXPECT_EQ(crate->localPosition(), Vec3(1, 1, 0)) << "authored values are local to the parent";
  // Only Shelf is a root. The crate must have been attached to it and not left at the top of the
  // scene as well.
  EXPECT_EQ(Scene::Current().Roots().size(), 1u);
  EXPECT_TRUE(g_events.empty());
  // The crate is active itself and was held back only by its parent, so activating Shelf is enough
  // to wake it.
  shelf->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Marker Crate", "OnEnable Marker Crate"}));
}

TEST_F(TemplateTest, NestedTemplatesWithOverrides) {
  // "target" is written from the wheel's point of view. It must find the wheel's own Hub wherever
  // the file is included.
  assets_.Write("prefabs/wheel.json", R"({
    "name": "Wheel", "position": [0, 0], "rotation": 5,
    "components": [{"type": "TestProbe", "target": "Hub"}],
    "children": [{"name": "Hub", "components": [{"type": "TestMarker"}]}]
  })");
  // The same file is used twice, told apart by the overriding names. The cart's paths "Front/Hub"
  // and "Back/Hub" go through those names into the included trees, so they can only be resolved
  // once the children exist.
  assets_.Write("prefabs/cart.json", R"({
    "name": "Cart",
    "components": [{"type": "TestProbe", "target": "Front/Hub", "marker": "Back/Hub"}],
    "children": [
      {"template": "prefabs/wheel.json", "name": "Front", "position": [1, -0.5]},
      {"template": "prefabs/wheel.json", "name": "Back", "position": [-1, -0.5], "active": false}
    ]
  })");
  Node* cart = NodeTemplate::Instantiate("prefabs/cart.json");
  ASSERT_NE(cart, nullptr);
  Node* front = cart->Find("Front");
  Node* back = cart->Find("Back");
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(front->localPosition(), Vec3(1, -0.5f, 0));
  EXPECT_EQ(front->localRotation(), 5) << "what is not overridden comes from the other file";
  EXPECT_TRUE(front->IsActiveSelf());
  EXPECT_FALSE(back->IsActiveSelf());
  EXPECT_EQ(front->GetComponent<Probe>()->target.Get(), front->Find("Hub"))
      << "paths in the wheel's file start at the wheel";
  EXPECT_EQ(cart->GetComponent<Probe>()->target.Get(), front->Find("Hub"));
  EXPECT_EQ(cart->GetComponent<Probe>()->marker.Get(), back->Find("Hub")->GetComponent<Marker>());
  // A parent wakes before its children, so the cart comes first and then Front with its Hub.
  // Nothing below Back appears, because the override made it inactive.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Probe Cart", "OnEnable Probe Cart", "Awake Probe Front",
                                                "OnEnable Probe Front", "Awake Marker Hub", "OnEnable Marker Hub"}));

  // The parsed files are reused: a second cart is a separate tree.
  Node* other = NodeTemplate::Instantiate("prefabs/cart.json");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, cart);
  // The path must be resolved again for each instance; a reference kept from the first cart would
  // point into the wrong tree.
  EXPECT_EQ(other->GetComponent<Probe>()->target.Get(), other->Find("Front/Hub"));
}

// The messages use a short form because the temporary folder has a new name in each run; the loop
// turns them into full file names.
struct TemplateErrorCase {
  const char* what;
  std::map<std::string, std::string> files;  // under prefabs/; the first one listed is built
  std::string top;
  std::vector<std::string> messages;  // "<file>|<path>: <reason>", the file relative to the folder
};

TEST_F(TemplateTest, ErrorsNameFilePathAndReasonAndLeaveNothingBehind) {
  const std::string kKinds = "name, active, tag, position, rotation and scale";
  // Cases with more than one rule to them: a root without a name is called after its file, "t" for
  // t.json. A mistake in a file included twice is reported once. In the last case the bad path
  // comes after the error in the children, because paths are resolved after the tree has been
  // read.
  const TemplateErrorCase cases[] = {
      {"unknown component type",
       {{"t.json", R"({"components": [{"type": "TestMarker"}, {"type": "Nope"}]})"}},
       "t.json",
       {"t.json|$.components[1].type: unknown component type \"Nope\""}},
      {"component without a type",
       {{"t.json", R"({"components": [{"duration": 1}]})"}},
       "t.json",
       {"t.json|$.components[0].type: missing required field"}},
      {"unknown field",
       {{"t.json", R"({"components": [{"type": "TestProbe", "durtion": 2}]})"}},
       "t.json",
       {"t.json|$.components[0].durtion: unknown field of TestProbe"}},
      {"wrong field type",
       {{"t.json", R"({"children": [{"name": "A", "components": [{"type": "TestProbe", "duration": "long"}]}]})"}},
       "t.json",
       {"t.json|$.children[0].components[0].duration: expected a number, got \"long\""}},
      {"field out of range",
       {{"t.json", R"({"components": [{"type": "TestProbe", "duration": -1}]})"}},
       "t.json",
       {"t.json|$.components[0].duration: must be at least 0, got -1"}},
      {"bad nested record",
       {{"t.json", R"({"components": [{"type": "TestProbe", "shape": {"kind": "box", "sise": 1}}]})"}},
       "t.json",
       {"t.json|$.components[0].shape.sise: unknown field"}},
      {"custom setter error",
       {{"t.json", R"({"components": [{"type": "TestProbe", "custom": "4x"}]})"}},
       "t.json",
       {"t.json|$.components[0].custom: expected digits, got \"4x\""}},
      {"node path that names no node",
       {{"t.json", R"({"name": "Truck", "components": [{"type": "TestProbe", "target": "Body/Hubb"}],
                       "children": [{"name": "Body"}]})"}},
       "t.json",
       {"t.json|$.components[0].target: no node \"Body/Hubb\" under \"Truck\""}},
      {"node without the component",
       {{"t.json", R"({"components": [{"type": "TestProbe", "marker": "Body"}], "children": [{"name": "Body"}]})"}},
       "t.json",
       {"t.json|$.components[0].marker: node \"Body\" has no Marker"}},
      {"path in a list",
       {{"t.json", R"({"name": "T", "components": [{"type": "TestProbe", "stops": [".", "Gone"]}]})"}},
       "t.json",
       {"t.json|$.components[0].stops[1]: no node \"Gone\" under \"T\""}},
      {"node path that is not a string",
       {{"t.json", R"({"components": [{"type": "TestProbe", "target": 5}]})"}},
       "t.json",
       {"t.json|$.components[0].target: expected a node path like \"Truck/Body\", got 5"}},
      {"unknown node member",
       {{"t.json", R"({"children": [{"name": "A", "postion": [1, 2]}]})"}},
       "t.json",
       {"t.json|$.children[0].postion: unknown field"}},
      {"slash in a name",
       {{"t.json", R"({"children": [{"name": "A/B"}]})"}},
       "t.json",
       {"t.json|$.children[0].name: node names cannot contain '/', got \"A/B\""}},
      {"templates in a circle",
       {{"a.json", R"({"children": [{"template": "prefabs/b.json"}]})"},
        {"b.json", R"({"children": [{"name": "Deep", "children": [{"template": "prefabs/a.json"}]}]})"}},
       "a.json",
       {"b.json|$.children[0].children[0].template: templates include one another: "
        "prefabs/a.json -> prefabs/b.json -> prefabs/a.json"}},
      {"template that includes itself",
       {{"a.json", R"({"children": [{"template": "prefabs/./a.json"}]})"}},
       "a.json",
       {"a.json|$.children[0].template: templates include one another: prefabs/a.json -> prefabs/a.json"}},
      {"missing nested file",
       {{"t.json", R"({"children": [{"template": "prefabs/none.json"}]})"}},
       "t.json",
       {"t.json|$.children[0].template: @prefabs/none.json: cannot open (No such file or directory)"}},
      {"nested file that escapes",
       {{"t.json", R"({"children": [{"template": "../../etc/passwd"}]})"}},
       "t.json",
       {"t.json|$.children[0].template: asset path \"../../etc/passwd\" leaves the assets folder"}},
      {"error inside the nested file",
       {{"t.json", R"({"children": [{"template": "prefabs/w.json"}, {"template": "prefabs/w.json"}]})"},
        {"w.json", R"({"components": [{"type": "TestProbe", "loop": "yes"}]})"}},
       "t.json",
       {"w.json|$.components[0].loop: expected true or false, got \"yes\""}},
      {"instance adding children",
       {{"t.json", R"({"children": [{"template": "prefabs/w.json", "children": [], "scale": "big"}]})"},
        {"w.json", R"({"name": "W"})"}},
       "t.json",
       {"t.json|$.children[0].scale: expected [x, y], [x, y, z] or {\"x\": .., \"y\": .., \"z\": ..}, got \"big\"",
        "t.json|$.children[0].children: a template instance cannot add children; it may only override " + kKinds}},
      {"several at once",
       {{"t.json", R"({"name": 3, "components": [{"type": "TestProbe", "count": 1.5, "target": "X"}],
                       "children": [7]})"}},
       "t.json",
       {"t.json|$.name: expected a string, got 3", "t.json|$.components[0].count: expected an integer, got 1.5",
        "t.json|$.children[0]: expected an object, got 7", "t.json|$.components[0].target: no node \"X\" under \"t\""}},
  };

  for (const TemplateErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_events.clear();
    // The cases reuse names such as t.json, so without this the document parsed for the previous
    // case would be used again.
    Resources::ClearCache();
    for (auto& [name, text] : c.files) assets_.Write("prefabs/" + name, text);
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) {
      // "t.json|rest" -> "<folder>/prefabs/t.json: rest"; "@x" inside names another file.
      size_t bar = m.find('|');
      // For "t.json|$.name: expected a string, got 3" the bar is at 6, so the file is "t.json" and
      // the rest starts at "$".
      std::string rest = m.substr(bar + 1);
      // In the missing file case, "@prefabs/none.json" becomes the assets folder, a slash and
      // "prefabs/none.json", as the loader would name it.
      if (size_t at = rest.find('@'); at != std::string::npos)
        rest.replace(at, 1, assets_.dir().generic_string() + "/");
      expected.push_back(assets_.Name("prefabs/" + m.substr(0, bar)) + ": " + rest);
    }

    Node* keep = Node::Create("Keep");
    // Counted after Keep was created, so the same number afterwards means that the failed build
    // added no root of its own.
    size_t roots = Scene::Current().Roots().size();
    LogCapture log;
    std::vector<JsonError> errors;
    EXPECT_EQ(NodeTemplate::Instantiate("prefabs/" + c.top, keep, &errors), nullptr);
    std::vector<std::string> got;
    for (auto& e : errors) got.push_back(e.Message());
    EXPECT_EQ(got, expected);
    // Searches the log and does not compare it whole, so other errors may be logged beside the
    // expected ones.
    for (const std::string& m : expected)
      EXPECT_NE(std::find(log.errors.begin(), log.errors.end(), m), log.errors.end()) << "not logged: " << m;

    EXPECT_EQ(Scene::Current().Roots().size(), roots) << "no half-built root left";
    EXPECT_EQ(keep->ChildCount(), 0u) << "nothing left under the parent";
    EXPECT_TRUE(g_events.empty()) << "nothing woke";
    // A failed build must also lift the hold on lifecycle calls, or nodes created later would
    // never wake.
    EXPECT_FALSE(Scene::Current().IsLifecycleSuspended());

    std::vector<std::string> validated;
    // Validate has to find the same errors in the same order as a real build, so a check of the
    // files can be relied on to predict it.
    for (auto& e : NodeTemplate::Validate("prefabs/" + c.top)) validated.push_back(e.Message());
    EXPECT_EQ(validated, expected);
    Node::Destroy(keep);
    // Steps a frame after Destroy, so that the scene can finish removing Keep before the next case
    // creates its own.
    engine_.StepFrames(1);
    // Removes this case's files, so that a leftover such as w.json cannot satisfy an include in a
    // later case.
    for (auto& [name, text] : c.files) fs::remove(assets_.dir() / "prefabs" / name);
  }
}

TEST_F(TemplateTest, BadFileIsReportedWithLineAndColumn) {
  assets_.Write("prefabs/broken.json", "{\n  \"name\": \"A\",\n  \"children\": [,]\n}");
  std::vector<JsonError> errors;
  // There is no parent here, so a half-built tree would show up among the scene's roots, which are
  // checked at the end.
  EXPECT_EQ(NodeTemplate::Instantiate("prefabs/broken.json", nullptr, &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, assets_.Name("prefabs/broken.json"));
  EXPECT_EQ(errors[0].reason.rfind("line 3, column 16: syntax error", 0), 0u) << errors[0].reason;
  EXPECT_TRUE(Scene::Current().Roots().empty());
}

TEST_F(TemplateTest, ValidateLeavesTheSceneAlone) {
  assets_.Write("prefabs/truck.json", kTruck);
  // The truck uses every field of Probe, so an empty result also shows that its paths can be
  // checked without adding the tree to the scene.
  EXPECT_TRUE(NodeTemplate::Validate("prefabs/truck.json").empty());
  EXPECT_TRUE(Scene::Current().Roots().empty());
  EXPECT_TRUE(g_events.empty()) << "no component code beyond constructors and setters runs";
}

}  // namespace
}  // namespace hr
