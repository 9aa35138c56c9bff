#pragma once
// The game's tuning record: launch and scoring numbers with their defaults, and the templates and
// fixed scene objects the level constructor, the player and the camera work with. Values come from
// the scene; the defaults below apply wherever the scene leaves one unset. Nothing writes a field
// after construction.

#include <string>
#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "game/core/MonoSingleton.h"

namespace peckish {

using TemplateRef = engine::AssetRef<engine::Template>;
using ObjectRef = engine::Ref<engine::GameObject>;

class GameData : public MonoSingleton<GameData> {
public:
    float MaxForce = 100;        // cap of a drag's launch force; lean divisor; power-launch base
    float MinForce = 10;         // a release launches only above this force
    float ForceMulti = 1;        // launch force per pixel of downward drag
    float BallRotateMulti = 30;  // skin spin after launch: degrees/s per unit of force
    float ShapeChangeYMulti = 0.02f;
    float ShapeChangeZMulti = 0.02f;
    float ShapeChangeRotMulti = 1;
    float ChangeFovForce = 5;  // charging force above which the view widens and the bird shakes
    float ChangeFovMulti = 1;  // degrees of field of view per unit of force above ChangeFovForce
    float XShakeMulti = 0.2f;  // shake amplitude in degrees at full force
    float ZShakeMulti = 0.2f;
    float ShakeRotMulti = 3;
    float PowerForceMulti = 1.5f;   // a power launch adds MaxForce x this
    float MaxInterialForce = 2000;  // cap of the recoil stored when the beak sticks into wood
    std::vector<TemplateRef> BallSkins;
    ObjectRef LevelRoot;
    ObjectRef CameraRoot;
    TemplateRef GoldPrefab;
    TemplateRef ScoreRingPrefab;
    std::vector<TemplateRef> Blocks;
    std::vector<int> BlockHeight;  // native height of each block template
    ObjectRef EndRingRoot;
    ObjectRef EndPlatRoot;
    ObjectRef HitOnPSRoot;
    ObjectRef HitFailPSRoot;
    TemplateRef TreasureChestPrefab;
    ObjectRef LeftLeg;
    ObjectRef RightLeg;
    std::vector<TemplateRef> BranchList;
    int GreatScore = 90;
    int PerfectScore = 180;
    float GreatSpeed = 10;   // a wood hit below this vertical speed is Great
    float PerfectSpeed = 2;  // ... and below this Perfect
    std::vector<std::string> SkinPath;
    std::vector<TemplateRef> BGPrefabs;
    ObjectRef BGRoot;
    int MAX_CONTINOUS_NUM = 8;     // cap of the coin-pickup streak
    float ResetContinousTime = 3;  // seconds of the fail screen's continue countdown

    template <class V>
    void Fields(V& v) {
        v("MaxForce", MaxForce);
        v("MinForce", MinForce);
        v("ForceMulti", ForceMulti);
        v("BallRotateMulti", BallRotateMulti);
        v("ShapeChangeYMulti", ShapeChangeYMulti);
        v("ShapeChangeZMulti", ShapeChangeZMulti);
        v("ShapeChangeRotMulti", ShapeChangeRotMulti);
        v("ChangeFovForce", ChangeFovForce);
        v("ChangeFovMulti", ChangeFovMulti);
        v("XShakeMulti", XShakeMulti);
        v("ZShakeMulti", ZShakeMulti);
        v("ShakeRotMulti", ShakeRotMulti);
        v("PowerForceMulti", PowerForceMulti);
        v("MaxInterialForce", MaxInterialForce);
        v("BallSkins", BallSkins);
        v("LevelRoot", LevelRoot);
        v("CameraRoot", CameraRoot);
        v("GoldPrefab", GoldPrefab);
        v("ScoreRingPrefab", ScoreRingPrefab);
        v("Blocks", Blocks);
        v("BlockHeight", BlockHeight);
        v("EndRingRoot", EndRingRoot);
        v("EndPlatRoot", EndPlatRoot);
        v("HitOnPSRoot", HitOnPSRoot);
        v("HitFailPSRoot", HitFailPSRoot);
        v("TreasureChestPrefab", TreasureChestPrefab);
        v("LeftLeg", LeftLeg);
        v("RightLeg", RightLeg);
        v("BranchList", BranchList);
        v("GreatScore", GreatScore);
        v("PerfectScore", PerfectScore);
        v("GreatSpeed", GreatSpeed);
        v("PerfectSpeed", PerfectSpeed);
        v("SkinPath", SkinPath);
        v("BGPrefabs", BGPrefabs);
        v("BGRoot", BGRoot);
        v("MAX_CONTINOUS_NUM", MAX_CONTINOUS_NUM);
        v("ResetContinousTime", ResetContinousTime);
    }
};

}  // namespace peckish
