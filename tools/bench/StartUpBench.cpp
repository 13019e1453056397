// Start-up: from starting the game to its first drawn login frame, as a new player meets it (a
// fresh data directory each run). Run on one core, medians of five:
// taskset -c 0 build/tools/bench/dustline_startup_bench
// and for the window, under a display: SDL_AUDIODRIVER=dummy xvfb-run -a taskset -c 0 ...
//
// Each run is a whole new process. Start-up is what happens once a process: loading the program,
// SDL, the fonts, the scene data parsed once a run, the first touch of every page, and in a window
// the GL driver and its shaders. Booting a second engine in the same process would time a warm start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Run {
  std::string error;
  double firstFrameMs = -1;  // from the spawn to the game's word of its first frame, on our clock
  double ownMs = -1;         // the game's own figure, from when its code began to run
  double processMs = 0;      // from the spawn to the exit
  double peakMb = 0;         // the largest peak resident size of the game and its cloud server
};

// The game's line "first_frame_ms\t<ms>" in what it has written so far, or -1.
double firstFrameLine(const std::string& text) {
  const std::string key = "first_frame_ms\t";
  const size_t at = text.find(key);
  if (at == std::string::npos || text.find('\n', at) == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// Reads the frame times as they come, noting when the first frame's line arrives, until the game
// closes them as it exits.
void readFrameTimes(int fd, Clock::time_point spawned, Run& run) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
    if (run.firstFrameMs < 0 && (run.ownMs = firstFrameLine(text)) >= 0) run.firstFrameMs = msSince(spawned);
  }
}

// Starts the game with `input` as its standard input and `times` as its descriptor 3, its output
// dropped; 0 when it could not start.
pid_t spawnGame(const std::vector<std::string>& args, int input, int times) {
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_adddup2(&io, input, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&io, times, 3);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&io);
  return pid;
}

// Plays `script` in the game started with `args`, with its frame times on a pipe as /dev/fd/3.
Run playOnce(const std::vector<std::string>& args, const std::string& script) {
  int times[2], input[2];
  if (pipe2(times, O_CLOEXEC) != 0) return {"no pipe"};
  if (pipe2(input, O_CLOEXEC) != 0) {
    close(times[0]);
    close(times[1]);
    return {"no pipe"};
  }
  const Clock::time_point spawned = Clock::now();
  const pid_t pid = spawnGame(args, input[0], times[1]);
  close(times[1]);
  close(input[0]);
  Run run;
  if (pid > 0 && write(input[1], script.data(), script.size()) < 0) run.error = "cannot write the script";
  close(input[1]);
  if (pid > 0) readFrameTimes(times[0], spawned, run);
  close(times[0]);
  if (pid <= 0) return {"cannot start " + args[0]};
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.processMs = msSince(spawned);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.error = "the game failed, status " + std::to_string(status);
  else if (run.firstFrameMs < 0) run.error = "the game wrote no first_frame_ms";
  return run;
}

// A new player's start: a data directory of its own, one frame drawn, then quit. Headless, the
// drawn frame is a screenshot's (the software renderer); its file is written after the timing.
Run startOnce(bool window, bool online) {
  std::string dir = (fs::temp_directory_path() / "dustline-startup-XXXXXX").string();
  if (!mkdtemp(dir.data())) return {"no temporary directory"};
  std::vector<std::string> args = {DUSTLINE_BENCH_GAME, window ? "--windowed" : "--headless",
                                   "--data-dir",        dir,
                                   "--frame-times",     "/dev/fd/3",
                                   "--script",          "-"};
  if (!online) args.emplace_back("--offline");
  const std::string shot = window ? "" : "shot " + dir + "/first.png\n";
  Run run = playOnce(args, "frames 1\n" + shot + "quit\n");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

// `online:1` is the game as it starts by default, its own cloud server started beside it and
// waited for; `online:0` is --offline. The time is to the first frame; `game_ms` the game's own
// figure (--frame-times), `process_ms` the whole process to its exit, `peak_mb` its peak memory (online,
// the larger of the game's and its server's).
void startUp(benchmark::State& state, bool window) {
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  double own = 0, process = 0, peak = 0;
  for ([[maybe_unused]] auto _ : state) {
    const Run run = startOnce(window, state.range(0) != 0);
    if (!run.error.empty()) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.firstFrameMs / 1000.0);
    own += run.ownMs;
    process += run.processMs;
    peak = std::max(peak, run.peakMb);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_ms"] = own / n;
  state.counters["process_ms"] = process / n;
  state.counters["peak_mb"] = peak;
}

void StartUpHeadless(benchmark::State& state) { startUp(state, false); }
void StartUpWindow(benchmark::State& state) { startUp(state, true); }

// Five whole starts of each kind, the time set from the game's first frame.
void fiveStarts(benchmark::internal::Benchmark* b) {
  b->ArgName("online")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}
BENCHMARK(StartUpHeadless)->Apply(fiveStarts);
BENCHMARK(StartUpWindow)->Apply(fiveStarts);

}  // namespace

BENCHMARK_MAIN();
