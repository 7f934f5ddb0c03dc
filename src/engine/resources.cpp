/*
 * Loads text and JSON from below one root folder and reports failures as messages in the result. A
 * relative path is normalised, the file is read with a size limit, and JSON is then checked for
 * depth and repeated keys while it is parsed. Parsed documents are cached under their normalised
 * path. The mutex is held for cache lookups and changes, not while a file is read or parsed.
 */
#include "engine/resources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/json_depth.h"

namespace hr {

namespace fs = std::filesystem;

namespace {

// Documents are shared and const, so one that was handed out stays valid after the cache is
// cleared.
struct State {
  std::mutex mutex;
  fs::path root = "assets";
  std::unordered_map<std::string, std::shared_ptr<const Json>> cache;
};

State& S() {
  static State s;
  return s;
}

// The relative path in its normal form ("a/./b" -> "a/b"), or an error.
bool Normalize(std::string_view rel, std::string& out, std::string& error) {
  // Dumping as JSON adds the quotes and escapes NUL bytes and line breaks, which keeps the message
  // on one line.
  auto quoted = [&] { return Json(std::string(rel)).dump(); };
  if (rel.empty()) {
    error = "empty asset path";
    return false;
  }
  // A backslash separates folders on Windows but is an ordinary character elsewhere, so refusing
  // it gives a path one meaning on all platforms.
  if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos) {
    error = "asset path " + quoted() + " contains a NUL byte or a backslash";
    return false;
  }
  fs::path p{std::string(rel)};
  // The root name test catches forms such as "C:file" on Windows, which are not absolute yet still
  // leave the folder.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    error = "asset path " + quoted() + " is absolute; asset paths are relative to the assets folder";
    return false;
  }
  fs::path normal = p.lexically_normal();
  // Normalising cancels each ".." against a folder before it, so any left over stand at the front:
  // "a/../b" becomes "b", but "a/../../b" becomes "../b" and is refused.
  if (!normal.empty() && *normal.begin() == "..") {
    error = "asset path " + quoted() + " leaves the assets folder";
    return false;
  }
  out = normal.generic_string();
  // "a/.." ends up here, since it normalises to ".".
  if (out.empty() || out == ".") {
    error = "asset path " + quoted() + " names the assets folder itself";
    return false;
  }
  return true;
}

// 1-based line and column (in characters) of the byte at `index`.
void LineColumn(std::string_view text, size_t index, size_t& line, size_t& column) {
  line = 1;
  column = 1;
  for (size_t i = 0; i < index && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // UTF-8 continuation bytes do not get here, so a two-byte letter moves the column by one.
      ++column;
    }
  }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Follows the parser through the document to find keys written twice in one object, which the
// parser would otherwise resolve silently by keeping the last one.
class DuplicateKeyFinder {
 public:
  bool Event(int /*depth*/, Json::parse_event_t event, const Json& parsed) {
    using E = Json::parse_event_t;
    // Runs before the switch so that the enclosing array is counted, not the one about to be
    // pushed. The index starts at SIZE_MAX, and the first increment wraps it to 0.
    if ((event == E::value || event == E::object_start || event == E::array_start) && !frames_.empty() &&
        frames_.back().isArray)
      ++frames_.back().index;
    switch (event) {
      case E::object_start: frames_.push_back({false, SIZE_MAX, {}, {}}); break;
      case E::array_start: frames_.push_back({true, SIZE_MAX, {}, {}}); break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case E::key: {
        if (frames_.empty() || !parsed.is_string()) break;
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        // Only the first repeat is kept. In {"a":[{"b":1,"b":2}]} the second "b" is reported as
        // $.a[0].b, built from the frames open at that moment.
        if (!f.keys.insert(f.key).second && firstDuplicate_.empty()) firstDuplicate_ = PathHere();
        break;
      }
      case E::value: break;
    }
    // True tells the parser to keep the value; this class only watches.
    return true;
  }
  const std::string& firstDuplicate() const { return firstDuplicate_; }

 private:
  struct Frame {
    bool isArray;
    size_t index;
    std::string key;
    std::unordered_set<std::string> keys;
  };
  std::string PathHere() const {
    std::string path = "$";
    for (auto& f : frames_)
      path += f.isArray ? "[" + std::to_string(f.index) + "]" : JsonReader::KeySegment(f.key);
    return path;
  }
  std::vector<Frame> frames_;
  std::string firstDuplicate_;
};

