// The soak: the bot plays the whole game for a number of minutes of game time while the run watches
// for logged errors, objects that pile up, resident memory that grows and frames that get dearer.

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/GameRunner.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/io/MemoryStats.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/GameData.h"
#include "game/level/LevelMaker.h"
#include "game/player/PlayerControll.h"
#include "game/progress/PlayerData.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace peckish::app {

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The main thread's CPU time: what the frames cost, whatever else the machine runs meanwhile.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The mean CPU time of the frames in [first, first + count), taken as the frames run.
struct FrameTimeWindow {
    int64_t first = 0;
    int64_t count = 0;
    double startCpu = 0;
    double microseconds = -1;  // the mean a frame, once the window has run

    void Before(int64_t frame) {
        if (frame == first) startCpu = ThreadCpuSeconds();
    }
    void After(int64_t frame) {
        if (frame == first + count - 1) microseconds = (ThreadCpuSeconds() - startCpu) * 1e6 / count;
    }
};

size_t BehaviourCount(const engine::World& world) {
    size_t n = 0;
    std::vector<const engine::Transform*> stack;
    for (const engine::GameObject* root : world.roots())
        stack.push_back(root->transform());
    while (!stack.empty()) {
        const engine::Transform* t = stack.back();
        stack.pop_back();
        for (const auto& c : t->gameObject()->components())
            n += c->isBehaviour() ? 1 : 0;
        for (const engine::Transform* child : t->children())
            stack.push_back(child);
    }
    return n;
}

// A frame at a standstill, taken at a level start: the world's frame with game time all but
// stopped (the step is under one tick of the fixed-step clock) and no input, so that no physics
// step runs and nothing moves; what is left is what the engine and the behaviours do every frame
// anyway. Its cost per live behaviour must not grow with the time played, whatever the bot is doing
// (a minute of play costs anything from 40 to 300 us a frame, as flights, shards and level sizes come).
struct Standstill {
    double minute = 0;
    size_t behaviours = 0;
    double microseconds = 0;  // a frame
    double perBehaviour() const { return behaviours ? microseconds / static_cast<double>(behaviours) : 0; }

    static Standstill Measure(engine::World& world, double minute) {
        constexpr double kStep = 1e-6;  // seconds; the fixed-step clock counts 1/192000 s
        constexpr int kWarmUp = 60;
        constexpr int kFrames = 600;
        const double realtime = engine::Time::realtimeAsDouble();
        for (int i = 0; i < kWarmUp; ++i)
            world.Tick(kStep, realtime);
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < kFrames; ++i)
            world.Tick(kStep, realtime);
        return {minute, BehaviourCount(world), (ThreadCpuSeconds() - start) * 1e6 / kFrames};
    }
};

size_t SubtreeCount(const engine::Transform* t) {
    if (!t) return 0;
    size_t n = 1;
    for (const engine::Transform* child : t->children())
        n += SubtreeCount(child);
    return n;
}

}  // namespace

