#pragma once
// The player: a round bird that hangs by its beak in the wall of blocks. A press and a downward drag
// charge a launch, a release throws the bird straight up, a tap in flight pecks the wall: wood holds
// and scores, stone sends it falling, crates break, dead zones kill. The finish at the end point with
// the chest payout and the death rules live here too, as does the preparation of each level.
//
// The player template (Prefabs/Player/PlayerBase, and the skins under "balls/") is laid out as:
//   <root>              this component and the Animator; the "controller object", at the hole
//     SkinRoot          the body, 2 units in front of the wall: Rigidbody (gravity off) and
//                       PlayerContactRelay, which hands the body's contacts to this component
//       Sphere          the SphereCollider, layer "Default" (the floor looks for this name)
//       Model           the skin's look (origin at the body centre, +z towards the wall)
//       PowerPS, PowerNoMovePS, NormalTrail, Flash   effects that fly with the body
//     BeakTail          the pivot the beak turns about, at the hole; its +y points away from the wall
//       BeakShakeNode   cleared at a launch
//         BeakTrans     the beak, 2 units along the pivot's +y: at the body centre at rest
//           SkinRootTrans   the pose the body copies while charging
//           BeakModel       the beak's look (origin at the body centre, tip at +2 along +z)
//
// While the beak is stuck the controller object is a child of the block hit and the body a child of
// the controller object; a launch detaches both and physics flies the body.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"
#include "engine/scene/Routine.h"
#include "game/core/BallState.h"
#include "game/core/GameData.h"
#include "game/core/MonoSingleton.h"
#include "game/level/LevelPlayer.h"

namespace engine {
class Animator;
class Camera;
class Collider;
class ParticleSystem;
class Rigidbody;
class Text;
class TrailRenderer;
class Transform;
struct Collision;
}  // namespace engine

namespace peckish {

class CameraControll;

class PlayerControll : public MonoSingleton<PlayerControll>, public LevelPlayer {
public:
    // --- Engine hooks ---
    // Registers this player with the level and as the instance; the newest player wins.
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // --- Level preparation ---
    void InitPlayer();
    void PrepareLevel(int levelIndex);
    void ClearScene();
    void LoadSkin(int skinIndex);

    // --- Input and launch ---
    bool IsTouchedGUIObjects() const;
    float CalculateForce() const;
    void ShapeByRot(float XRotAngle, float ZRotAngle);
    void ReduceYRot() override;
    void OnHoldLost() override;
    void StartUpdate();
    void AddForceUpdate();
    void RunUpdate();
    // One step of the recoil swing that rocks the bird after a wood hit; returns the recoil value.
    float RecoilStep();

    // --- Contacts and scoring ---
    bool TryFindTouchPoint(engine::RaycastHit& hit);
    void CreateHole(const engine::RaycastHit& hit);
    void HitOnWood(const engine::RaycastHit& hit);
    void HitOnStone(const engine::RaycastHit& hit);
    void HitOnDeadZone(const engine::RaycastHit& hit);
    void HitOnCrate(const engine::RaycastHit& hit);
    void OnCollideToCheckPointPlat(float pos) override;
    // The body's contacts, handed over by the relay on the body (PlayerContactRelay).
    void OnBodyTriggerEnter(engine::Collider* other);
    void OnBodyCollisionEnter(const engine::Collision& collision);

    // --- Finish and death ---
    void EndGameShow() override;
    void OnBallLandFinal();
    void WaitGotoChest();
    void BonusUpdate();
    engine::Routine CoinShow();
    void ShowCoin();
    engine::Routine AutoGetBonus();
    engine::Routine GotoNextLevel();
    void OnGameFail() override;
    void ResetCurrentScore() { currentScore = 0; }

    // --- LevelPlayer ---
    BallState GetBallState() const override { return ballstate; }
    glm::vec3 GetBallPosition() const override;
    glm::vec3 GetPlayerPosition() const override;
    engine::Rigidbody* GetBallBody() const override;

    int GetCurrentScore() const { return currentScore; }
    int GetShowScore() const { return showScore; }
    // Whether the running flight is a power launch (the body's collider is a trigger meanwhile).
    bool IsPowerFlight() const { return powerFlight; }
    // The camera controller on GameData.CameraRoot, or null.
    CameraControll* GameCameraControll() const;

