/*
 * Turns the level content into a list of problem lines by inspecting the scene, the level index
 * and the records, and then by building levels in the running world. Check drives the passes,
 * which append to one shared vector and carry on after a failed item; only a missing index,
 * GameData or LevelMaker ends the run early. Templates are examined without being created in the
 * world, and records are judged through LevelDifficulty. The table from Blocks links the two,
 * since a record names its blocks by their index in GameData.Blocks. Facts found per level are
 * merged for the rules about the whole game, which need the full range of levels. The building
 * pass comes last and changes the world: it fills and empties LevelRoot and advances time.
 */
#include "game/level/LevelValidator.h"

#include <fmt/format.h>
#include <cmath>
#include <map>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/config/ConfigManager.h"
#include "game/core/GameData.h"
#include "game/level/CheckPoint.h"
#include "game/level/CrumblingBlock.h"
#include "game/level/LevelMaker.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/branch.h"

namespace peckish {

namespace {

using Assets::Config::LevelIndexData;
using Assets::Config::LevelIndexDataConfig;
using T = PhysicsTuning;

// The index pass covers 1 to this number whatever range the options ask for, and the whole-game
// rules run only when the options span exactly that range. TenthScores has its own tenths of 20
// levels, so the two must change together.
constexpr int kLevels = 200;

// b is the expected value. The tolerance is a thousandth of it but at least 0.001, so an expected
// 5 accepts 4.995 to 5.005, while an expected 0.3 accepts 0.299 to 0.301 instead of a far narrower
// band.
bool Near(float a, float b) {
    return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b));
}

// These five names must stay the same as the mask Check builds for the start ray; a layer added to
// only one of them would make the trigger check and the ray disagree.
bool IsPeckLayer(int layer) {
    const std::string& name = engine::Layers::Project().LayerToName(layer);
    return name == "Wood" || name == "Stone" || name == "DeadZone" || name == "PowerZone" || name == "Crate";
}

// Layout and tuning of one template tree (or scene object).
void CheckPiece(const std::string& label, const engine::GameObject& root,
                std::vector<std::string>& problems) {
    for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(true)) {
        if (c->isTrigger() && IsPeckLayer(c->gameObject()->layer()))
            problems.push_back(label + ": trigger " + c->gameObject()->Path() +
                               " is on a layer a peck's ray cast sees");
    }
    // Fragments are recognised by their layer alone. Pieces that carry a branch are left out
    // because the tuning gives branches their own mass and drag (0.5 and 0.2, against 0.3 and 0.5
    // for fragments).
    for (engine::Rigidbody* body : root.GetComponentsInChildren<engine::Rigidbody>(true)) {
        const engine::GameObject* go = body->gameObject();
        if (engine::Layers::Project().LayerToName(go->layer()) == "Debris" && !go->GetComponent<branch>() &&
            (!Near(body->mass(), T::FragmentMass) || !Near(body->drag(), T::FragmentDrag)))
            problems.push_back(
                fmt::format("{}: fragment {} has mass {} and drag {}, the tuning says {} and {}", label,
                            go->Path(), body->mass(), body->drag(), T::FragmentMass, T::FragmentDrag));
    }
    // An animator with no controller named is accepted; only a named controller that fails to load
    // is a problem.
    for (engine::Animator* anim : root.GetComponentsInChildren<engine::Animator>(true)) {
        if (!anim->controller.empty() && !anim->controller.get())
            problems.push_back(label + ": animator controller " + anim->controller.path() + " does not load");
    }
    // Either kind of renderer is enough, so a piece made only of particles passes.
    if (root.GetComponentsInChildren<engine::MeshRenderer>(true).empty() &&
        root.GetComponentsInChildren<engine::ParticleSystem>(true).empty())
        problems.push_back(label + ": draws nothing");
}

// Null covers both a template that does not load and one without a root, so callers need a single
// test.
const engine::GameObject* TemplateRoot(const TemplateRef& ref) {
    engine::Template* t = ref.get();
    return t ? t->root() : nullptr;
}