int GameRunner::RunSoak() {
    engine::Application::SetPlaying(true);
    std::vector<std::string> errors;
    const int handler =
        engine::Log::AddHandler([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    const int64_t framesPerMinute = static_cast<int64_t>(60.0 / m_options.frameTime + 0.5);
    // Memory is compared with its size once the game has warmed up: minute 5, or halfway in a short run.
    const int64_t referenceFrame = std::min<int64_t>(5 * framesPerMinute, m_options.frames / 2);
    double referenceMb = 0;
    size_t referenceHeap = 0;
    size_t referenceCached = 0;  // assets the resource cache holds
    // Objects under the level root at the latest level start: later levels are bigger, and what they
    // hold is part of the resident size.
    size_t levelNow = 0, referenceLevel = 0;
    int levelsStarted = 0;
    // Objects outside the level and the sound pool, taken a frame after each level start (when the
    // old level's objects are gone): they must not grow from one level to the next.
    std::vector<std::pair<int64_t, size_t>> outside;  // (frame, count)
    std::map<int, size_t> levelObjects;  // objects under the level root after each level's first build
    bool levelsGrew = false;
    int64_t countAt = -1;
    // A level is passed or failed every few minutes; a longer quiet stretch means the bird can
    // neither finish nor fail (a soft lock) or the bot goes round in circles.
    const int64_t quietLimit = 5 * framesPerMinute;
    int64_t lastOutcome = 0, longestQuiet = 0, quietFrom = 0;
    int quietLevel = 0, levelBefore = 0;
    // Frame time. The mean of the fifth and of the last minute, for the record; judged is the
    // standstill at the first level start from minute 5 on against the one at the latest level start
    // of the last twenty minutes (a bird that cannot finish a level stops the level starts), in a run
    // long enough to have both apart.
    const bool timed = m_options.frames >= 25 * framesPerMinute;
    FrameTimeWindow fifthMinute{4 * framesPerMinute, framesPerMinute};
    FrameTimeWindow lastMinute{m_options.frames - framesPerMinute, framesPerMinute};
    std::optional<Standstill> standstillThen, standstillEnd;
    for (int64_t f = 0; f < m_options.frames; ++f) {
        const PlayerControll* before = PlayerControll::Registered();
        const BallState was = before ? before->GetBallState() : BallState::BallState_Start;
        fifthMinute.Before(f);
        lastMinute.Before(f);
        HeadlessFrame();
        fifthMinute.After(f);
        lastMinute.After(f);
        if (m_world->quitRequested()) break;
        // A level is prepared when the bird comes back to its start state.
        const PlayerControll* player = PlayerControll::Registered();
        if (player && player->GetBallState() == BallState::BallState_Start &&
            was != BallState::BallState_Start) {
            ++levelsStarted;
            countAt = f + 1;
        }
        const int levelNumber = PlayerData::Instance() ? PlayerData::Instance()->CurrentEnterLv() : 0;
        const bool failed =
            player && player->GetBallState() == BallState::BallState_Dead && was != BallState::BallState_Dead;
        if (failed || (levelBefore != 0 && levelNumber != levelBefore) || f + 1 == m_options.frames) {
            if (f + 1 - lastOutcome > longestQuiet) {
                longestQuiet = f + 1 - lastOutcome;
                quietFrom = lastOutcome;
                quietLevel = levelBefore;
            }
            lastOutcome = f + 1;
        }
        levelBefore = levelNumber;
        if (f == countAt) {
            const GameData* data = GameData::Instance();
            const SoundManager* sound = SoundManager::Registered();
            const engine::Transform* root = data && data->LevelRoot ? data->LevelRoot->transform() : nullptr;
            size_t level = SubtreeCount(root);
            // The end markers ride the last block of a falling level: they are fixtures, not the level.
            for (const ObjectRef& marker : {data->EndRingRoot, data->EndPlatRoot}) {
                if (root && marker && marker->transform()->IsChildOf(root))
                    level -= SubtreeCount(marker->transform());
            }
            size_t scenery = data && data->BGRoot ? SubtreeCount(data->BGRoot->transform()) : 0;
            size_t pool = sound ? SubtreeCount(sound->transform()) : 0;
            // A screen's view, once loaded, stays loaded (hidden) for the next time it shows.
            size_t views = 0;
            for (const char* name : {"MainUI", "FailUI", "SettingUI", "SkinUI", "StoreUI"}) {
                if (const engine::GameObject* view = UIManager::Instance().GetView(name))
                    views += SubtreeCount(view->transform());
            }
            outside.push_back({f, m_world->objectCount() - level - scenery - pool - views});
            levelNow = level;
            const int number = PlayerData::Instance() ? PlayerData::Instance()->CurrentEnterLv() : 0;
            // Past the last level of the index a number draws a random level: only the index's own
            // levels are compared with their first build.
            const LevelMaker* maker = LevelMaker::Instance();
            const bool indexed = maker && number >= 1 && number <= maker->MaxLevelIndex;
            auto [it, fresh] =
                indexed ? levelObjects.emplace(number, level) : std::make_pair(levelObjects.end(), true);
            if (!fresh && it->second != level) {
                std::printf("level %d had %zu objects when first built and %zu when built again\n", number,
                            it->second, level);
                levelsGrew = true;
            }
            const double minute = static_cast<double>(f) / static_cast<double>(framesPerMinute);
            if (timed && !standstillThen && f >= 4 * framesPerMinute) {
                standstillThen = Standstill::Measure(*m_world, minute);
            } else if (timed && f >= m_options.frames - 20 * framesPerMinute) {
                standstillEnd = Standstill::Measure(*m_world, minute);
            }
        }
        if (f + 1 == referenceFrame) {
            referenceMb = ResidentMegabytes();
            referenceHeap = engine::ReadMemoryStats().allocated;
            referenceCached = engine::Resources::CachedCount();
            referenceLevel = levelNow;
        }
    }
    const double endMb = ResidentMegabytes();
    const size_t endHeap = engine::ReadMemoryStats().allocated;
    const size_t endCached = engine::Resources::CachedCount();
    engine::Log::RemoveHandler(handler);
    m_bot.reset();
    Shutdown();

    bool ok = true;
    std::printf("soak: %d minutes of game time, %d level starts\n", m_options.minutes, levelsStarted);
    std::printf("errors logged: %zu\n", errors.size());
    for (size_t i = 0; i < errors.size() && i < 10; ++i)
        std::printf("  %s\n", errors[i].c_str());
    ok = ok && errors.empty();
    // Once warmed up (services made on first use), the objects outside the level stay as they are.
    size_t baseline = 0, last = 0, most = 0;
    bool haveBaseline = false;
    for (auto [frame, count] : outside) {
        if (frame < referenceFrame) continue;
        if (!haveBaseline) baseline = count, haveBaseline = true;
        most = std::max(most, count);
        last = count;
    }
    if (haveBaseline) {
        std::printf(
            "objects outside the level, the scenery, the sound pool and the screens at each level start: %zu "
            "at minute "
            "%.1f, %zu at the end, %zu at most\n",
            baseline, static_cast<double>(referenceFrame) / static_cast<double>(framesPerMinute), last, most);
        ok = ok && most == baseline;
    }
    ok = ok && !levelsGrew;
    const double growth = referenceMb > 0 ? (endMb - referenceMb) / referenceMb : 0;
    std::printf("resident size: %.1f MB after %.1f minutes, %.1f MB at the end (%+.1f %%)\n", referenceMb,
                static_cast<double>(referenceFrame) / static_cast<double>(framesPerMinute), endMb,
                growth * 100);
    std::printf("heap in use: %.1f MB then, %.1f MB at the end\n",
                static_cast<double>(referenceHeap) / 1048576.0, static_cast<double>(endHeap) / 1048576.0);
    std::printf("resource cache: %zu assets then, %zu at the end\n", referenceCached, endCached);
    const double minute = static_cast<double>(framesPerMinute);
    std::printf(
        "longest stretch without a level passed or failed: %.1f minutes, from minute %.1f at level %d\n",
        static_cast<double>(longestQuiet) / minute, static_cast<double>(quietFrom) / minute, quietLevel);
    ok = ok && longestQuiet < quietLimit;
    std::printf("objects under the level root at the latest level start: %zu then, %zu at the end\n",
                referenceLevel, levelNow);
    if (fifthMinute.microseconds >= 0 && lastMinute.microseconds >= 0 && timed)
        std::printf(
            "frame time (main thread CPU, what the bot does sets it): %.1f us in minute 5, %.1f us in the "
            "last minute\n",
            fifthMinute.microseconds, lastMinute.microseconds);
    if (standstillThen && standstillEnd) {
        const double dearer = standstillEnd->perBehaviour() / standstillThen->perBehaviour() - 1;
        std::printf(
            "standstill frame at a level start: %.1f us for %zu behaviours (%.3f us each) at minute %.1f, "
            "%.1f us for %zu (%.3f us each) at minute %.1f (%+.1f %%)\n",
            standstillThen->microseconds, standstillThen->behaviours, standstillThen->perBehaviour(),
            standstillThen->minute, standstillEnd->microseconds, standstillEnd->behaviours,
            standstillEnd->perBehaviour(), standstillEnd->minute, dearer * 100);
        ok = ok && dearer <= 0.10;
    } else {
        std::printf("frame time not judged: %s\n",
                    timed ? "no level start in minute 5 or in the last twenty minutes"
                          : "a run shorter than 25 minutes");
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's allocator holds freed blocks back for a while: its resident size says nothing
    // of the game's.
    std::printf("resident size not judged: a sanitizer build\n");
#else
    ok = ok && growth <= 0.05;
#endif
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}

}  // namespace peckish::app
