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

// Narrow towers draw their blocks at this fraction of the width.
constexpr float kNarrowWidth = 0.3f;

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
        while (!row)
            row = table->GetData(static_cast<uint32_t>(engine::Random::Range(0, MaxLevelIndex)));
    }

    const std::string path = row->Path.value_or("");
    if (row->Type == 2) {
        MakeLevelByPrefab(path);
    } else if (row->Type == 1) {
        MakeLevelByConfig(path);
    }
    currentLevelInfo.LevelID = static_cast<uint32_t>(LevelIndex);
    currentLevelInfo.LevelBonusGoldNum = static_cast<int32_t>(row->Gold);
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
    if (!config) {
        engine::Log::Error("malformed level record " + error);
        return;
    }
    MakeLevelFromConfig(*config);
}

void LevelMaker::MakeLevelFromConfig(const LevelConfig& config) {
    GameData* data = GameData::Instance();
    if (!data) {
        engine::Log::Error("LevelMaker: there is no GameData to build with");
        return;
    }
    engine::Transform* root = LevelRootTransform(*data);
    if (!root) return;
    const BaseInfo& base = config.baseInfo;

    // Blocks, bottom up.
    float h = static_cast<float>(StartY);
    engine::GameObject* lastBlock = nullptr;
    const size_t count = config.ItemList.size();
    for (size_t i = 0; i < count; ++i) {
        const ItemInfo& item = config.ItemList[i];
        const int k = item.PrefabIndex;
        const float s = item.Size;
        const bool last = i + 1 == count;
        if (k >= 0 && !IsBlockIndex(*data, k)) {
            engine::Log::Error("cant not find item as " + std::to_string(k));
            h += s;
            continue;
        }
        if (k < -1) {
            engine::Log::Error("wrong item index as " + std::to_string(k));
            h += s;
            continue;
        }
        if (k == -1) {
            h += s;
            continue;
        }
        const float native = static_cast<float>(data->BlockHeight[k]);
        if (data->BlockHeight[k] == 0) {
            if (engine::GameObject* deco = Spawn(data->Blocks[k], root)) SetWorldY(deco->transform(), h);
            continue;
        }
        if (base.LevelType == 2) {
            const int copies = k == 0 ? static_cast<int>(s) : 1;
            for (int c = 0; c < copies; ++c) {
                engine::GameObject* block = Spawn(data->Blocks[k], root);
                if (block) {
                    SetWorldY(block->transform(), h);
                    block->transform()->SetLocalScale(k == 0 ? glm::vec3(1.0f)
                                                             : glm::vec3(1.0f, s / native, 1.0f));
                    if (last) lastBlock = block;
                }
                if (k == 0) {
                    h += 1;
                    if (block && item.IsMoveable == 1) StartSliding(block->transform(), item.Delay);
                }
            }
            if (k != 0) h += s;
            continue;
        }
        engine::GameObject* block = Spawn(data->Blocks[k], root);
        if (block) {
            engine::Transform* t = block->transform();
            SetWorldY(t, h);
            const float width = base.LevelShowType == 1 ? kNarrowWidth : 1.0f;
            t->SetLocalScale({width, s / native, 1.0f});
            if (k == 6 && base.LevelShowType == 1) {
                if (engine::Transform* target = t->Find("target")) {
                    glm::vec3 scale = target->localScale();
                    scale.x /= kNarrowWidth;
                    target->SetLocalScale(scale);
                }
            }
            if (k == 0 && item.IsMoveable == 1) StartSliding(t, item.Delay);
            if (base.LevelType == 1 && (k == 0 || k == 11 || k == 12) && i > 0 && item.IsStatic == 0) {
                if (auto* body = block->GetComponent<engine::Rigidbody>()) {
                    body->SetIsKinematic(false);
                    body->SetUseGravity(true);
                }
            }
            if (last) lastBlock = block;
        }
        h += s;
    }
    HeithCache = h;

    // End markers at the top; in a falling level they ride the last block down.
    for (engine::GameObject* marker : {data->EndRingRoot.get(), data->EndPlatRoot.get()}) {
        if (!marker) continue;
        SetWorldY(marker->transform(), HeithCache);
        if (base.LevelType == 1 && lastBlock) marker->transform()->SetParent(lastBlock->transform(), true);
    }
    if (engine::GameObject* plat = data->EndPlatRoot.get()) plat->SetActive(true);
    PlaceChest(*data);

    if (base.ShowLegType == 1) {
        PlaceLegs(*data, HeithCache);
    } else if (base.ShowLegType == 0) {
        for (engine::GameObject* leg : {data->LeftLeg.get(), data->RightLeg.get()}) {
            if (leg) leg->SetActive(false);
        }
    }

    // Coins.
    for (const GoldInfo& gold : config.GoldList) {
        for (int r = 0; r < gold.Row; ++r) {
            const float y = static_cast<float>(gold.Ypos) + CoinInterval * static_cast<float>(r);
            const bool single = gold.Column == 1;
            for (int column = 0; column < (single ? 1 : 2); ++column) {
                engine::GameObject* coin = Spawn(data->GoldPrefab, root);
                if (!coin) continue;
                glm::vec3 p = coin->transform()->position();
                if (!single) p.x = column == 0 ? -1.0f : 1.0f;
                p.y = y;
                coin->transform()->SetPosition(p);
                if (gold.IsMoveable == 1) {
                    if (auto* control = coin->GetComponent<CoinControll>())
                        control->StartMove(static_cast<float>(r) * 0.1f);
                }
            }
        }
    }

    PlaceBranches(*data, base, root);

    // Glass panes.
    if (config.GlassList) {
        if (!IsBlockIndex(*data, GlassIndex)) {
            if (!config.GlassList->empty())
                engine::Log::Error("LevelMaker: GlassIndex " + std::to_string(GlassIndex) +
                                   " names no block template");
        } else {
            for (const GlassInfo& glass : *config.GlassList) {
                const float d = std::max(GlassInterval, static_cast<float>(glass.Interval));
                for (int r = 0; r < glass.Row; ++r) {
                    if (engine::GameObject* pane = Spawn(data->Blocks[GlassIndex], root))
                        SetWorldY(pane->transform(),
                                  static_cast<float>(glass.Ypos) + d * static_cast<float>(r));
                }
            }
        }
    }

    // Score rings.
    if (config.ScoreRingList) {
        for (const ScoreRingInfo& ring : *config.ScoreRingList) {
            const float d = std::max(GlassInterval, static_cast<float>(ring.Interval));
            for (int r = 0; r < ring.Row; ++r) {
                engine::GameObject* go = Spawn(data->ScoreRingPrefab, root);
                if (!go) continue;
                SetWorldY(go->transform(), static_cast<float>(ring.Ypos) + d * static_cast<float>(r));
                if (ring.IsMoveable == 1) {
                    if (auto* control = go->GetComponent<ScoreRingControll>())
                        control->StartMove(static_cast<float>(r) * 0.1f);
                }
            }
        }
    }

    currentLevelInfo.LevelHeight = h;
    currentLevelInfo.LevelType = base.LevelType;
}