void CheckScene(engine::World& world, const GameData& data, std::vector<std::string>& problems) {
    if (!world.FindObjectOfType<engine::Camera>()) problems.push_back("scene: no camera");
    if (!world.FindObjectOfType<engine::Light>()) problems.push_back("scene: no light");
    const char* objects[] = {"LevelRoot", "CameraRoot",  "EndRingRoot",   "EndPlatRoot", "LeftLeg",
                             "RightLeg",  "HitOnPSRoot", "HitFailPSRoot", "BGRoot"};
    // Must keep the order of the names above: the loop pairs the two arrays by position, and a
    // swap would blame the wrong field.
    const engine::GameObject* refs[] = {
        data.LevelRoot.get(),   data.CameraRoot.get(),    data.EndRingRoot.get(),
        data.EndPlatRoot.get(), data.LeftLeg.get(),       data.RightLeg.get(),
        data.HitOnPSRoot.get(), data.HitFailPSRoot.get(), data.BGRoot.get()};
    for (size_t i = 0; i < std::size(objects); ++i) {
        if (!refs[i]) problems.push_back(std::string("scene: GameData.") + objects[i] + " is not set");
    }
    if (const engine::GameObject* ring = data.EndRingRoot.get()) CheckPiece("EndRingRoot", *ring, problems);
    // Unequal lists are reported but do not stop the pass, which is why the height test in the
    // loop below checks k against BlockHeight's size first.
    if (data.Blocks.empty() || data.Blocks.size() != data.BlockHeight.size())
        problems.push_back(fmt::format("scene: {} block templates and {} block heights", data.Blocks.size(),
                                       data.BlockHeight.size()));
    for (size_t k = 0; k < data.Blocks.size(); ++k) {
        const std::string label = fmt::format("block {} ({})", k, data.Blocks[k].path());
        const engine::GameObject* root = TemplateRoot(data.Blocks[k]);
        if (!root) {
            problems.push_back(label + ": does not load");
            continue;
        }
        CheckPiece(label, *root, problems);
        if (k < data.BlockHeight.size() && data.BlockHeight[k] < 0)
            problems.push_back(label + ": negative height");
        auto* body = root->GetComponent<engine::Rigidbody>();
        // Whether a block moves is decided by its index, not by its components, so reordering
        // GameData.Blocks changes which templates need the kinematic body. The mass is compared
        // only once that body is known to be right.
        if (BlockIndex::Moves(static_cast<int32_t>(k))) {
            if (!body || !body->isKinematic())
                problems.push_back(label + ": needs a kinematic rigid body on its root (it slides or falls)");
            else if (!Near(body->mass(), T::BlockMass))
                problems.push_back(
                    fmt::format("{}: mass {}, the tuning says {}", label, body->mass(), T::BlockMass));
        }
        if (k == BlockIndex::Target && !root->transform()->Find("target"))
            problems.push_back(label + ": has no child \"target\"");
    }
    // GlassIndex is tested by what its template classifies as, not by name. The table holds one
    // kind per block, Missing included, so its positions match GameData.Blocks even when some
    // templates fail to load.
    LevelMaker* maker = LevelMaker::Instance();
    if (maker) {
        const BlockTable table = LevelValidator::Blocks(data);
        const int g = maker->GlassIndex;
        if (g < 0 || static_cast<size_t>(g) >= table.kinds.size() || table.kinds[g] != PieceKind::Glass)
            problems.push_back(fmt::format("scene: GlassIndex {} is not the glass pane template", g));
    }
    const std::pair<const char*, const TemplateRef*> pieces[] = {
        {"GoldPrefab", &data.GoldPrefab},
        {"ScoreRingPrefab", &data.ScoreRingPrefab},
        {"TreasureChestPrefab", &data.TreasureChestPrefab}};
    for (const auto& [name, ref] : pieces) {
        const engine::GameObject* root = TemplateRoot(*ref);
        if (!root) {
            problems.push_back(std::string("scene: GameData.") + name + " does not load");
            continue;
        }
        CheckPiece(name, *root, problems);
    }
    // A coin that does not load was reported by the loop above, so it is passed over here. The
    // radius compared is the collider's own times the largest absolute axis of the root's scale: a
    // radius of 0.5 at scale (1.2, 1.2, 1.2) gives 0.6 and passes, and a mirrored axis does not
    // turn it negative.
    if (const engine::GameObject* coin = TemplateRoot(data.GoldPrefab)) {
        auto* sphere = coin->GetComponent<engine::SphereCollider>();
        const glm::vec3 s = coin->transform()->localScale();
        if (!sphere || !sphere->isTrigger() ||
            !Near(sphere->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}),
                  T::CoinRadius))
            problems.push_back("GoldPrefab: needs a trigger sphere of the tuning's coin radius");
    }
    for (size_t b = 0; b < data.BranchList.size(); ++b) {
        const engine::GameObject* root = TemplateRoot(data.BranchList[b]);
        if (!root) {
            problems.push_back(fmt::format("scene: branch {} does not load", b));
            continue;
        }
        CheckPiece(fmt::format("branch {}", b), *root, problems);
        auto* body = root->GetComponent<engine::Rigidbody>();
        if (!body || !body->isKinematic() || !root->GetComponent<engine::CapsuleCollider>())
            problems.push_back(
                fmt::format("branch {}: needs a kinematic rigid body and a collider on its root", b));
    }
}

