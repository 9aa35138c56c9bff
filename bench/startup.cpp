// Cold start of the game to its first rendered frame, offscreen, against a bare SDL and OpenGL
// program that opens the same window and draws one frame (bench/bare_window). Each iteration starts
// the process anew and waits for it to exit; the figure is the wall time of a whole process.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kBinary = PECKISH_BENCH_BINARY_DIR;

// Starts the program with `args` (no display: the offscreen driver) and waits for it.
bool RunProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    }
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_GameColdStartToFirstFrame(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "peckish-bench-startup";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        if (!RunProcess({kBinary + "/app/peckish", "--frames", "1", "--data", (dir / "data").string(),
                         "--screenshot", (dir / "first.png").string()})) {
            state.SkipWithError("the game did not start");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_BareWindowFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunProcess({kBinary + "/bench/bare_window"})) {
            state.SkipWithError("the bare window program failed");
            break;
        }
    }
}
BENCHMARK(BM_BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
