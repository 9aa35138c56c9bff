#pragma once
// Builds the playing field of a level: the tower of blocks from StartY up, coins, score rings, glass
// panes, side branches, the legs, the end ring and end platform at the top, and a treasure chest on
// the platform. A level comes from a level description record (LevelConfig) or a whole-level
// template, as the level index says; endless mode stacks chunk templates of rising difficulty.
// Everything a level makes, but the chest, is a child of GameData.LevelRoot; the end markers and
// the legs are scene objects that a build only moves, scales, shows and hides.
//
// When it starts it applies the physics tuning to its world (PhysicsTuning::Apply). A level's record
// or whole-level template is not kept loaded once the level is built, and a frame after a build, when
// the last level's objects are gone, the memory they held goes back to the system.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/core/GameData.h"
#include "game/core/LevelInfo.h"
#include "game/core/MonoSingleton.h"
#include "game/level/LevelConfig.h"
#include "game/level/TowerLayout.h"

namespace peckish {

// One endless difficulty tier: the chunk templates it picks from.
struct InfinitInfo {
    std::vector<TemplateRef> Prefab;

    template <class V>
    void Fields(V& v) {
        v("Prefab", Prefab);
    }
};

class LevelMaker : public MonoSingleton<LevelMaker> {
public:
    static constexpr const char* ConfigPath = "NewLevels/Config/";
    static constexpr const char* PrefabPath = "NewLevels/Prefab/";
    // Levels up to this number are looked up directly; above it a random level is drawn.
    static constexpr int MaxLevelIndex = 200;

    int32_t GlassIndex = TowerSettings{}.glassIndex;      // index in GameData.Blocks of the glass pane
    float GlassInterval = TowerSettings{}.glassInterval;  // least vertical spacing of glass and rings
    float CoinInterval = TowerSettings{}.coinInterval;    // vertical spacing of coins
    int32_t StartY = 0;    // height of the bottom of the first block; endless mode's start
    float HeithCache = 4;  // the top of the last tower, or where the next endless chunk goes
    std::vector<InfinitInfo> InfinitPrefabs;
    int32_t InfinitPrefabHeight = 100;  // height of one endless chunk
    int32_t InfinitBuildNum = 3;        // chunks per endless build step
    int32_t InfinitBuildDis = 100;      // look-ahead that triggers the next step
    LevelInfo currentLevelInfo;

    template <class V>
    void Fields(V& v) {
        v("GlassIndex", GlassIndex);
        v("GlassInterval", GlassInterval);
        v("CoinInterval", CoinInterval);
        v("StartY", StartY);
        v("HeithCache", HeithCache);
        v("InfinitPrefabs", InfinitPrefabs);
        v("InfinitPrefabHeight", InfinitPrefabHeight);
        v("InfinitBuildNum", InfinitBuildNum);
        v("InfinitBuildDis", InfinitBuildDis);
    }

    void Awake() override;
    void OnEnable() override;

    // Builds level `LevelIndex` from its level index row (a random row for an unknown number).
    void MakeLevel(int LevelIndex);
    // Builds from the record at ConfigPath + path; record "1" stands in for a missing one.
    void MakeLevelByConfig(const std::string& path);
    // Builds from the whole-level template at PrefabPath + path.
    void MakeLevelByPrefab(const std::string& path);
    // The build of a record at hand (what MakeLevelByConfig does once it has loaded the record): it
    // makes the record's TowerLayout.
    void MakeLevelFromConfig(const LevelConfig& config);
    // The fields a record's layout depends on.
    TowerSettings Settings() const;
    // GameData.BlockHeight as far as there are block templates too: the indices that name a block.
    static std::vector<int> BlockHeights(const GameData& data);

    // HeithCache truncated toward zero.
    int GetLevelHeight() const;
    LevelInfo GetCurrentLevelInfo() const { return currentLevelInfo; }

    // Endless mode.
    int GetDifficultLevel(float height) const;
    void InfinitBuildLevel(int difficultLevel);
    void MakeInfinitLevel();
    void UpdateLevel();

    // The chest standing on the end platform, if a build made one.
    engine::GameObject* chest() const { return m_chest.get(); }
    // The middle of what the chest draws (its meshes' bounds, in the world), if there is a chest.
    std::optional<glm::vec3> ChestCentre() const;

private:
    // A clone of the template under `parent` with the template's own placement; null (logged) when
    // the template does not load.
    engine::GameObject* Spawn(const TemplateRef& source, engine::Transform* parent);
    engine::Transform* LevelRootTransform(const GameData& data) const;
    void PlaceChest(GameData& data);
    void PlaceLegs(GameData& data, float top);
    engine::GameObject* SpawnBlock(GameData& data, const TowerBlock& block, engine::Transform* root);
    void PlaceBranches(GameData& data, const TowerLayout& layout, engine::Transform* root);
    // Waits a frame, for the build's passing allocations to be gone, then returns the freed memory.
    engine::Routine ReturnFreedMemory();

    engine::Ref<engine::GameObject> m_chest;
    bool m_checked = false;        // the start-up check of the block lists has run
    bool m_returnPending = false;  // a ReturnFreedMemory routine is waiting for its frame
};

}  // namespace peckish
