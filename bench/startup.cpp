// Cold start of the game to its first rendered frame, offscreen, against a bare SDL and OpenGL
// program that opens the same window and draws one frame (bench/bare_window). Each iteration starts
// the process anew and waits for it to exit; the figure is the wall time of a whole process.
//
// The software renderer keeps the shader code it compiles in an on-disk cache. With cold_cache:0
// every start finds what an earlier start compiled (the cache is warmed by one untimed start), as
// every start after the first does; with cold_cache:1 each start gets an empty cache, as the first
// start after installing does. Both use a cache folder of their own. The game starts at the render
// quality the machine gets (the low one on a software renderer), or with high:1 at the high one.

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

// Starts the program with `args` (no display: the offscreen driver, the shader cache in
// `shaderCache`) and waits for it.
bool RunProcess(std::vector<std::string> args, const std::filesystem::path& shaderCache) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("MESA_SHADER_CACHE_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache.string());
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

// Times `run` once per iteration, with a warmed or an empty shader cache (state.range(0) is 1 for
// cold). An untimed first start also makes the game's data folder, which the timed starts reuse.
template <class Run>
void TimeStarts(benchmark::State& state, const char* what, Run run) {
    const bool cold = state.range(0) == 1;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "peckish-bench-startup";
    const std::filesystem::path cache = dir / "shader-cache";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (!run(dir, cache)) state.SkipWithError(what);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            std::filesystem::remove_all(cache);
            state.ResumeTiming();
        }
        if (!run(dir, cache)) {
            state.SkipWithError(what);
            break;
        }
    }
    std::filesystem::remove_all(dir);
}

void BM_GameColdStartToFirstFrame(benchmark::State& state) {
    const bool high = state.range(1) == 1;
    TimeStarts(state, "the game did not start",
               [high](const std::filesystem::path& dir, const std::filesystem::path& cache) {
                   std::vector<std::string> args = {kBinary + "/app/peckish",
                                                    "--frames",
                                                    "1",
                                                    "--data",
                                                    (dir / "data").string(),
                                                    "--screenshot",
                                                    (dir / "first.png").string()};
                   if (high) args.insert(args.end(), {"--quality", "high"});
                   return RunProcess(args, cache);
               });
}
BENCHMARK(BM_GameColdStartToFirstFrame)
    ->ArgNames({"cold_cache", "high"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_BareWindowFirstFrame(benchmark::State& state) {
    TimeStarts(state, "the bare window program failed",
               [](const std::filesystem::path&, const std::filesystem::path& cache) {
                   return RunProcess({kBinary + "/bench/bare_window"}, cache);
               });
}
BENCHMARK(BM_BareWindowFirstFrame)
    ->ArgName("cold_cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