void LevelMaker::PlaceBranches(GameData& data, const BaseInfo& base, engine::Transform* root) {
    const int type = base.BranchType;
    if (HeithCache - 20 <= 2) return;
    if (type < 0 || static_cast<size_t>(type) >= data.BranchList.size()) {
        engine::Log::Error("LevelMaker: branch type " + std::to_string(type) + " names no branch template");
        return;
    }
    float b = 2;
    int m = 20;
    while (b < HeithCache - 20) {
        engine::GameObject* branch = Spawn(data.BranchList[type], root);
        if (branch) {
            engine::Transform* t = branch->transform();
            const bool right = m % 20 == 0;
            float x = 0;
            bool placed = true;
            if (base.LevelShowType == 0) {
                x = type == 0 ? 3.5f : 2.5f;
            } else if (base.LevelShowType == 1) {
                x = type == 0 ? 1.75f : 0.75f;
            } else {
                placed = false;  // the branch keeps its template position
            }
            if (placed) t->SetPosition({right ? x : -x, b, 6.0f});
            if (right) t->Rotate({0.0f, 180.0f, 0.0f});
        }
        b = static_cast<float>(m - 8);
        m += 10;
    }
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
    if (!source->root()->transform()->Find("End")) {
        ResourceManager::LogMissing(resource + "/End");
        return;
    }
    engine::GameObject* level = world()->Instantiate(*source, root, false);
    const float e = level->transform()->Find("End")->position().y;

    if (engine::GameObject* ring = data->EndRingRoot.get()) SetWorldY(ring->transform(), e);
    if (engine::GameObject* plat = data->EndPlatRoot.get()) {
        plat->SetActive(true);
        SetWorldY(plat->transform(), e);
    }
    PlaceChest(*data);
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
    m_chest = nullptr;
    if (engine::GameObject* chest = Spawn(data.TreasureChestPrefab, plat->transform())) {
        chest->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        m_chest = chest;
    }
}