// Whether a block template crumbles in levels of type 2.
bool Crumbles(const GameData& data, int k) {
    // k comes from a level record and may be out of range. Such an index, like a template that
    // does not load, counts as not crumbling.
    if (k < 0 || static_cast<size_t>(k) >= data.Blocks.size()) return false;
    const engine::GameObject* root = TemplateRoot(data.Blocks[k]);
    return root && root->GetComponentInChildren<CrumblingBlock>(true);
}

// Filled afresh for one record by CheckRecord, then merged by Check into a second instance that
// stands for all levels. In the merged one the sequence stays empty, because it only serves to
// compare neighbours.
struct RecordFacts {
    std::vector<int> sequence;
    bool falling = false, narrow = false, sliding = false;
    std::map<PieceKind, bool> kinds;
    bool glass = false;
};

// Expects facts to be newly made: the sequence is appended to and the flags are only ever raised,
// so a reused instance would mix two levels.
void CheckRecord(int n, const LevelConfig& config, const GameData& data, const BlockTable& blocks,
                 const TowerSettings& settings, std::vector<std::string>& problems, RecordFacts& facts) {
    const std::string label = fmt::format("level {}", n);
    // Only the template indices are kept, so two levels that differ just in the sizes of their
    // entries count as having the same sequence.
    for (const ItemInfo& item : config.ItemList)
        facts.sequence.push_back(item.PrefabIndex);
    const TowerLayout layout = LevelDifficulty::Layout(config, blocks, settings);
    if (layout.type == LevelType::Crumbling) {
        // Unit blocks are one unit tall whatever their entry's size.
        for (size_t i = 0; i < config.ItemList.size(); ++i) {
            // The limit itself is allowed: with a crumble distance of 4, a crumbling entry of size
            // 4 passes and one of 4.5 is reported. The entry number in the message counts from 0.
            const ItemInfo& item = config.ItemList[i];
            if (item.PrefabIndex != BlockIndex::Unit && Crumbles(data, item.PrefabIndex) &&
                item.Size > T::CrumbleDistance)
                problems.push_back(
                    fmt::format("{}: entry {} crumbles and is {} tall, more than the crumble distance {}",
                                label, i, item.Size, T::CrumbleDistance));
        }
    }
    // The start is at height 4 and a full launch rises 42, so the top must be above 46: a tower of
    // exactly 46 is reported.
    const float top = layout.top;
    if (top - T::BallStart.y <= T::FullLaunchHeight)
        problems.push_back(fmt::format("{}: the top ({}) is within one full launch ({}) of the start", label,
                                       top, T::FullLaunchHeight));
    // Measured from the ball's start height rather than from the ground, so what lies below the
    // start is not meant to count as a climb.
    const float climb = LevelDifficulty::LongestClimbWithoutWood(layout, blocks, T::BallStart.y);
    if (climb > T::MaxClimbWithoutWood)
        problems.push_back(
            fmt::format("{}: a climb of {} without wood (at most {})", label, climb, T::MaxClimbWithoutWood));
    // Uses the blocks as placed, not the raw entries. Kinds that do not occur get no map entry and
    // later read as false.
    for (const PlacedBlock& b : LevelDifficulty::Place(layout, blocks)) {
        facts.kinds[b.kind] = true;
        facts.sliding = facts.sliding || b.sliding;
        facts.falling = facts.falling || b.falling;
    }
    facts.narrow = layout.narrow;
    // Panes come from their own list in the record, which may be absent; an absent list and an
    // empty one both mean no glass.
    facts.glass = config.GlassList && !config.GlassList->empty();
}

