/*
 * Builds the playing field by three routes: from a level record, from a whole-level template, or
 * chunk by chunk for endless mode. MakeLevel flushes the objects already marked for destruction,
 * finds the index row and hands its path to one of the first two routes; it does not mark the old
 * level's objects itself, so the caller must do that first. The record route computes a
 * TowerLayout once and then only spawns and places what it lists. HeithCache links the steps: a
 * record build leaves the tower's top in it, and endless mode keeps there the height at which the
 * next chunk goes.
 */
#include "game/level/LevelMaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Tweens.h"
#include "engine/io/Log.h"
#include "engine/io/MemoryStats.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Template.h"
#include "game/config/ConfigManager.h"
#include "game/level/CoinControll.h"
#include "game/level/LevelHooks.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/ScoreRingControll.h"
#include "game/services/ResourceManager.h"

namespace peckish {

ENGINE_COMPONENT(LevelMaker);

namespace {

// Changes one axis only, so the x and z that the template or the scene gave the object are kept.
void SetWorldY(engine::Transform* t, float y) {
    glm::vec3 p = t->position();
    p.y = y;
    t->SetPosition(p);
}

void SetWorldX(engine::Transform* t, float x) {
    glm::vec3 p = t->position();
    p.x = x;
    t->SetPosition(p);
}

// A block of index 0 slides from x = -4 to +4 and back, for as long as it lives.
void StartSliding(engine::Transform* block, float delay) {
    // The jump to -4 is made at once, outside the tween, so a block with a delay waits at the end
    // of its path and not at its template's x.
    SetWorldX(block, -4);
    engine::Tweens::MoveX(block, 4, 2)
        ->SetEase(engine::Ease::InOutQuad)
        ->SetLoops(-1, engine::LoopType::Yoyo)
        ->SetDelay(delay);
}

}  // namespace

// ---- Start-up ------------------------------------------------------------------------------------

void LevelMaker::Awake() {
    MonoSingleton<LevelMaker>::Awake();
    if (engine::World* w = world()) PhysicsTuning::Apply(*w);
}

void LevelMaker::OnEnable() {
    // Enabling can happen more than once; the flag keeps the check to the first time. A bad list
    // is only logged, and builds go on with the indices that BlockHeights lets through.
    if (m_checked) return;
    m_checked = true;
    GameData* data = GameData::Instance();
    if (!data || data->Blocks.empty() || data->BlockHeight.empty() ||
        data->Blocks.size() != data->BlockHeight.size())
        engine::Log::Error("fatal error . wrong block and height config");
}

// ---- Levels by number ----------------------------------------------------------------------------

void LevelMaker::MakeLevel(int LevelIndex) {
    GameData* data = GameData::Instance();
    if (data) {
        // In a falling level the markers are children of a tower block. They must be detached
        // before the flush below, or they would be destroyed along with that block.
        for (engine::GameObject* marker : {data->EndPlatRoot.get(), data->EndRingRoot.get()}) {
            if (marker) marker->transform()->SetParent(nullptr, true);
        }
    }
    // The level this one replaces goes now, not at the end of the frame, so the two are never in
    // memory together and the new one is made in the room the old one leaves.
    if (engine::World* w = world()) w->FlushDestroyed();

    const Assets::Config::LevelIndexDataConfig* table = ConfigManager::Instance().LevelIndexData.get();
    if (!table) {
        engine::Log::Error("LevelMaker.MakeLevel: the level index is not loaded");
        return;
    }
    const Assets::Config::LevelIndexData* row = nullptr;
    // A negative number passes this test too: the cast makes 4294967295 of -1, and when the table
    // has no such key the random draw below takes over. Number 200 is looked up here but is
    // outside the range of the draw.
    if (LevelIndex <= MaxLevelIndex) row = table->GetData(static_cast<uint32_t>(LevelIndex));
    if (!row) {
        // The random draw needs a key it can land on; without one it would never end.
        bool anyKey = false;
        for (const auto& [key, record] : table->Datas())
            anyKey = anyKey || key < static_cast<uint32_t>(MaxLevelIndex);
        if (!anyKey) {
            engine::Log::Error(
                "LevelMaker.MakeLevel: the level index has no level from 0 to 199 to draw for level " +
                std::to_string(LevelIndex));
            return;
        }
        // Draws until a number hits an existing key, so gaps in the table cost extra draws. The
        // check above guarantees that at least one key can be hit.
        while (!row)
            row = table->GetData(static_cast<uint32_t>(engine::Random::Range(0, MaxLevelIndex)));
    }

    const std::string path = row->Path.value_or("");
    if (row->Type == Assets::Config::LevelIndexData::TemplateLevel) {
        MakeLevelByPrefab(path);
    } else if (row->Type == Assets::Config::LevelIndexData::RecordLevel) {
        MakeLevelByConfig(path);
    }
    // After a random draw LevelID still holds the number asked for, say 250, while the gold comes
    // from the drawn row.
    currentLevelInfo.LevelID = static_cast<uint32_t>(LevelIndex);
    currentLevelInfo.LevelBonusGoldNum = static_cast<int32_t>(row->Gold);
    // Several builds before the routine wakes share one routine, so the memory is returned once
    // for all of them.
    if (!m_returnPending) {
        m_returnPending = true;
        StartCoroutine(ReturnFreedMemory());
    }
}

engine::Routine LevelMaker::ReturnFreedMemory() {
    // The allocator would keep resident the pages the replaced level freed, and those the build's
    // passing work (a parsed record, a template read for one clone) freed at the build's frame end.
    co_await engine::WaitForNextFrame{};
    m_returnPending = false;
    engine::ReturnFreeMemory();
}

// ---- Levels from records -------------------------------------------------------------------------

void LevelMaker::MakeLevelByConfig(const std::string& path) {
    std::string resource = std::string(ConfigPath) + path;
    std::shared_ptr<engine::BytesAsset> bytes = engine::Resources::Load<engine::BytesAsset>(resource);
    if (!bytes) {
        engine::Log::Error("No level Find ," + resource);
        // The name is replaced along with the bytes, so the parse, the unload and a parse error
        // below all refer to the record that was really loaded.
        resource = std::string(ConfigPath) + "1";
        bytes = engine::Resources::Load<engine::BytesAsset>(resource);
        if (!bytes) {
            ResourceManager::LogMissing(resource);
            return;
        }
    }
    std::string error;
    std::optional<LevelConfig> config = LevelConfig::Parse(bytes->text(), resource, &error);
    // A record serves one build: the cache lets it go rather than keep every level played.
    engine::Resources::Unload(resource, engine::AssetKind::Bytes);
    // Record "1" stands in only for a missing record. A malformed one ends the build here, before
    // anything is spawned.
    if (!config) {
        engine::Log::Error("malformed level record " + error);
        return;
    }
    MakeLevelFromConfig(*config);
}

// Positions all come from the layout, so a template that fails to load leaves out its own object
// and shifts nothing else. The steps after the blocks need HeithCache and the carrier block, which
// the block loop settles.
void LevelMaker::MakeLevelFromConfig(const LevelConfig& config) {
    GameData* data = GameData::Instance();
    if (!data) {
        engine::Log::Error("LevelMaker: there is no GameData to build with");
        return;
    }
    engine::Transform* root = LevelRootTransform(*data);
    if (!root) return;
    // The layout gets the trimmed height list, so an index it accepts as a block also exists in
    // data->Blocks, which SpawnBlock indexes without a check of its own.
    const TowerLayout layout = TowerLayout::Of(config, BlockHeights(*data), Settings());

    // Blocks, bottom up.
    engine::GameObject* carrier = nullptr;
    for (const TowerEntry& entry : layout.entries) {
        if (entry.kind == TowerEntry::Kind::UnknownIndex)
            engine::Log::Error("cant not find item as " + std::to_string(entry.index));
        if (entry.kind == TowerEntry::Kind::BadIndex)
            engine::Log::Error("wrong item index as " + std::to_string(entry.index));
        // An entry covers a run of blocks: firstBlock 5 with blockCount 3 spawns blocks 5, 6 and
        // 7, and a count of 0 spawns none.
        for (size_t b = entry.firstBlock; b < entry.firstBlock + entry.blockCount; ++b) {
            engine::GameObject* block = SpawnBlock(*data, layout.blocks[b], root);
            // The carrier stays null when the layout names none or its block did not spawn; the
            // markers then stand by themselves.
            if (block && layout.endCarrier == b) carrier = block;
        }
    }
    HeithCache = layout.top;

    // End markers at the top; in a falling level they ride the last block down.
    for (engine::GameObject* marker : {data->EndRingRoot.get(), data->EndPlatRoot.get()}) {
        if (!marker) continue;
        // The height is set first and the parent second, keeping the world placement, so the
        // marker starts at the tower's top whatever the position and scale of the block that
        // carries it.
        SetWorldY(marker->transform(), HeithCache);
        if (carrier) marker->transform()->SetParent(carrier->transform(), true);
    }
    if (engine::GameObject* plat = data->EndPlatRoot.get()) plat->SetActive(true);
    PlaceChest(*data);

    // With any value other than Show or Hide the legs stay as they were before this build.
    if (layout.legs == TowerLayout::Legs::Show) {
        PlaceLegs(*data, HeithCache);
    } else if (layout.legs == TowerLayout::Legs::Hide) {
        for (engine::GameObject* leg : {data->LeftLeg.get(), data->RightLeg.get()}) {
            if (leg) leg->SetActive(false);
        }
    }

    for (const TowerCoin& coin : layout.coins) {
        engine::GameObject* go = Spawn(data->GoldPrefab, root);
        if (!go) continue;
        glm::vec3 p = go->transform()->position();
        // The tests ask whether a value is present, not whether it is zero: an x of 0 is applied,
        // and a slide delay of 0 still starts the movement. Without an x the coin keeps its
        // template's.
        if (coin.x) p.x = *coin.x;
        p.y = coin.y;
        go->transform()->SetPosition(p);
        if (coin.slideDelay) {
            if (auto* control = go->GetComponent<CoinControll>()) control->StartMove(*coin.slideDelay);
        }
    }

    PlaceBranches(*data, layout, root);

    if (layout.glassWithoutTemplate)
        engine::Log::Error("LevelMaker: GlassIndex " + std::to_string(GlassIndex) +
                           " names no block template");
    // GlassIndex also reached the layout through Settings(), so the panes were laid out for the
    // same template that is cloned here.
    for (const TowerPane& pane : layout.panes) {
        if (engine::GameObject* go = Spawn(data->Blocks[GlassIndex], root))
            SetWorldY(go->transform(), pane.y);
    }

    for (const TowerRing& ring : layout.rings) {
        engine::GameObject* go = Spawn(data->ScoreRingPrefab, root);
        if (!go) continue;
        SetWorldY(go->transform(), ring.y);
        if (ring.slideDelay) {
            if (auto* control = go->GetComponent<ScoreRingControll>()) control->StartMove(*ring.slideDelay);
        }
    }

    // Written last, so a build that returned early keeps the former height and type. The level's
    // number and gold are not set here but in MakeLevel.
    currentLevelInfo.LevelHeight = layout.top;
    currentLevelInfo.LevelType = config.baseInfo.LevelType;
}

engine::GameObject* LevelMaker::SpawnBlock(GameData& data, const TowerBlock& block, engine::Transform* root) {
    engine::GameObject* go = Spawn(data.Blocks[block.index], root);
    if (!go) return nullptr;
    engine::Transform* t = go->transform();
    SetWorldY(t, block.y);
    if (block.scale) t->SetLocalScale(*block.scale);
    // The target inherits the block's scale, so dividing by NarrowWidth cancels a narrowing by
    // that factor. If the factor were 0.5, a target with x scale 1 would get 2, and 2 * 0.5 gives
    // a width of 1 again.
    if (block.keepTargetWidth) {
        if (engine::Transform* target = t->Find("target")) {
            glm::vec3 scale = target->localScale();
            scale.x /= TowerLayout::NarrowWidth;
            target->SetLocalScale(scale);
        }
    }
    if (block.slides) StartSliding(t, block.delay);
    // Making the body non-kinematic hands the block to the physics, and gravity then pulls it
    // down. A template without a Rigidbody on its root gives a block that stays put.
    if (block.falls) {
        if (auto* body = go->GetComponent<engine::Rigidbody>()) {
            body->SetIsKinematic(false);
            body->SetUseGravity(true);
        }
    }
    return go;
}

void LevelMaker::PlaceBranches(GameData& data, const TowerLayout& layout, engine::Transform* root) {
    // This test comes before the one on the type, so a level without branches may carry any branch
    // type without an error being logged.
    if (layout.branches.empty()) return;
    const int type = layout.branchType;
    if (type < 0 || static_cast<size_t>(type) >= data.BranchList.size()) {
        engine::Log::Error("LevelMaker: branch type " + std::to_string(type) + " names no branch template");
        return;
    }
    for (const TowerBranch& branch : layout.branches) {
        engine::GameObject* go = Spawn(data.BranchList[type], root);
        if (!go) continue;
        // A branch without a position stays where its template puts it. The half turn about the
        // vertical axis is added to the rotation the template has.
        if (branch.position) go->transform()->SetPosition(*branch.position);
        if (branch.turned) go->transform()->Rotate({0.0f, 180.0f, 0.0f});
    }
}

TowerSettings LevelMaker::Settings() const {
    // The values are matched to the fields of TowerSettings by position, so a change of order
    // there must be followed here. The cast is needed because braces do not allow an int variable
    // to narrow to float.
    return {static_cast<float>(StartY), GlassIndex, GlassInterval, CoinInterval};
}

// ---- Levels from whole-level templates -----------------------------------------------------------

void LevelMaker::MakeLevelByPrefab(const std::string& path) {
    GameData* data = GameData::Instance();
    if (!data) {
        engine::Log::Error("LevelMaker: there is no GameData to build with");
        return;
    }
    engine::Transform* root = LevelRootTransform(*data);
    if (!root) return;
    const std::string resource = std::string(PrefabPath) + path;
    std::shared_ptr<engine::Template> source = engine::Resources::Load<engine::Template>(resource);
    // Like a record, a whole-level template serves one build; the clone does not need its source.
    engine::Resources::Unload(resource, engine::AssetKind::Template);
    if (!source || !source->root()) {
        ResourceManager::LogMissing(resource);
        return;
    }
    // Checked on the source before cloning, so a template without "End" leaves no half-made level
    // behind and the lookup on the clone below can count on finding it.
    if (!source->root()->transform()->Find("End")) {
        ResourceManager::LogMissing(resource + "/End");
        return;
    }
    engine::GameObject* level = world()->Instantiate(*source, root, false);
    // Read from the clone in world space, because the level root's own placement shifts it from
    // the height stored in the template.
    const float e = level->transform()->Find("End")->position().y;

    if (engine::GameObject* ring = data->EndRingRoot.get()) SetWorldY(ring->transform(), e);
    if (engine::GameObject* plat = data->EndPlatRoot.get()) {
        plat->SetActive(true);
        SetWorldY(plat->transform(), e);
    }
    PlaceChest(*data);
    // A whole-level template has no layout to decide about the legs, so they are shown each time.
    PlaceLegs(*data, e);
}

// ---- Shared steps --------------------------------------------------------------------------------

engine::GameObject* LevelMaker::Spawn(const TemplateRef& source, engine::Transform* parent) {
    engine::Template* t = source.get();
    if (!t || !t->root()) {
        ResourceManager::LogMissing(source.path());
        return nullptr;
    }
    return world()->Instantiate(*t, parent, false);
}

engine::Transform* LevelMaker::LevelRootTransform(const GameData& data) const {
    engine::GameObject* root = data.LevelRoot.get();
    if (!root) {
        engine::Log::Error("LevelMaker: GameData.LevelRoot is not set");
        return nullptr;
    }
    return root->transform();
}

void LevelMaker::PlaceChest(GameData& data) {
    engine::GameObject* plat = data.EndPlatRoot.get();
    if (!plat) return;
    // One chest per level: the last level's chest goes (the level root's clearing never reaches it).
    if (engine::GameObject* old = m_chest.get()) world()->Destroy(old);
    // Cleared before the spawn, so if the new chest fails to load, chest() gives null and not the
    // one about to be destroyed.
    m_chest = nullptr;
    if (engine::GameObject* chest = Spawn(data.TreasureChestPrefab, plat->transform())) {
        chest->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        m_chest = chest;
    }
}

std::optional<glm::vec3> LevelMaker::ChestCentre() const {
    engine::GameObject* chest = m_chest.get();
    if (!chest) return std::nullopt;
    // The box starts inside out, so the first corner sets both ends. The lower start for hi is
    // -max(), since min() of a float is the smallest positive normal value.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (engine::MeshRenderer* r : chest->GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Mesh* mesh = r->mesh().get();
        if (!mesh) continue;
        // Each bit of the counter picks min or max on one axis: corner 5 (binary 101) is max x,
        // min y, max z. All eight are needed, because under a rotation any of them can become the
        // outermost in the world.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                  (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                  (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
            const glm::vec3 w = r->transform()->TransformPoint(local);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    // With no mesh found the box is still inside out, and its middle would mean nothing.
    if (lo.x > hi.x) return chest->transform()->position();  // a chest that draws nothing
    return (lo + hi) * 0.5f;
}

// Stretches the legs with the tower. For a mesh one unit high with its origin in the middle, a top
// of 40 gives a height of 44 centred at 18, so the leg runs from -4 up to 40.
void LevelMaker::PlaceLegs(GameData& data, float top) {
    for (engine::GameObject* leg : {data.LeftLeg.get(), data.RightLeg.get()}) {
        if (!leg) continue;
        leg->SetActive(true);
        leg->transform()->SetLocalScale({0.5f, top + 4.0f, 0.5f});
        SetWorldY(leg->transform(), top * 0.5f - 2.0f);
    }
}

std::vector<int> LevelMaker::BlockHeights(const GameData& data) {
    // Indices need both a template and a height: 12 templates with 10 heights give 10 usable
    // indices. The braces in the return pick the vector's iterator-range constructor, as iterators
    // cannot be list elements of type int.
    const size_t count = std::min(data.Blocks.size(), data.BlockHeight.size());
    return {data.BlockHeight.begin(), data.BlockHeight.begin() + static_cast<std::ptrdiff_t>(count)};
}

int LevelMaker::GetLevelHeight() const {
    return static_cast<int>(HeithCache);
}

// ---- Endless mode --------------------------------------------------------------------------------

int LevelMaker::GetDifficultLevel(float height) const {
    // Each bound belongs to the tier above it: 499 gives 0 and 500 gives 1. The result can exceed
    // the number of tiers set up; InfinitBuildLevel clamps it.
    if (height < 500) return 0;
    if (height < 1500) return 1;
    if (height < 10000) return 2;
    if (height < 15000) return 3;
    return 4;
}

// Starts the endless tower over from StartY. It has no top, so the end markers are parked away
// from it.
void LevelMaker::MakeInfinitLevel() {
    HeithCache = static_cast<float>(StartY);
    if (GameData* data = GameData::Instance()) {
        for (engine::GameObject* marker : {data->EndRingRoot.get(), data->EndPlatRoot.get()}) {
            if (marker) marker->transform()->SetPosition({-100.0f, -100.0f, -100.0f});
        }
    }
    InfinitBuildLevel(GetDifficultLevel(HeithCache));
}

void LevelMaker::UpdateLevel() {
    LevelPlayer* player = LevelHooks::Player();
    if (!player) return;
    // Adds at most one step per call. With the default numbers the first step reaches 300; a ball
    // at 200 leaves a gap of exactly 100 and adds nothing, while at 201 the gap is 99 and the
    // tower grows to 600.
    if (HeithCache - player->GetBallPosition().y < static_cast<float>(InfinitBuildDis))
        InfinitBuildLevel(GetDifficultLevel(HeithCache));
}

void LevelMaker::InfinitBuildLevel(int difficultLevel) {
    if (InfinitPrefabs.empty()) {
        engine::Log::Error("LevelMaker: endless mode has no chunk tiers");
        return;
    }
    // Heights beyond the last tier reuse it: with three tiers, difficulty 4 becomes tier 2.
    const int tier = std::clamp(difficultLevel, 0, static_cast<int>(InfinitPrefabs.size()) - 1);
    if (InfinitBuildNum <= 0) return;
    const std::vector<TemplateRef>& chunks = InfinitPrefabs[tier].Prefab;
    if (chunks.empty()) {
        engine::Log::Error("LevelMaker: endless tier " + std::to_string(tier) + " has no chunk templates");
        return;
    }
    // The tier is fixed for the whole step: one that starts at 300 with the default numbers places
    // its chunks at 300, 400 and 500, all from tier 0.
    for (int i = 0; i < InfinitBuildNum; ++i) {
        const TemplateRef& pick = chunks[engine::Random::Range(0, static_cast<int>(chunks.size()))];
        if (engine::GameObject* chunk = Spawn(pick, nullptr)) SetWorldY(chunk->transform(), HeithCache);
        // Rises even when a chunk did not spawn. That leaves a gap in the tower, but the other
        // chunks keep their spacing and the look-ahead in UpdateLevel still moves on.
        HeithCache += static_cast<float>(InfinitPrefabHeight);
    }
}

}  // namespace peckish
