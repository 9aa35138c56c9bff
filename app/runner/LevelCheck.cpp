// The level checker: the bot plays each level of a range until one attempt enters the end point, then
// watches the finish: the final jump lasts at most two seconds with the bird on screen, and when the
// camera's swing ends the chest stands in the middle half of the screen.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/runner/GameRunner.h"
#include "engine/io/Application.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/scene/Object.h"
#include "game/level/LevelMaker.h"
#include "game/player/CameraControll.h"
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
// The final jump lasts at most 2 seconds and the chest swing 1: the finish is over well within this.
constexpr double kFinishSeconds = 5;

bool OnScreen(const std::optional<glm::vec2>& p, float margin) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    return p && p->x >= w * margin && p->x <= w * (1 - margin) && p->y >= h * margin &&
           p->y <= h * (1 - margin);
}

}  // namespace

std::string GameRunner::WatchFinish(PlayerControll& player) {
    engine::Ref<PlayerControll> alive(&player);
    CameraControll* camera = player.GameCameraControll();
    if (!camera) return "no camera";
    const auto frames = static_cast<int64_t>(kFinishSeconds / m_options.frameTime);
    int64_t jump = 0;
    bool birdSeen = true;
    for (int64_t f = 0; f < frames; ++f) {
        const BallState state = player.GetBallState();
        if (state == BallState::BallSate_JumpToFloor) {
            ++jump;
            if (!OnScreen(camera->ScreenPoint(player.GetBallPosition()), 0)) birdSeen = false;
        }
        if (state == BallState::BallState_GetBonus) {
            LevelMaker* maker = LevelMaker::Registered();
            const std::optional<glm::vec3> chest = maker ? maker->ChestCentre() : std::nullopt;
            const std::optional<glm::vec2> at = chest ? camera->ScreenPoint(*chest) : std::nullopt;
            const double seconds = static_cast<double>(jump) * m_options.frameTime;
            // The landing comes in the frame the jump's time runs out.
            if (seconds > 2.0 + m_options.frameTime)
                return "a final jump of " + std::to_string(seconds) + " s";
            if (!birdSeen) return "the bird left the screen during the final jump";
            if (!OnScreen(at, 0.25f)) {
                return at ? "the chest at (" + std::to_string(static_cast<int>(at->x)) + ", " +
                                std::to_string(static_cast<int>(at->y)) + "), outside the middle half"
                          : "no chest in view";
            }
            return "";
        }
        HeadlessFrame();
        if (!alive) return "lost its player";
    }
    return "the chest swing did not end";
}

int GameRunner::RunLevelCheck() {
    engine::Application::SetPlaying(true);
    std::vector<int> unfinished;
    std::vector<int> unseen;  // finished, but the finish was not in view
    const int first = m_options.checkFirst;
    const int last = m_options.checkLast;
    HeadlessFrame();  // start-up
    for (int level = first; level <= last; ++level) {
        const double cpuStart = CpuSeconds();
        int attempt = 0;
        bool finished = false;
        std::string lastEnd = "no player";
        std::string finish;  // what was wrong with the finish, if anything
        while (!finished && attempt < m_options.attempts) {
            ++attempt;
            engine::Ref<PlayerControll> player(PlayerControll::Registered());
            if (!player) break;
            // The level before is built first: what its build leaves behind shapes this one.
            if (level > 1) {
                player->PrepareLevel(level - 1);
                HeadlessFrame();
            }
            UIManager::Instance().CloseGameUI("FailUI");
            player->PrepareLevel(level);
            m_bot =
                std::make_unique<bot::Bot>(m_options.seed * 1000003u + static_cast<uint64_t>(level) * 1009u +
                                           static_cast<uint64_t>(attempt));
            m_bot->restartOnFail = false;
            m_bot->overlay = [this] { return m_platform->ads().overlay(); };
            const auto frames = static_cast<int64_t>(kAttemptSeconds / m_options.frameTime);
            lastEnd = "stalled";
            for (int64_t f = 0; f < frames; ++f) {
                HeadlessFrame();
                if (m_world->quitRequested()) break;
                if (!player) {
                    lastEnd = "lost its player";
                    break;
                }
                const BallState state = player->GetBallState();
                if (state == BallState::BallSate_JumpToFloor) {
                    finished = true;
                    finish = WatchFinish(*player);
                    break;
                }
                if (state == BallState::BallState_Dead) {
                    lastEnd = "died";
                    break;
                }
            }
        }
        const double cpu = CpuSeconds() - cpuStart;
        if (finished && finish.empty()) {
            std::printf("level %d: finished at attempt %d, %.2f s CPU\n", level, attempt, cpu);
        } else if (finished) {
            std::printf("level %d: finished at attempt %d, but %s, %.2f s CPU\n", level, attempt,
                        finish.c_str(), cpu);
            unseen.push_back(level);
        } else {
            std::printf("level %d: NOT finished in %d attempts (last %s), %.2f s CPU\n", level, attempt,
                        lastEnd.c_str(), cpu);
            unfinished.push_back(level);
        }
        std::fflush(stdout);
    }
    m_bot.reset();
    Shutdown();
    auto names = [](const std::vector<int>& levels) {
        std::string out;
        for (int level : levels)
            out += (out.empty() ? "" : ", ") + std::to_string(level);
        return out;
    };
    if (unfinished.empty() && unseen.empty()) {
        std::printf("levels %d to %d: every level finished, in view\n", first, last);
        return 0;
    }
    if (!unfinished.empty()) std::printf("levels no attempt finished: %s\n", names(unfinished).c_str());
    if (!unseen.empty()) std::printf("levels whose finish was not in view: %s\n", names(unseen).c_str());
    return 1;
}

}  // namespace peckish::app
