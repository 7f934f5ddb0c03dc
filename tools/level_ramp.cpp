// hayride-levels: lets the bot play every level of every city with many seeds and writes the
// ramp table docs/levels.md (pass rate and average grade per level next to its settings).
//
//   build/hayride-levels                      # 10 seeds, 3 games at a time
//   build/hayride-levels --seeds 20 --jobs 3 --out docs/levels.md
//
// Each run is the game binary on its own fresh data folder:
//   hayride --headless --autoplay --all-unlock --seed N --data-dir DIR --script DIR/run.txt
// whose script starts the level (`level CITY INDEX`), then looks at the `state` every quarter of
// a second until it reports `settled`; `hp` above 0 at that moment is a pass, `grade` the grade.
// A binary without the `level` command or the bot is reported and nothing is written (exit 77).
//
// The bot drives the truck a player would have by then: before each run a first start of the
// game creates the player's records, then the stored truck level (`CarId`) is set to half the
// level's index in the first city and to the best truck from the second city on (--truck N
// drives truck N everywhere instead, --truck keep the truck a new player has).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "util/level_table.h"

extern char** environ;

namespace fs = std::filesystem;
using hayride::LevelMeasure;

namespace {

constexpr int kSkipped = 77;

struct Args {
  fs::path binary;
  fs::path assets;
  fs::path out;
  int seeds = 10;
  int jobs = 3;
  int truck = -1;  // -1: the truck of a player who upgrades every other level; -2: as stored
  double slack = 60;  // seconds of play allowed past the clock for the field to empty
};

fs::path SelfDir() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : p.parent_path();
}

bool ParseArgs(int argc, char** argv, Args& a, std::string& error) {
  const fs::path self = SelfDir();
  a.binary = self / "hayride";
  a.assets = self / "assets";
  for (int i = 1; i < argc; ++i) {
    std::string k = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (k == "--help") {
      error = "";
      return false;
    } else if (k == "--binary" && value(v)) {
      a.binary = v;
    } else if (k == "--assets" && value(v)) {
      a.assets = v;
    } else if (k == "--out" && value(v)) {
      a.out = v;
    } else if (k == "--seeds" && value(v)) {
      a.seeds = std::atoi(v.c_str());
    } else if (k == "--jobs" && value(v)) {
      a.jobs = std::atoi(v.c_str());
    } else if (k == "--truck" && value(v)) {
      a.truck = v == "keep" ? -2 : std::atoi(v.c_str());
    } else {
      error = "unknown or incomplete option " + k;
      return false;
    }
  }
  if (a.seeds < 1 || a.jobs < 1) {
    error = "--seeds and --jobs need a number of at least 1";
    return false;
  }
  std::error_code ec;
  fs::path assets = fs::canonical(a.assets, ec);
  if (ec) {
    error = "no assets folder at " + a.assets.string();
    return false;
  }
  a.assets = assets;
  // The build folder's assets link to the source tree; the table goes next to them.
  if (a.out.empty()) a.out = a.assets.parent_path() / "docs" / "levels.md";
  return true;
}

// Runs `argv` with stdout and stderr into files; kills it after `timeout` seconds. Returns the pid.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& outFile) {
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    std::string kv(*e);
    if (kv.starts_with("SDL_VIDEODRIVER=") || kv.starts_with("SDL_AUDIODRIVER=")) continue;
    envStore.push_back(kv);
  }
  envStore.push_back("SDL_VIDEODRIVER=dummy");
  envStore.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (auto& s : envStore) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = args;
  std::vector<char*> argv;
  for (auto& s : argStore) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The binary has the level command and the bot?
