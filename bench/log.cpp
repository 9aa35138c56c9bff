// The diagnostics chain: a logged line with file writing on, as the calling thread pays for it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "game/services/MDebug.h"

namespace {

// Times MDebug's handling of one repeated error line, written to a log file in a temporary folder
// made for the run, with stack trace capture on or off.
void BM_LogLineWithWritingOn(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "peckish-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return;
    engine::Application::SetPersistentDataPath(dir);
    engine::Log::SetEcho(false);
    peckish::MDebug::SetWriteLog(true);
    peckish::MDebug::SetScreenDebug(false);
    if (state.range(0) == 0) engine::Log::SetCaptureStackTraces(false);
    for (auto _ : state)
        engine::Log::Error("a block was not found at the expected height");
    // The folder goes last, after the writer is drained and MDebug reset.
    peckish::MDebug::writer()->Drain();
    peckish::MDebug::ResetForTests();
    std::filesystem::remove_all(dir);
}
// Argument 0 turns capture off and nothing here turns it back on, so 1 runs first.
BENCHMARK(BM_LogLineWithWritingOn)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