// error must not be null, as it is written when the resource is missing. Otherwise the result and
// any message are those of the parser, which gets the resource name as well.
std::optional<LevelConfig> LoadRecord(const std::string& path, std::string* error) {
    const std::string resource = std::string(LevelMaker::ConfigPath) + path;
    auto bytes = engine::Resources::Load<engine::BytesAsset>(resource);
    if (!bytes) {
        *error = resource + ": no such record";
        return std::nullopt;
    }
    return LevelConfig::Parse(bytes->text(), resource, error);
}

// Collects the error lines logged while it lives.
class ErrorLines {
public:
    // The handler holds a pointer to this object, so an instance must stay where it was made: a
    // copy would share the id, and the handler would still write to the first one. Plain messages
    // and warnings are ignored.
    ErrorLines() {
        m_id = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception ||
                t == engine::LogType::Assert)
                lines.push_back(m);
        });
    }
    // Unregisters before the members are destroyed, so the handler cannot write to lines after it
    // is gone.
    ~ErrorLines() { engine::Log::RemoveHandler(m_id); }
    std::vector<std::string> lines;

private:
    int m_id;
};

}  // namespace

// Pushes one kind per block even when the template fails, because records and GlassIndex address
// the table by position.
BlockTable LevelValidator::Blocks(const GameData& data) {
    BlockTable table;
    for (size_t k = 0; k < data.Blocks.size(); ++k) {
        const engine::GameObject* root = TemplateRoot(data.Blocks[k]);
        table.kinds.push_back(root ? LevelDifficulty::Classify(*root) : PieceKind::Missing);
        // Missing heights get no filler, so heights can be shorter than kinds; the entries that
        // exist still line up with their blocks.
        if (k < data.BlockHeight.size()) table.heights.push_back(data.BlockHeight[k]);
    }
    return table;
}

std::vector<float> LevelValidator::TenthScores(const LevelIndexDataConfig& index, const BlockTable& blocks,
                                               std::vector<std::string>* problems) {
    std::vector<float> means;
    for (int tenth = 0; tenth < 10; ++tenth) {
        float sum = 0;
        int count = 0;
        // Tenth 0 covers levels 1 to 20 and tenth 9 covers 181 to 200.
        for (int n = tenth * 20 + 1; n <= tenth * 20 + 20; ++n) {
            const LevelIndexData* row = index.Datas().Find(static_cast<uint32_t>(n));
            // Whole-level templates have no record to score, so a tenth's mean rests on its record
            // levels alone.
            if (!row || row->Type != LevelIndexData::RecordLevel) continue;
            std::string error;
            std::optional<LevelConfig> config = LoadRecord(row->Path.value_or(""), &error);
            if (!config) {
                // A record that does not load is left out of both the sum and the count, so it
                // does not pull the mean down.
                if (problems) problems->push_back(error);
                continue;
            }
            sum += LevelDifficulty::Score(*config, blocks, 0, T::BallStart.y);
            ++count;
        }
        // The test on count avoids dividing by zero and keeps the result at ten entries, so a
        // position always names the same tenth.
        means.push_back(count ? sum / static_cast<float>(count) : 0);
    }
    return means;
}