bool Probe(const Args& a, const fs::path& work, std::string& why) {
  fs::path out = work / "help.txt";
  pid_t pid = Spawn({a.binary.string(), "--help"}, out);
  if (pid < 0) {
    why = "cannot run " + a.binary.string();
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string help = ReadFile(out);
  if (help.find("--autoplay") == std::string::npos) {
    why = a.binary.string() + " has no --autoplay bot yet";
    return false;
  }
  if (help.find("level CITY INDEX") == std::string::npos) {
    why = a.binary.string() + " has no `level CITY INDEX` script command yet";
    return false;
  }
  return true;
}

struct Outcome {
  bool settled = false;
  bool passed = false;
  int stars = 0;
  bool hasFields = true;  // the state lines carry settled, hp and grade
};

int GradeValue(const nlohmann::json& g) {
  if (g.is_number()) return static_cast<int>(g.get<double>());
  if (g.is_string()) {
    std::string s = g.get<std::string>();
    if (s == "S") return 3;
    if (s == "A") return 2;
    if (s == "B") return 1;
    if (s == "C") return 0;
  }
  return -1;
}

Outcome ParseRun(const std::string& text) {
  Outcome o;
  std::istringstream in(text);
  std::string line;
  bool sawState = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '{') continue;
    nlohmann::json s = nlohmann::json::parse(line, nullptr, false);
    if (!s.is_object()) continue;
    sawState = true;
    if (!s.contains("settled") || !s.contains("hp") || !s.contains("grade")) {
      o.hasFields = false;
      return o;
    }
    const auto& settled = s["settled"];
    if (!(settled.is_boolean() ? settled.get<bool>() : settled.is_number() && settled.get<double>() != 0)) continue;
    o.settled = true;
    o.passed = s["hp"].is_number() && s["hp"].get<double>() > 0;
    o.stars = o.passed ? std::max(0, GradeValue(s["grade"])) : 0;
    return o;
  }
  if (!sawState) o.hasFields = false;
  return o;
}

struct Task {
  int city = 0, level = 0, seed = 0;
  double totalTime = 60;
  int truck = 0;
  bool preparing = true;  // the first start that creates the records is running
  fs::path dir;
  pid_t pid = -1;
  std::chrono::steady_clock::time_point started;
};

