/*
 * Builds the game's level set as text, the same on each run because the random draws come from
 * streams seeded with LevelGenerator::Seed plus an offset and the level or piece number. Write
 * drives it: numbered levels come from Record as a list of blocks and pickups, while the template
 * towers, endless chunks and the sample level come from BuildPlainTower as object trees. Both
 * builders climb piece by piece, choosing obstacle or wood by weighted chance and tracking the
 * height since the last wood, so that the bird regularly gets something to peck into. Adding,
 * removing or reordering a draw changes all that follows it in that stream.
 */
#include "tools/levels/LevelGenerator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/io/Random.h"
#include "game/config/assets/LevelIndexData.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/TowerLayout.h"
#include "tools/levels/PieceWriter.h"

namespace peckish::levels {

namespace {

using T = PhysicsTuning;
using Row = Assets::Config::LevelIndexData;

// Block indices of the generated catalogue; those with rules of their own are the tower's.
enum Index : int {
    // The numbers are positions in the BlockCatalogue() order, which Blocks() copies into its
    // tables. Reordering the catalogue means changing the literals here too, or a record would ask
    // for one block and get another.
    kGap = BlockIndex::Gap,
    kWoodUnit = BlockIndex::Unit,
    kWood = 1,
    kStone = 2,
    kCrate = 3,
    kGlass = BlockIndex::Glass,
    kDeadZone = 5,
    kTarget = BlockIndex::Target,
    kIce = 7,
    kRod = 8,
    kLightWood = 9,
    kBricks = 10,
    kLooseWood = BlockIndex::LooseWood,
    kLooseStone = BlockIndex::LooseStone,
};

// No block slides this close below a tower's top: a bird that rides a sliding block and launches from
// it keeps its x, and so does the camera that follows it, which would leave the chest at the side of
// the view when the finish swings the camera round to it.
constexpr float kStillTop = 12;

// Sizes come in half units.
float Halves(engine::Random::Stream& rng, float min, float max) {
    // Works in whole half units so that the result is an exact multiple of 0.5. The hi + 1 lets
    // the largest size be drawn: min 1 and max 3 give lo 2 and hi 6, so 2 to 6 is drawn and 1,
    // 1.5, 2, 2.5 or 3 comes back.
    int lo = static_cast<int>(std::round(min * 2));
    int hi = static_cast<int>(std::round(max * 2));
    return static_cast<float>(rng.Range(lo, hi + 1)) / 2.0f;
}

// One entry of a weighted draw. Weights are relative and need not add up to 1; `what` is mostly a
// block index, but Record also puts a marker of its own in it.
struct Choice {
    int what;
    float weight;
};

// Draws a point on a line as long as all the weights together and walks along it until the entry
// holding the point is found. With weights 3 and 1, a draw of 3.2 is past the first, leaves 0.2,
// and lands in the second. The list must not be empty.
int Pick(engine::Random::Stream& rng, const std::vector<Choice>& choices) {
    float total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    float r = rng.Range(0.0f, total);
    for (const Choice& c : choices) {
        if (r < c.weight) return c.what;
        r -= c.weight;
    }
    // Reached when the draw equals the total or rounding in the subtractions carries it past the
    // last weight.
    return choices.back().what;
}

// ---- Whole-level templates and chunks ----

// The wall of a template or chunk: plain pieces (nothing crumbles there), crates and glass.
struct PlainTower {
    std::vector<ObjectJson> objects;
    // Height at which the last piece ends; callers put the end markers here. It can lie above the
    // requested height when the tower is not exact.
    float top = 0;
};

// From `start` up `height` units; `exact` ends exactly there (an endless chunk), else on wood; a
// tower from the ground starts with the start block.
PlainTower BuildPlainTower(engine::Random::Stream& rng, float start, float height, float hazard, bool exact,
                           bool checkpoints) {
    // Stacks pieces from y upwards until the height is reached. With `exact` the last piece is cut
    // to the room left; without it the last piece may overshoot and a closing wood block may
    // follow. The ground block runs from 0 to 6 whatever `start` is, so a tower that is not exact
    // has to start at 0, as the callers here do.
    PlainTower tower;
    int n = 0;
    float y = start;
    // One counter serves all kinds of piece, so names stay unique within the tower: Wood0, Stone1,
    // Gold2.
    auto name = [&n](const char* what) { return fmt::format("{}{}", what, n++); };
    if (!exact) {
        tower.objects.push_back(PlainBlock(name("Wood"), Look::Wood, 0, 6));
        y = 6;
    }
    float sinceWood = 0;
    std::vector<float> checkpointAt;
    if (checkpoints) checkpointAt = {start + height / 3, start + 2 * height / 3};
    size_t nextCheckpoint = 0;
    // The 0.01 keeps float rounding in the summed sizes of an exact tower from adding a paper-thin
    // last piece.
    while (y < start + height - (exact ? 0.01f : 0.0f)) {
        float room = start + height - y;
        bool obstacle = y > start + 8 && rng.Value() < hazard;
        float size = 0;
        // Once 12 units or more have passed without wood, the next piece is wood whatever the
        // chance says. The longest obstacle is 3 units, so a run started at 11.5 ends at 14.5 at
        // most.
        if (obstacle && sinceWood < 12) {
            int what = Pick(
                rng,
                {{kStone, 3}, {kBricks, 2}, {kDeadZone, 1 + 3 * hazard}, {kCrate, 2}, {kIce, 1}, {kGap, 1}});
            size = what == kGap        ? Halves(rng, 1, 3)
                   : what == kDeadZone ? Halves(rng, 1, 2)
                                       : Halves(rng, 2, 3);
            // With 1.5 units of room left, a drawn size of 3 becomes 1.5 and the chunk ends on its
            // mark.
            if (exact) size = std::min(size, room);
            switch (what) {
                case kStone:
                    tower.objects.push_back(PlainBlock(name("Stone"), Look::Stone, y, size));
                    break;
                case kBricks:
                    tower.objects.push_back(PlainBlock(name("Bricks"), Look::Bricks, y, size));
                    break;
                case kDeadZone:
                    tower.objects.push_back(PlainBlock(name("DeadZone"), Look::DeadZone, y, size));
                    break;
                case kIce:
                    tower.objects.push_back(PlainBlock(name("Ice"), Look::Ice, y, size));
                    break;
                case kCrate:
                    tower.objects.push_back(CrateObject(name("Crate"), y, size));
                    break;
                default:
                    // A gap adds no object; the height it takes is still counted below, which
                    // leaves the hole in the wall.
                    break;
            }
            sinceWood += size;
        } else {
            size = Halves(rng, 2.5f, 5);
            if (exact) size = std::min(size, room);
            bool light = rng.Value() < 0.35f;
            tower.objects.push_back(PlainBlock(name("Wood"), light ? Look::LightWood : Look::Wood, y, size));
            sinceWood = 0;
            if (rng.Value() < 0.45f) {
                int rows = rng.Range(2, 4);
                for (int r = 0; r < rows; ++r)
                    tower.objects.push_back(
                        CoinObject(name("Gold"), {0, y + 1 + 3.0f * static_cast<float>(r), T::FlightZ}));
            }
            if (y > start + 10 && rng.Value() < 0.15f && y + size + 1 < start + height)
                tower.objects.push_back(GlassObject(name("Glass"), y + size + 1));
            // Marks sit at one and two thirds of the height, 30 and 60 for a height of 90. A mark
            // that falls inside an obstacle waits for the next wood block, so a checkpoint is
            // always at a place with wood, half a unit under its top.
            if (nextCheckpoint < checkpointAt.size() && y + size >= checkpointAt[nextCheckpoint]) {
                tower.objects.push_back(
                    CheckPointObject(fmt::format("CheckPoint{}", nextCheckpoint), y + size - 0.5f));
                ++nextCheckpoint;
            }
        }
        y += size;
    }
    // Finish on wood, so the last stretch to the end can be climbed.
    if (sinceWood > 0 && !exact) {
        tower.objects.push_back(PlainBlock(name("Wood"), Look::Wood, y, 3));
        y += 3;
    }
    tower.top = y;
    return tower;
}

// For i from 1 to 4 the height asked for grows from 110 to 170 and the hazard from 0.26 to 0.44;
// the even ones get checkpoints.
ObjectJson TowerTemplate(int i) {
    engine::Random::Stream rng(LevelGenerator::Seed + 1000, static_cast<uint64_t>(i));
    PlainTower tower = BuildPlainTower(rng, 0, 90 + 20.0f * static_cast<float>(i),
                                       0.2f + 0.06f * static_cast<float>(i), false, i % 2 == 0);
    ObjectJson root(fmt::format("Tower{}", i));
    for (const ObjectJson& o : tower.objects)
        root.Nest(o);
    root.Child(ObjectJson("End").Pos(0, tower.top, 0));
    return root;
}

// A 60 unit tower with its own start, end, camera and finish nodes. The end markers take the
// tower's real top, since it may be higher than 60.
ObjectJson SampleLevel() {
    engine::Random::Stream rng(LevelGenerator::Seed + 3000, 1);
    PlainTower tower = BuildPlainTower(rng, 0, 60, 0.2f, false, false);
    ObjectJson root("Level1");
    for (const ObjectJson& o : tower.objects)
        root.Nest(o);
    root.Child(ObjectJson("StartPoint").Pos(T::BallStart));
    root.Child(ObjectJson("EndPoint").Pos(0, tower.top, T::FlightZ));
    root.Child(ObjectJson("CameraPoint").Pos(0, 12.5f, -20).Rot(2, 0, 0));
    root.Child(
        ObjectJson("Final")
            .Pos(0, tower.top, T::WallCentreZ)
            .Child(ObjectJson("box").Pos(0, 0.45f, 0).Scale(1.6f, 0.9f, 1.1f).Add(Mesh("Box", "#8B4F24"))));
    return root;
}

// A wall of 100 units that ends level with its height, possibly on an obstacle. The stream number
// tier * 10 + i differs for each chunk as long as a tier has no more than ten.
ObjectJson EndlessChunk(int tier, int i) {
    engine::Random::Stream rng(LevelGenerator::Seed + 2000, static_cast<uint64_t>(tier * 10 + i));
    PlainTower tower = BuildPlainTower(rng, 0, 100, 0.15f + 0.1f * static_cast<float>(tier), true, false);
    ObjectJson root(fmt::format("Tier{}_{}", tier, i));
    for (const ObjectJson& o : tower.objects)
        root.Nest(o);
    return root;
}

}  // namespace

// ---- Records ---------------------------------------------------------------------------------------

const std::map<int, std::string>& LevelGenerator::TemplateLevels() {
    // Write makes files Tower1 up to the size of this map, so the names must stay numbered from 1
    // without holes.
    static const std::map<int, std::string> levels = {
        {40, "Tower1"}, {80, "Tower2"}, {120, "Tower3"}, {160, "Tower4"}};
    return levels;
}

int LevelGenerator::Gold(int n) {
    // Whole-number division makes the reward rise by one every five levels: levels 1 to 5 give 10,
    // level 6 gives 11.
    return 10 + (n - 1) / 5;
}

BlockTable LevelGenerator::Blocks() {
    // `kinds` and `heights` run in parallel, both indexed by block index, so each catalogue entry
    // must add one to each. A look the switch does not name stays Decoration.
    BlockTable table;
    for (const BlockSpec& spec : BlockCatalogue()) {
        PieceKind kind = PieceKind::Decoration;
        switch (spec.look) {
            case Look::Wood:
            case Look::LightWood:
            case Look::LooseWood:
                kind = PieceKind::Wood;
                break;
            case Look::Target:
                kind = PieceKind::Target;
                break;
            case Look::Stone:
            case Look::Bricks:
            case Look::LooseStone:
                kind = PieceKind::Stone;
                break;
            case Look::Crate:
                kind = PieceKind::Crate;
                break;
            case Look::Glass:
                kind = PieceKind::Glass;
                break;
            case Look::DeadZone:
                kind = PieceKind::DeadZone;
                break;
            case Look::Ice:
                kind = PieceKind::Ice;
                break;
            case Look::Rod:
                kind = PieceKind::Rod;
                break;
        }
        table.kinds.push_back(kind);
        table.heights.push_back(spec.height);
    }
    return table;
}

LevelConfig LevelGenerator::Record(int n) {
    // Each level has a stream of its own, so one level can be made alone, in any order, with the
    // same result. `d` runs from 0 at the first level to 1 at the last and scales height, hazard
    // and the rarer features.
    engine::Random::Stream rng(Seed, static_cast<uint64_t>(n));
    const float d = static_cast<float>(n - 1) / static_cast<float>(LevelCount - 1);
    LevelConfig config;
    BaseInfo& base = config.baseInfo;
    // The remainders 1 and 3 keep the two types apart: 21, 25, 29 crumble, and 7, 11, 15 have
    // falling blocks.
    if (n > 20 && n % 4 == 1) {
        base.LevelType = static_cast<int32_t>(LevelType::Crumbling);  // from the second tenth on
    } else if (n >= 7 && n % 4 == 3) {
        base.LevelType = static_cast<int32_t>(LevelType::Falling);
    }
    const bool crumbling = LevelTypeOf(base.LevelType) == LevelType::Crumbling;
    const bool falling = LevelTypeOf(base.LevelType) == LevelType::Falling;
    base.LevelShowType = !crumbling && n >= 12 && rng.Value() < 0.12f + 0.25f * d ? 1 : 0;
    const bool narrow = base.LevelShowType == 1;
    base.BranchType = rng.Range(0, 2);
    base.ShowLegType = n == 1 || rng.Value() < 0.9f ? 1 : 0;
    base.VariaIndex = n % 4;
    // Crumbling blocks are never taller than the crumble distance.
    const float maxBlock = crumbling ? T::CrumbleDistance : 5.0f;
    const float height = 60 + 140 * d + rng.Range(-6.0f, 6.0f);
    const float maxStretch = 9 + 11 * d;  // inside PhysicsTuning::MaxClimbWithoutWood
    const float hazard = 0.22f + 0.33f * d;

    const BlockTable blocks = Blocks();
    std::vector<GlassInfo> glass;
    std::vector<ScoreRingInfo> rings;
    // The tower grows as the level constructor will stack it; h is its top.
    TowerLayout tower(base, blocks.heights, 0);
    float h = 0;
    float sinceWood = 0;
    // Pieces must go in through here: the list and the layout grow together, and `h` is read back
    // from the layout instead of being summed from sizes.
    auto add = [&](int k, float size, int moveable = 0, int isStatic = 1, float delay = 0) {
        config.ItemList.push_back({k, size, 0, moveable, isStatic, delay});
        tower.Stack(config.ItemList.back());
        h = tower.top;
    };
    // Coins, rings and glass hang in the flight plane, one column at a time: `free` is the lowest
    // height no column reaches yet.
    float free = 8;
    // May hang one column beside a wood piece spanning `bottom` to `top`. One draw decides: half
    // the time coins, 12% rings, then from level 3 glass for 10% to 25%, else nothing. A column
    // that would reach too near the end is dropped and `free` stays as it was.
    auto hang = [&](float bottom, float top) {
        const float r = rng.Value();
        if (r < 0.5f) {
            const int32_t y = static_cast<int32_t>(std::ceil(std::max(bottom + 1, free)));
            const int rows = rng.Range(2, 5);
            if (static_cast<float>(y + 3 * (rows - 1)) > height - 2) return;
            config.GoldList.push_back(
                {y, n >= 5 && rng.Value() < 0.15f + 0.3f * d ? 1 : 0, rng.Value() < 0.6f ? 1 : 2, rows});
            // Coins stand 3 apart and 2 more units stay clear: 3 rows from y 11 end at 17, so the
            // next column starts at 19 or higher.
            free = static_cast<float>(y + 3 * (rows - 1) + 2);
        } else if (r < 0.62f) {
            const int32_t y = static_cast<int32_t>(std::ceil(std::max(bottom + 2, free)));
            const int rows = rng.Range(2, 4);
            if (static_cast<float>(y + 3 * (rows - 1)) > height - 2) return;
            rings.push_back({y, n >= 6 && rng.Value() < 0.4f ? 1 : 0, 3, rows});
            free = static_cast<float>(y + 3 * (rows - 1) + 2);
        } else if (n >= 3 && bottom > 10 && r < 0.72f + 0.15f * d) {
            const int32_t y = static_cast<int32_t>(std::ceil(std::max(top + 1, free)));
            const int rows = rng.Range(1, 3);
            const int interval = rng.Range(2, 5);
            if (static_cast<float>(y + interval * (rows - 1)) > height - 3) return;
            glass.push_back({y, interval, rows});
            free = static_cast<float>(y + interval * (rows - 1) + 2);
        }
    };

    add(crumbling ? kWoodUnit : kWood, 6);  // the start block, around the bird at height 4
    while (h < height) {
        const bool obstacle = h > 10 && rng.Value() < hazard;
        std::vector<Choice> choices = {{kStone, 3}};
        if (n >= 2) choices.push_back({kCrate, 2});
        if (n >= 3) choices.push_back({kGap, 1 + 2 * d});
        if (n >= 5) choices.push_back({kDeadZone, 1 + 3 * d});
        if (n >= 9) choices.push_back({kIce, 1});
        if (n >= 10) choices.push_back({kBricks, 2});
        // Here kLooseWood stands for the whole gap-and-block pattern; which block drops is picked
        // further down.
        if (falling) choices.push_back({kLooseWood, 4});
        const int what = obstacle ? Pick(rng, choices) : kWood;
        if (obstacle && what == kLooseWood) {
            // A gap and a block above it that drops into it when the level starts.
            const float gap = Halves(rng, 1.5f, 3);
            if (sinceWood + gap > maxStretch) continue;
            add(kGap, gap);
            const int k = Pick(rng, {{kLooseWood, 3}, {kWoodUnit, 1}, {kLooseStone, 2}});
            add(k, 2, 0, 0);
            sinceWood = k == kLooseStone ? sinceWood + gap + 2 : 0;
            continue;
        }
        if (obstacle) {
            float size = 2;
            switch (what) {
                case kStone:
                    size = Halves(rng, 2, 3);
                    break;
                case kBricks:
                    size = 2;
                    break;
                case kDeadZone:
                    size = Halves(rng, 1, 2);
                    break;
                case kCrate:
                    size = 2;
                    break;
                case kIce:
                    size = 2;
                    break;
                case kGap:
                    size = Halves(rng, 1, 2 + 3 * d);
                    break;
                default:
                    break;
            }
            // Adds nothing and draws again from the same height. Since an obstacle is a matter of
            // chance, wood comes up sooner or later and resets the stretch.
            if (sinceWood + size > maxStretch) continue;
            add(what, std::min(size, maxBlock));
            sinceWood += std::min(size, maxBlock);
            continue;
        }
        // Wood to climb on.
        std::vector<Choice> wood = {{kWood, 4}, {kLightWood, 2}, {kWoodUnit, crumbling ? 3.0f : 1.0f}};
        if (n >= 4) wood.push_back({kTarget, 1});
        // The -2 is a marker, not a block index, and has to be handled before the switch and never
        // reach add.
        if (n >= 6 && !crumbling) wood.push_back({-2, 0.6f + 1.2f * d});  // a sliding block
        const int k = Pick(rng, wood);
        const float bottom = h;
        if (k == -2) {
            if (sinceWood + 2 > maxStretch) continue;
            // Drawn even when the block will stand still, so that the choice does not shift the
            // later draws. At a height of 100, a block from 87 to 89 is past 88 and does not
            // slide.
            const float delay = Halves(rng, 0, 1.5f);
            const bool still = h + 2 > height - kStillTop;
            add(kWoodUnit, 2, still ? 0 : 1, 1, still ? 0 : delay);
            sinceWood += 2;  // not always there to peck into
            continue;
        }
        switch (k) {
            case kWood:
                add(kWood, std::min(Halves(rng, 3, 5), maxBlock));
                break;
            case kLightWood:
                add(kLightWood, Halves(rng, 2, 3));
                break;
            case kWoodUnit:
                add(kWoodUnit, crumbling ? static_cast<float>(rng.Range(2, 5)) : Halves(rng, 1, 2));
                break;
            case kTarget:
                add(kTarget, 3);
                break;
            default:
                break;
        }
        sinceWood = 0;
        hang(bottom, h);
        if (n >= 8 && !narrow && rng.Value() < 0.08f) add(kRod, 0);
    }
    // The tower ends on wood that stands still, so the last climb to the end ring is one a bird can
    // make.
    const TowerEntry& last = tower.entries.back();
    // The test is finished before add stacks another entry; `last` refers into that list and must
    // not be used afterwards.
    if (last.kind != TowerEntry::Kind::Block || !LevelDifficulty::IsWood(blocks.kinds[last.index]) ||
        last.slides || last.falls)
        add(kWood, std::min(3.0f, maxBlock));
    if (!glass.empty()) config.GlassList = glass;
    if (!rings.empty()) config.ScoreRingList = rings;
    return config;
}

// ---- Files -----------------------------------------------------------------------------------------

std::vector<std::vector<std::string>> LevelGenerator::EndlessTiers() {
    std::vector<std::vector<std::string>> tiers;
    // These paths must match the chunk files that Write makes, five tiers of two; change both
    // together.
    for (int t = 0; t < 5; ++t)
        tiers.push_back(
            {fmt::format("NewLevels/Infinit/Tier{}_0", t), fmt::format("NewLevels/Infinit/Tier{}_1", t)});
    return tiers;
}

std::vector<float> LevelGenerator::TenthScores() {
    const BlockTable blocks = Blocks();
    std::vector<float> means;
    for (int tenth = 0; tenth < 10; ++tenth) {
        float sum = 0;
        int count = 0;
        for (int n = tenth * 20 + 1; n <= tenth * 20 + 20; ++n) {
            // Template levels have no record to score. They are left out of the count too, so the
            // mean is over the scored levels alone.
            if (TemplateLevels().count(n)) continue;
            sum += LevelDifficulty::Score(Record(n), blocks, 0, T::BallStart.y);
            ++count;
        }
        means.push_back(count ? sum / static_cast<float>(count) : 0);
    }
    return means;
}

std::map<std::string, std::string> LevelGenerator::Write() {
    // Collects path and text pairs for the caller, starting from the piece files. A later entry
    // with the same path would replace an earlier one.
    std::map<std::string, std::string> files = PieceWriter::Write(EndlessTiers());
    std::string csv = "ID,Type,Path,Gold\n";
    for (int n = 1; n <= LevelCount; ++n) {
        auto tmpl = TemplateLevels().find(n);
        // The index row of a template level names its tower, that of a record level repeats its
        // number, which is also its file name. Template levels get no file under Config.
        if (tmpl != TemplateLevels().end()) {
            csv += fmt::format("{},{},{},{}\n", n, Row::TemplateLevel, tmpl->second, Gold(n));
            continue;
        }
        files[fmt::format("NewLevels/Config/{}.json", n)] = Record(n).ToText();
        csv += fmt::format("{},{},{},{}\n", n, Row::RecordLevel, n, Gold(n));
    }
    files["ConfigSrc/LevelIndexData.csv"] = csv;
    for (int i = 1; i <= static_cast<int>(TemplateLevels().size()); ++i)
        files[fmt::format("NewLevels/Prefab/Tower{}.json", i)] = Pretty(TowerTemplate(i).json());
    for (int t = 0; t < 5; ++t) {
        for (int i = 0; i < 2; ++i)
            files[fmt::format("NewLevels/Infinit/Tier{}_{}.json", t, i)] = Pretty(EndlessChunk(t, i).json());
    }
    files["Levels/1.json"] = Pretty(SampleLevel().json());
    return files;
}

}  // namespace peckish::levels