// The JSON path of the first array or object deeper than `maxDepth` ("$.a[0].b..."), shortened to
// its first segments, for the "nested too deep" message. The text has already been found too deep.
std::string PathOfDeepNesting(std::string_view text, int maxDepth) {
  struct Frame {
    bool isArray;
    size_t index = 0;
    bool sawValue = false;  // an array element has begun
  };
  // Explicit stacks replace recursion here, so the depth of the text cannot exhaust the call
  // stack.
  std::vector<Frame> frames;
  std::string path = "$";
  std::vector<size_t> cuts;  // where each frame's segment starts in `path`
  std::string lastString;
  auto enterValue = [&] {
    if (frames.empty() || !frames.back().isArray) return;
    Frame& f = frames.back();
    if (f.sawValue) ++f.index;
    f.sawValue = true;
  };
  auto segment = [&]() -> std::string {
    if (frames.empty()) return {};
    const Frame& f = frames.back();
    // When a bracket opens inside an object, the last string read is the key it belongs to.
    return f.isArray ? "[" + std::to_string(f.index) + "]" : JsonReader::KeySegment(lastString);
  };
  constexpr size_t kShown = 120;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      std::string str;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Steps over the backslash so that an escaped quote does not end the string. Brackets
        // inside strings are passed over and never count as nesting.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        str += text[i];
      }
      lastString = std::move(str);
      continue;
    }
    if (c == '[' || c == '{') {
      enterValue();
      // Remembers the length before the segment is added, so the closing bracket can cut the path
      // back. The outermost bracket adds an empty segment but still gets an entry.
      cuts.push_back(path.size());
      path += segment();
      // Tested after the segment is added, so the path includes the level that is too deep: with a
      // limit of 2, "[[[" gives $[0][0].
      if (static_cast<int>(frames.size()) >= maxDepth) break;
      frames.push_back({c == '['});
    } else if (c == ']' || c == '}') {
      if (!frames.empty()) frames.pop_back();
      if (!cuts.empty()) {
        path.resize(cuts.back());
        cuts.pop_back();
      }
    } else if (!IsSpace(c) && c != ',' && c != ':') {
      enterValue();
      // Consumes the rest of a number or word, so that 123 counts as one value and not three.
      while (i + 1 < text.size() && !IsSpace(text[i + 1]) && text[i + 1] != ',' && text[i + 1] != ']' &&
             text[i + 1] != '}')
        ++i;
    }
  }
  if (path.size() > kShown) {
    // The limit is in bytes; stepping back over continuation bytes avoids cutting a character in
    // half.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
    path = path.substr(0, cut) + "...";
  }
  return path;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.root = std::move(root);
  // Cache keys are relative paths, so entries from the old root would otherwise answer for files
  // under the new one.
  s.cache.clear();
}

const fs::path& Resources::Root() { return S().root; }

LoadResult<fs::path> Resources::Path(std::string_view rel) {
  LoadResult<fs::path> out;
  std::string normal;
  if (!Normalize(rel, normal, out.error)) return out;
  // Only the form of the path is checked; the file need not exist.
  out.value = S().root / normal;
  return out;
}

std::string Resources::DisplayName(std::string_view rel) {
  std::string normal, error;
  // A path that is refused is shown as it was given, so a message can still name it.
  if (!Normalize(rel, normal, error)) return std::string(rel);
  return (S().root / normal).lexically_normal().generic_string();
}

bool Resources::Exists(std::string_view rel) {
  auto p = Path(rel);
  std::error_code ec;
  return p && fs::is_regular_file(p.value, ec);
}

LoadResult<std::string> Resources::LoadText(std::string_view rel) {
  LoadResult<std::string> out;
  auto path = Path(rel);
  if (!path) {
    out.error = path.error;
    return out;
  }
  std::string name = DisplayName(rel);
  std::string error = ReadBoundedFile(path.value, name, kMaxFileBytes, out.value);
  if (!error.empty()) {
    out.value.clear();
    out.error = std::move(error);
  }
  return out;
}