// Stores the truck level in the prepared data folder.
bool SetTruck(const fs::path& data, int truck, std::string& error) {
  sqlite3* db = nullptr;
  const std::string file = (data / "prefs.sqlite3").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = "cannot open " + file;
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = 'CarId' AND kind = 'int'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_bind_int(st, 1, truck) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE &&
            sqlite3_changes(db) == 1;
  if (!ok) error = file + ": no stored truck level (CarId) to set";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

pid_t StartPrepare(const Args& a, Task& t) {
  // One frame, so the root starts and writes every first-launch record.
  std::ofstream(t.dir / "prep.txt") << "wait 0.1\nquit\n";
  return Spawn({a.binary.string(), "--headless", "--all-unlock", "--seed", std::to_string(t.seed), "--data-dir",
                (t.dir / "data").string(), "--script", (t.dir / "prep.txt").string()},
               t.dir / "prep.out");
}

pid_t StartRun(const Args& a, Task& t) {
  return Spawn({a.binary.string(), "--headless", "--autoplay", "--all-unlock", "--seed", std::to_string(t.seed),
                "--data-dir", (t.dir / "data").string(), "--script", (t.dir / "run.txt").string()},
               t.dir / "out.txt");
}

void WriteScript(const Task& t, double slack) {
  std::ofstream s(t.dir / "run.txt");
  s << "level " << t.city << " " << t.level << "\n";
  const int checks = static_cast<int>(std::ceil((t.totalTime + slack) / 0.25));
  for (int i = 0; i < checks; ++i) s << "wait 0.25\nstate\nexpect settled false\n";
  s << "quit\n";
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  std::string error;
  if (!ParseArgs(argc, argv, a, error)) {
    if (!error.empty()) std::cerr << "hayride-levels: " << error << "\n";
    std::cerr << "usage: hayride-levels [--binary PATH] [--assets DIR] [--out FILE] [--seeds N] [--jobs N] [--truck N|keep]\n";
    return error.empty() ? 0 : 2;
  }
  hayride::LevelTableInput input = hayride::LoadLevelTableInput(a.assets.string(), error);
  if (input.cities.empty()) {
    std::cerr << "hayride-levels: " << error << "\n";
    return 2;
  }
  const fs::path work = fs::temp_directory_path() / ("hayride-levels-" + std::to_string(getpid()));
  fs::create_directories(work);
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } cleanup{work};

  std::string why;
  if (!Probe(a, work, why)) {
    std::cerr << "hayride-levels: skipped: " << why << "; " << a.out.string() << " left as it is\n";
    return kSkipped;
  }

  std::deque<Task> pending;
  for (size_t c = 0; c < input.cities.size(); ++c)
    for (size_t i = 0; i < input.cities[c].levels.size(); ++i)
      for (int s = 1; s <= a.seeds; ++s) {
        Task t;
        t.city = static_cast<int>(c);
        t.level = static_cast<int>(i);
        t.seed = s;
        t.totalTime = input.cities[c].levels[i].value("TotalTime", 60.0);
        t.truck = a.truck != -1 ? a.truck : (c == 0 ? static_cast<int>(i) / 2 : 15);
        pending.push_back(t);
      }
  const size_t total = pending.size();
  std::map<std::pair<int, int>, LevelMeasure> results;
  std::map<std::pair<int, int>, int> unsettled;
  std::vector<Task> running;
  size_t done = 0, n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (!pending.empty() || !running.empty()) {
    while (!pending.empty() && static_cast<int>(running.size()) < a.jobs) {
      Task t = pending.front();
      pending.pop_front();
      t.dir = work / ("run" + std::to_string(n++));
      fs::create_directories(t.dir);
      WriteScript(t, a.slack);
      t.pid = StartPrepare(a, t);
      if (t.pid < 0) {
        std::cerr << "hayride-levels: cannot run " << a.binary << "\n";
        return 1;
      }
      t.started = std::chrono::steady_clock::now();
      running.push_back(t);
    }
    bool reaped = false;
    for (size_t k = 0; k < running.size(); ++k) {
      Task& t = running[k];
      int status = 0;
      pid_t r = waitpid(t.pid, &status, WNOHANG);
      if (r == 0 && std::chrono::steady_clock::now() - t.started > std::chrono::minutes(5)) {
        kill(t.pid, SIGKILL);
        waitpid(t.pid, &status, 0);
        r = t.pid;
      }
      if (r != t.pid) continue;
      if (t.preparing) {
        t.preparing = false;
        if (t.truck >= 0 && !SetTruck(t.dir / "data", t.truck, error)) {
          std::cerr << "hayride-levels: " << error << "\n";
          for (Task& other : running) kill(other.pid, SIGKILL);
          return 1;
        }
        t.pid = StartRun(a, t);
        t.started = std::chrono::steady_clock::now();
        if (t.pid < 0) {
          std::cerr << "hayride-levels: cannot run " << a.binary << "\n";
          return 1;
        }
        continue;
      }
      Outcome o = ParseRun(ReadFile(t.dir / "out.txt"));
      if (!o.hasFields) {
        std::cerr << "hayride-levels: skipped: the state lines of " << a.binary.string()
                  << " have no settled, hp and grade fields yet; " << a.out.string() << " left as it is\n";
        for (Task& other : running) kill(other.pid, SIGKILL);
        return kSkipped;
      }
      LevelMeasure& m = results[{t.city, t.level}];
      m.avgGrade = (m.avgGrade * m.runs + o.stars) / (m.runs + 1);
      ++m.runs;
      if (o.passed) ++m.passed;
      if (!o.settled) ++unsettled[{t.city, t.level}];
      std::error_code ec;
      fs::remove_all(t.dir, ec);
      running.erase(running.begin() + static_cast<long>(k));
      --k;
      ++done;
      reaped = true;
      if (done % 20 == 0 || done == total)
        std::cerr << "hayride-levels: " << done << "/" << total << " runs\n";
    }
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::map<std::string, LevelMeasure> measures;
  for (const auto& [where, m] : results)
    measures[hayride::LevelKey(input.cities[static_cast<size_t>(where.first)].levels[static_cast<size_t>(where.second)])] = m;
  for (const auto& [where, count] : unsettled)
    std::cerr << "hayride-levels: warning: city " << where.first << " level " << where.second + 1 << ": " << count
              << " run(s) never settled (counted as lost)\n";
  std::ofstream out(a.out);
  if (!out) {
    std::cerr << "hayride-levels: cannot write " << a.out << "\n";
    return 1;
  }
  out << hayride::BuildLevelTable(input, measures);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cerr << "hayride-levels: wrote " << a.out.string() << " (" << total << " runs in " << secs << " s)\n";
  return 0;
}
