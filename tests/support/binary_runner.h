// Runs the built game binary for end-to-end tests: headless drivers, HOME in a temp folder,
// stdout and stderr captured, a run that hangs killed after 30 s.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace testsupport {

// A script prefix for runs that are not about the first launch: the first frame opens the main
// menu (and on a fresh data folder the opening story over it); the story is put away so taps
// reach the menu, and the first-run guide is switched off for the run
// (its record untouched) so it does not cover the screens.
// Harmless on later launches, where no story is shown.
inline constexpr std::string_view kPastTheOpening = "wait 0.1\nclose StoryPanel\ntutorial off\n";

// The `state` lines (one JSON object each) a run printed, in order; other lines are skipped.
inline std::vector<nlohmann::json> StateLines(const std::string& out) {
  std::vector<nlohmann::json> states;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') states.push_back(nlohmann::json::parse(line));
  return states;
}

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs `binary` with `args`; `home` becomes HOME and holds XDG_DATA_HOME, so nothing lands in the
// real user folders. `onOutput`, when given, sees the process id and the standard output so far
// each time more of it arrives (to signal the run once it has reached a point). `workingDir`, when
// given, is the folder the run starts in (where relative paths such as a shot's land).
inline RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                           const std::filesystem::path& home,
                           const std::function<void(pid_t, const std::string& out)>& onOutput = {},
                           const std::filesystem::path& workingDir = {}) {
  RunResult r;
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    if (kv.starts_with("SDL_VIDEODRIVER=") || kv.starts_with("SDL_AUDIODRIVER=") ||
        kv.starts_with("HOME=") || kv.starts_with("XDG_DATA_HOME="))
      continue;
    envStore.emplace_back(kv);
  }
  envStore.push_back("SDL_VIDEODRIVER=dummy");
  envStore.push_back("SDL_AUDIODRIVER=dummy");
  envStore.push_back("HOME=" + home.string());
  envStore.push_back("XDG_DATA_HOME=" + (home / "xdg").string());
  std::vector<char*> envp;
  for (auto& s : envStore) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStore{binary};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStore) argv.push_back(s.data());
  argv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    ADD_FAILURE() << "cannot start " << binary.c_str();
    return r;
  }

  // Read both streams until they close; a run that hangs is killed. The guard is generous: a
  // sanitized build on a small, busy machine plays minutes of game time far slower than here,
  // and ctest's own limit (300 s) still sits above it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
        if (i == 0 && onOutput) onOutput(pid, r.out);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(killed) << "the run did not end; stderr:\n" << r.err;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace testsupport