std::string ReadBoundedFile(const fs::path& path, const std::string& name, uintmax_t maxBytes, std::string& out) {
  out.clear();
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);  // follows links: a link to a device is a device
  if (ec || !fs::exists(st)) {
    return name + ": cannot open (" + std::strerror(ec ? ec.value() : ENOENT) + ")";
  }
  if (fs::is_directory(st)) return name + ": is a folder, not a file";
  // The type is settled before opening, because opening a pipe can block until something writes to
  // it.
  if (!fs::is_regular_file(st)) return name + ": is not a regular file (a device, pipe or socket); refused";
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > maxBytes)
    return name + ": " + std::to_string(size) + " bytes is too large (at most " + std::to_string(maxBytes) +
           " bytes); refused";
  std::ifstream in(path, std::ios::binary);
  if (!in) return name + ": cannot open (" + std::strerror(errno) + ")";
  // The file may grow while it is read: stop one chunk past the limit whatever its size was.
  if (!ec) out.reserve(static_cast<size_t>(size));
  char chunk[1 << 16];
  // A short final read sets the fail state but still delivers bytes, so gcount is checked too:
  // 70000 bytes arrive as 65536 and then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    out.append(chunk, static_cast<size_t>(in.gcount()));
    if (out.size() > maxBytes) {
      out.clear();
      return name + ": more than " + std::to_string(maxBytes) + " bytes is too large; refused";
    }
  }
  // Reaching the end also sets the fail state; bad() singles out a real read error.
  if (in.bad()) {
    out.clear();
    return name + ": read failed";
  }
  return {};
}

LoadResult<std::shared_ptr<const Json>> Resources::ParseJson(std::string_view text,
                                                             std::string_view displayName) {
  LoadResult<std::shared_ptr<const Json>> out;
  std::string name(displayName);
  // The parser and the documents it builds recurse once per level: refuse a text nested deep
  // enough to overflow the stack before it gets there.
  if (auto deep = CheckJsonNesting(text, kMaxJsonDepth)) {
    out.error = name + ": " + PathOfDeepNesting(text, kMaxJsonDepth) + ": " + *deep;
    return out;
  }
  DuplicateKeyFinder dup;
  try {
    Json doc = Json::parse(
        text.begin(), text.end(),
        [&dup](int depth, Json::parse_event_t ev, Json& parsed) { return dup.Event(depth, ev, parsed); });
    // The document parsed without error but is dropped, since one of the two values would already
    // be lost.
    if (!dup.firstDuplicate().empty()) {
      out.error = name + ": " + dup.firstDuplicate() + ": key written twice in the same object";
      return out;
    }
    out.value = std::make_shared<const Json>(std::move(doc));
  } catch (const Json::parse_error& e) {
    // Point at the last character read, stepping back over white space so an unexpected end
    // or a bad word is reported where it is, not on the next line.
    size_t index = std::min<size_t>(e.byte, text.size());
    // The parser counts bytes from 1, so one less is the index. Zero is left alone because
    // subtracting would wrap.
    if (index > 0) --index;
    while (index > 0 && index < text.size() && IsSpace(text[index])) --index;
    size_t line = 0, column = 0;
    LineColumn(text, index, line, column);
    std::string what = e.what();
    // "... parse error at line 3, column 0: syntax error while parsing value - ..."
    std::string reason = what;
    // Removes the library's own position, which the message replaces; if the pattern is not found,
    // the whole text is kept.
    if (auto at = what.find("column "); at != std::string::npos)
      if (auto colon = what.find(": ", at); colon != std::string::npos) reason = what.substr(colon + 2);
    out.error = name + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
  } catch (const Json::exception& e) {
    out.error = name + ": " + e.what();
  }
  return out;
}

LoadResult<std::shared_ptr<const Json>> Resources::LoadJson(std::string_view rel) {
  LoadResult<std::shared_ptr<const Json>> out;
  std::string normal;
  if (!Normalize(rel, normal, out.error)) return out;
  State& s = S();
  {
    // The lock ends with this block, so a slow read does not hold up other threads. Two threads
    // may therefore parse the same file at once.
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(normal); it != s.cache.end()) {
      out.value = it->second;
      return out;
    }
  }
  auto text = LoadText(normal);
  if (!text) {
    out.error = text.error;
    return out;
  }
  out = ParseJson(text.value, DisplayName(normal));
  // Failures are not cached, so a corrected file loads at the next call.
  if (out) {
    std::lock_guard lock(s.mutex);
    // If another thread stored the document first, emplace keeps that one and this caller uses its
    // own copy.
    s.cache.emplace(normal, out.value);
  }
  return out;
}

void Resources::ClearCache() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

}  // namespace hr
