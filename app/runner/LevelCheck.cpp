// The level checker: the bot plays each level of a range until one attempt enters the end point.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/runner/GameRunner.h"
#include "engine/io/Application.h"
#include "engine/io/Time.h"
#include "engine/scene/Object.h"
#include "game/player/PlayerControll.h"
#include "game/ui/UIManager.h"

namespace peckish::app {

namespace {

// CPU time used by the whole process, all its threads together, so time spent waiting does not
// count; callers subtract two readings to get the cost of one level.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// An attempt that neither finishes nor dies in this much game time has stalled.
constexpr double kAttemptSeconds = 90;

}  // namespace

// Runs one start-up frame, then gives each level up to m_options.attempts tries, driving every
// frame through HeadlessFrame and reading the ball's state after it. A level without a finished
// attempt goes into unfinished, which decides the exit status at the end; a failed level does not
// stop the levels after it.
int GameRunner::RunLevelCheck() {
    engine::Application::SetPlaying(true);
    std::vector<int> unfinished;
    const int first = m_options.checkFirst;
    const int last = m_options.checkLast;
    HeadlessFrame();  // start-up
    for (int level = first; level <= last; ++level) {
        const double cpuStart = CpuSeconds();
        int attempt = 0;
        bool finished = false;
        std::string lastEnd = "no player";
        while (!finished && attempt < m_options.attempts) {
            ++attempt;
            // Fetched again for each attempt, because the frames of the one before may have
            // replaced or removed the player. Without a player the level ends here as not
            // finished.
            engine::Ref<PlayerControll> player(PlayerControll::Registered());
            if (!player) break;
            // The level before is built first: what its build leaves behind shapes this one.
            if (level > 1) {
                player->PrepareLevel(level - 1);
                HeadlessFrame();
            }
            UIManager::Instance().CloseGameUI("FailUI");
            player->PrepareLevel(level);
            // A fresh bot for each attempt, with its own repeatable seed: run seed 0, level 3,
            // attempt 2 gives 3 * 1009 + 2 = 3029. Attempts are capped at 1000, below the 1009
            // step, so two levels of one run do not share a seed.
            m_bot =
                std::make_unique<bot::Bot>(m_options.seed * 1000003u + static_cast<uint64_t>(level) * 1009u +
                                           static_cast<uint64_t>(attempt));
            // This loop starts the next attempt itself through PrepareLevel, so the bot must not
            // restart the level on its own.
            m_bot->restartOnFail = false;
            m_bot->overlay = [this] { return m_platform->ads().overlay(); };
            // The limit counts game time, not real time: at a frame time of 1/64 it is 90 * 64 =
            // 5760 frames.
            const auto frames = static_cast<int64_t>(kAttemptSeconds / m_options.frameTime);
            lastEnd = "stalled";
            for (int64_t f = 0; f < frames; ++f) {
                HeadlessFrame();
                if (m_world->quitRequested()) break;
                // Tested after the frame and before the state is read, since the frame may have
                // taken the player away.
                if (!player) {
                    lastEnd = "lost its player";
                    break;
                }
                const BallState state = player->GetBallState();
                if (state == BallState::BallSate_JumpToFloor) {
                    finished = true;
                    break;
                }
                if (state == BallState::BallState_Dead) {
                    lastEnd = "died";
                    break;
                }
            }
        }
        const double cpu = CpuSeconds() - cpuStart;
        if (finished) {
            std::printf("level %d: finished at attempt %d, %.2f s CPU\n", level, attempt, cpu);
        } else {
            std::printf("level %d: NOT finished in %d attempts (last %s), %.2f s CPU\n", level, attempt,
                        lastEnd.c_str(), cpu);
            unfinished.push_back(level);
        }
        std::fflush(stdout);
    }
    // The bot's overlay callback reaches into m_platform, so the bot goes before Shutdown.
    m_bot.reset();
    Shutdown();
    if (unfinished.empty()) {
        std::printf("levels %d to %d: every level finished\n", first, last);
        return 0;
    }
    std::string names;
    for (int level : unfinished)
        names += (names.empty() ? "" : ", ") + std::to_string(level);
    std::printf("levels no attempt finished: %s\n", names.c_str());
    return 1;
}

}  // namespace peckish::app