// Leaves the world changed: LevelRoot ends up empty after the last level built, and the world has
// run framesPerLevel ticks per level.
std::vector<std::string> LevelValidator::Check(engine::World& world, const LevelCheckOptions& options) {
    std::vector<std::string> problems;
    const LevelIndexDataConfig* table = ConfigManager::Instance().LevelIndexData.get();
    if (!table) {
        problems.push_back("level index: not loaded");
        return problems;
    }
    const LevelIndexDataConfig& index = *table;
    GameData* data = GameData::Instance();
    LevelMaker* maker = LevelMaker::Instance();
    if (!data || !maker) {
        problems.push_back("scene: no GameData and LevelMaker to build with");
        return problems;
    }
    CheckScene(world, *data, problems);
    const BlockTable blocks = Blocks(*data);
    const TowerSettings settings = maker->Settings();

    // The index.
    uint32_t lastGold = 0;
    for (int n = 1; n <= kLevels; ++n) {
        const LevelIndexData* row = index.Datas().Find(static_cast<uint32_t>(n));
        if (!row) {
            problems.push_back(fmt::format("level index: no row for level {}", n));
            continue;
        }
        // Equal pay is accepted between neighbours, so 10, 10, 20 passes. A bonus that stays flat
        // all the way also passes here and is caught by the comparison of the first and last rows
        // below.
        if (row->Gold < lastGold)
            problems.push_back(fmt::format("level index: level {} pays less than level {}", n, n - 1));
        lastGold = row->Gold;
    }
    const LevelIndexData* first = index.Datas().Find(1);
    const LevelIndexData* last = index.Datas().Find(kLevels);
    if (first && last && last->Gold <= first->Gold)
        problems.push_back("level index: the chest bonus does not rise");

    // Records and templates.
    RecordFacts all;
    // The sequence of the last record that loaded, with its level number below. Neighbours are
    // compared only when that number is n - 1: if level 7 fails to load, level 8 finds 6 there and
    // is not compared.
    std::vector<int> previous;
    int previousLevel = 0;
    bool templateWithCheckpoint = false;
    for (int n = options.firstLevel; n <= options.lastLevel; ++n) {
        const LevelIndexData* row = index.Datas().Find(static_cast<uint32_t>(n));
        // Rows missing between 1 and kLevels were already reported by the index pass.
        if (!row) continue;
        const std::string path = row->Path.value_or("");
        if (row->Type == LevelIndexData::RecordLevel) {
            std::string error;
            std::optional<LevelConfig> config = LoadRecord(path, &error);
            if (!config) {
                problems.push_back(fmt::format("level {}: {}", n, error));
                continue;
            }
            RecordFacts facts;
            CheckRecord(n, *config, *data, blocks, settings, problems, facts);
            if (previousLevel == n - 1 && facts.sequence == previous)
                problems.push_back(fmt::format("level {}: the same block sequence as level {}", n, n - 1));
            previous = facts.sequence;
            previousLevel = n;
            for (auto [kind, used] : facts.kinds)
                all.kinds[kind] = all.kinds[kind] || used;
            all.falling = all.falling || facts.falling;
            all.narrow = all.narrow || facts.narrow;
            all.sliding = all.sliding || facts.sliding;
            all.glass = all.glass || facts.glass;
        } else if (row->Type == LevelIndexData::TemplateLevel) {
            const std::string resource = std::string(LevelMaker::PrefabPath) + path;
            auto source = engine::Resources::Load<engine::Template>(resource);
            if (!source || !source->root()) {
                problems.push_back(fmt::format("level {}: template {} does not load", n, resource));
                continue;
            }
            // The height of "End" plays the part that the layout's top plays for a record: it too
            // must be above 46.
            const engine::Transform* end = source->root()->transform()->Find("End");
            if (!end) problems.push_back(fmt::format("level {}: template {} has no \"End\"", n, resource));
            if (source->root()->GetComponentInChildren<CrumblingBlock>(true) ||
                source->root()->GetComponentInChildren<branch>(true))
                problems.push_back(fmt::format("level {}: template {} holds crumbling pieces", n, resource));
            if (end && end->position().y - T::BallStart.y <= T::FullLaunchHeight)
                problems.push_back(
                    fmt::format("level {}: the end is within one full launch of the start", n));
            templateWithCheckpoint =
                templateWithCheckpoint || source->root()->GetComponentInChildren<CheckPoint>(true);
            // Drops the link to the record before the template, so the next record level is not
            // compared across it.
            previousLevel = 0;
        } else {
            problems.push_back(fmt::format("level {}: type {} builds nothing", n, row->Type));
        }
    }
    // A shorter range may rightly lack some kinds of piece, and its tenths would be incomplete, so
    // these rules wait for a full run.
    if (options.firstLevel == 1 && options.lastLevel == kLevels) {
        const std::pair<const char*, bool> used[] = {{"falling blocks", all.falling},
                                                     {"a narrow tower", all.narrow},
                                                     {"sliding blocks", all.sliding},
                                                     {"bullseye targets", all.kinds[PieceKind::Target]},
                                                     {"glass panes", all.glass},
                                                     {"crates", all.kinds[PieceKind::Crate]},
                                                     {"stone", all.kinds[PieceKind::Stone]},
                                                     {"dead zones", all.kinds[PieceKind::DeadZone]},
                                                     {"rods", all.kinds[PieceKind::Rod]},
                                                     {"a template with checkpoints", templateWithCheckpoint}};
        for (const auto& [what, yes] : used) {
            if (!yes) problems.push_back(std::string("levels: no level has ") + what);
        }
        std::vector<float> tenths = TenthScores(index, blocks, &problems);
        for (size_t t = 1; t < tenths.size(); ++t) {
            // Written as a negated comparison so that equal means, and a mean that is not a
            // number, are reported too. The message counts tenths from 1: t = 1 compares tenth 2
            // with tenth 1.
            if (!(tenths[t] > tenths[t - 1]))
                problems.push_back(
                    fmt::format("levels: tenth {} ({:.1f}) is not harder than tenth {} ({:.1f})", t + 1,
                                tenths[t], t, tenths[t - 1]));
        }
    }

    // Build every level.
    engine::PhysicsWorld& physics = world.GetSystem<engine::PhysicsWorld>();
    const uint32_t wall =
        engine::Layers::Project().GetMask({"Wood", "Stone", "DeadZone", "PowerZone", "Crate"});
    const int woodLayer = engine::Layers::Project().NameToLayer("Wood");
    // Starts at the real time and then advances only by the fixed step below, so the time the
    // levels see does not depend on how long the builds take.
    double clock = engine::Time::realtimeAsDouble();
    for (int n = options.firstLevel; n <= options.lastLevel; ++n) {
        // Made before MakeLevel so that it hears the build, and made anew per level so that its
        // lines belong to this level alone.
        ErrorLines errors;
        maker->MakeLevel(n);
        engine::RaycastHit hit;
        // Cast before the first tick, so it tests the level as built. The ray leaves (0, 4, 0)
        // along +z and its first hit on the masked layers must be wood; stone in front of wood
        // fails. Pickup is not in the mask, so coins and rings do not block it. The collider is
        // read only when something was hit.
        if (!physics.Raycast(T::BallStart, {0, 0, 1}, hit, engine::Physics::Infinity, wall) ||
            hit.collider->gameObject()->layer() != woodLayer)
            problems.push_back(fmt::format("level {}: the start ray meets no wood", n));
        // Runs the pieces' first updates while the error handler is still listening; the default
        // of 2 frames covers a thirtieth of a second.
        for (int f = 0; f < options.framesPerLevel; ++f) {
            clock += 1.0 / 60;
            world.Tick(1.0 / 60, clock);
        }
        for (const std::string& line : errors.lines)
            problems.push_back(fmt::format("level {}: logged \"{}\"", n, line));
        // The next level casts its start ray before any tick, so this level's pieces must be gone
        // by then; that is why the flush follows at once instead of being left to a later frame.
        if (engine::GameObject* root = data->LevelRoot.get()) {
            for (engine::Transform* child : root->transform()->children())
                world.Destroy(child->gameObject());
        }
        world.FlushDestroyed();
    }
    return problems;
}

}  // namespace peckish