    // Builds level N when a level is prepared: LevelMaker::MakeLevel unless set (a demo or a test
    // that builds a level of its own).
    std::function<void(int levelIndex)> levelBuilder;

    // ---- Serialised (set in the player template) ----
    int BaseAnimLayer = 0;    // animator layer of the beak states ("default", "extended")
    int MoveAnimLayer = 1;    // animator layer of the movement states ("still", ...)
    int ShaderAnimLayer = 2;  // animator layer of the flash states ("default", "greatFlash")
    float MinY = -5;          // lowest world height of the beak while charging
    engine::Ref<engine::Text> forceText;
    TemplateRef HolePrefab;  // hole decal placed at every wood hit
    ObjectRef BarGO;
    ObjectRef JointGO;
    engine::Ref<engine::Rigidbody> ballRigidBody;
    ObjectRef SkinRoot;
    engine::Ref<engine::Transform> BeakTrans;
    engine::Ref<engine::Transform> BeakTail;
    engine::Ref<engine::Transform> SkinRootTrans;
    engine::Ref<engine::Transform> BeakShakeNode;
    engine::Ref<engine::ParticleSystem> PowerPS;
    engine::Ref<engine::ParticleSystem> PowerNoMovePS;
    engine::Ref<engine::TrailRenderer> NormalTrail;
    float ChestSpeed = 0;

    // ---- Run-time state ----
    BallState ballstate = BallState::BallState_Start;
    glm::vec3 TouchePositionCache{0.0f};  // pointer pixels at the press that started the charge
    float YRotateCache = 0;               // spin of the body in degrees per second after a launch
    engine::Ref<engine::Animator> BallAnim;
    engine::Ref<engine::Camera> GameCamera;
    glm::vec3 startBeakTransCache{0.0f};
    glm::vec3 StartRadiusCache{0.0f};  // beak minus pivot, world, at InitPlayer
    float inertialForceCache = 0;      // recoil target of the recoil swing
    float currentInertialForce = 0;    // current recoil value
    glm::vec3 StartPos{0.0f};          // the controller's position at InitPlayer
    glm::vec3 BallStartLocalPos{0.0f};
    glm::vec3 BallStartPos{0.0f};
    glm::quat BallStartLocalRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 SkinRootTransStartLocalPos{0.0f};  // the body's reference node at rest, under the beak
    float startChestTime = 0;                    // seconds of the final jump so far
    float startChestX = 0;                       // x where the final jump began
    float AllChestTime = 0;                      // seconds the final jump lasts
    int currentPerfectCombo = 0;
    int currentScore = 0;  // the run's score: kept across levels and continues
    int showScore = 0;     // what the HUD shows, counting up towards currentScore
    glm::vec3 skinScaleCache{1.0f};
    float waitCoinTimeCache = 0;  // seconds waited before the chest payout
    bool powerFlight = false;     // a power launch is flying with the collider as a trigger

    template <class V>
    void Fields(V& v) {
        v("BaseAnimLayer", BaseAnimLayer);
        v("MoveAnimLayer", MoveAnimLayer);
        v("ShaderAnimLayer", ShaderAnimLayer);
        v("MinY", MinY);
        v("forceText", forceText);
        v("HolePrefab", HolePrefab);
        v("BarGO", BarGO);
        v("JointGO", JointGO);
        v("ballRigidBody", ballRigidBody);
        v("SkinRoot", SkinRoot);
        v("BeakTrans", BeakTrans);
        v("BeakTail", BeakTail);
        v("SkinRootTrans", SkinRootTrans);
        v("BeakShakeNode", BeakShakeNode);
        v("PowerPS", PowerPS);
        v("PowerNoMovePS", PowerNoMovePS);
        v("NormalTrail", NormalTrail);
        v("ChestSpeed", ChestSpeed);
    }

private:
    void SetState(BallState state);
    void Launch(float force);
    void FinalJumpStep();
    // The power flight is over: the effect stops and the body is solid again.
    void EndPowerFlight();
    void SetBallTrigger(bool trigger);
    engine::Collider* BallCollider() const;
    void PlayEffectAt(const ObjectRef& root, const glm::vec3& at);
    engine::Animator* Anim() const;
    bool LayerStateIs(int layer, const char* state) const;
};

}  // namespace peckish