std::optional<glm::vec3> LevelMaker::ChestCentre() const {
    engine::GameObject* chest = m_chest.get();
    if (!chest) return std::nullopt;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (engine::MeshRenderer* r : chest->GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Mesh* mesh = r->mesh().get();
        if (!mesh) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                  (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                  (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
            const glm::vec3 w = r->transform()->TransformPoint(local);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    if (lo.x > hi.x) return chest->transform()->position();  // a chest that draws nothing
    return (lo + hi) * 0.5f;
}

void LevelMaker::PlaceLegs(GameData& data, float top) {
    for (engine::GameObject* leg : {data.LeftLeg.get(), data.RightLeg.get()}) {
        if (!leg) continue;
        leg->SetActive(true);
        leg->transform()->SetLocalScale({0.5f, top + 4.0f, 0.5f});
        SetWorldY(leg->transform(), top * 0.5f - 2.0f);
    }
}

bool LevelMaker::IsBlockIndex(const GameData& data, int k) {
    return k >= 0 && static_cast<size_t>(k) < std::min(data.Blocks.size(), data.BlockHeight.size());
}

int LevelMaker::GetLevelHeight() const {
    return static_cast<int>(HeithCache);
}

// ---- Endless mode --------------------------------------------------------------------------------

int LevelMaker::GetDifficultLevel(float height) const {
    if (height < 500) return 0;
    if (height < 1500) return 1;
    if (height < 10000) return 2;
    if (height < 15000) return 3;
    return 4;
}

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
    if (HeithCache - player->GetBallPosition().y < static_cast<float>(InfinitBuildDis))
        InfinitBuildLevel(GetDifficultLevel(HeithCache));
}

void LevelMaker::InfinitBuildLevel(int difficultLevel) {
    if (InfinitPrefabs.empty()) {
        engine::Log::Error("LevelMaker: endless mode has no chunk tiers");
        return;
    }
    const int tier = std::clamp(difficultLevel, 0, static_cast<int>(InfinitPrefabs.size()) - 1);
    if (InfinitBuildNum <= 0) return;
    const std::vector<TemplateRef>& chunks = InfinitPrefabs[tier].Prefab;
    if (chunks.empty()) {
        engine::Log::Error("LevelMaker: endless tier " + std::to_string(tier) + " has no chunk templates");
        return;
    }
    for (int i = 0; i < InfinitBuildNum; ++i) {
        const TemplateRef& pick = chunks[engine::Random::Range(0, static_cast<int>(chunks.size()))];
        if (engine::GameObject* chunk = Spawn(pick, nullptr)) SetWorldY(chunk->transform(), HeithCache);
        HeithCache += static_cast<float>(InfinitPrefabHeight);
    }
}

}  // namespace peckish
