#pragma once
// The player: a round bird that hangs by its beak in the wall of blocks. A press and a downward drag
// charge a launch, a release throws the bird straight up, a tap in flight pecks the wall: wood holds
// and scores, stone sends it falling, crates break, dead zones kill. The finish at the end point with
// the chest payout and the death rules live here too, as does the preparation of each level.
//
// The player template (under "balls/") is laid out as:
//   <root>            this component and the Animator; the "controller object"
//     SkinRoot        the body: Rigidbody (gravity off) and the skin's model
//       Sphere        the SphereCollider, layer "Default" (the floor looks for this name)
//     BeakTail        the pivot the beak turns about
//       BeakShakeNode cleared at a launch
//         BeakTrans   the beak
//           SkinRootTrans  the pose the body copies while charging
//     PowerPS, PowerNoMovePS, NormalTrail   effects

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
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace peckish {

class PlayerControll : public MonoSingleton<PlayerControll>, public LevelPlayer {
public:
    // --- Level preparation ---
    void InitPlayer();
    void PrepareLevel(int levelIndex);
    void ClearScene();
    void LoadSkin(int skinIndex);

    // --- Input and launch ---
    bool IsTouchedGUIObjects() const;
    float CalculateForce() const;
    void ShapeByRot(float XRotAngle, float ZRotAngle);

    // --- Contacts and scoring ---
    bool TryFindTouchPoint(engine::RaycastHit& hit);
    void CreateHole(const engine::RaycastHit& hit);
    void HitOnWood(const engine::RaycastHit& hit);
    void HitOnStone(const engine::RaycastHit& hit);
    void HitOnDeadZone(const engine::RaycastHit& hit);
    void HitOnCrate(const engine::RaycastHit& hit);

    // --- Finish and death ---
    void OnBallLandFinal();
    void WaitGotoChest();
    void BonusUpdate();
    engine::Routine CoinShow();
    void ShowCoin();
    engine::Routine AutoGetBonus();
    engine::Routine GotoNextLevel();
    void ResetCurrentScore() { currentScore = 0; }

    // --- LevelPlayer ---
    BallState GetBallState() const override { return ballstate; }
    glm::vec3 GetBallPosition() const override;
    glm::vec3 GetPlayerPosition() const override;
    engine::Rigidbody* GetBallBody() const override;
    void OnGameFail() override;
    void OnCollideToCheckPointPlat(float pos) override;
    void ReduceYRot() override;
    void EndGameShow() override;

    int GetCurrentScore() const { return currentScore; }
    int GetShowScore() const { return showScore; }

    // Fields (see the .cpp's Fields for the template names).
    int BaseAnimLayer = 0;
    int MoveAnimLayer = 1;
    int ShaderAnimLayer = 2;
    float MinY = -5;
    BallState ballstate = BallState::BallState_Start;
    float YRotateCache = 0;
    int currentPerfectCombo = 0;
    int currentScore = 0;
    int showScore = 0;
    // ... the remaining fields of the controller are added with its implementation.
};

}  // namespace peckish
