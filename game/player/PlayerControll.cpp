/*
 * Drives the bird through a level as a state machine that Update steps each frame. Dragging and
 * releasing launches it, a tap in flight pecks along a ray, and the layer that was hit decides
 * whether it sticks and charges again, falls, breaks a crate or dies. The controller and the
 * physics body are separate objects: the body is a child of the controller while the bird is
 * stuck, and in flight it moves freely while the controller copies its height and depth.
 * EndGameShow starts the finish: a timed jump, a wait for the camera, then the coin payout.
 * InitPlayer has to run before PrepareLevel, because ClearScene restores the poses recorded there.
 */
#include "game/player/PlayerControll.h"

// Sections: engine hooks and state; input, charge and launch; flight; contacts and scoring; finish
// and death; level preparation.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/MessageID.h"
#include "game/core/MyGameManager.h"
#include "game/level/CoinControll.h"
#include "game/level/Crate.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/player/CameraControll.h"
#include "game/progress/PlayerData.h"
#include "game/services/ImpactPunch.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

namespace peckish {

ENGINE_COMPONENT(PlayerControll);

namespace {

constexpr float kRestFov = 60;
constexpr float kLeanDegrees = -40;     // lean at full force
constexpr float kBodyDepth = 2;         // the body hangs this far in front of the controller
constexpr float kStartMinY = -6;        // lowest beak height after a level preparation
constexpr float kProgressBaseY = 4;     // height at which the progress bar starts
constexpr float kScorePerSecond = 500;  // count-up speed of the shown score
constexpr float kBonusWait = 3;         // seconds before the chest pays without a touch
constexpr float kChestDepth = 6;        // depth of the end platform the final jump glides to
constexpr float kFinalJumpMinSpeed = 15;
// A bird that enters the end point fast (a full or a power launch) is thrown no harder than this: the
// glide onto the end platform then lasts 1 to 2 seconds and stays on screen, where an unlimited
// throw would send it far above the view for many seconds.
constexpr float kFinalJumpMaxSpeed = 30;
constexpr float kFinalJumpGravity = 30;  // the jump lasts u / 30 x 2 seconds: up and down again

void PlaySound(const char* name) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(name, 1, 1);
}

void Vibrate(int64_t milliseconds, int32_t amplitude) {
    if (VibrationManager* v = VibrationManager::Instance()) v->StartVibrator(milliseconds, amplitude);
}

// Until the bus is initialized a message is dropped, not queued, so a listener can't count on
// getting what was posted earlier.
void Post(uint32_t id, const Payload& payload) {
    MessageCenter& bus = MessageCenter::Instance();
    if (bus.initialized()) bus.SendNotification(id, payload);
}

// The game controller, if the scene has one; its rules are skipped without it (demos, tests). It
// is never made here: one made on demand would run the whole start-up of the game.
MyGameManager* GameManager() {
    return MyGameManager::Registered();
}

// A rotation whose forward (+z) is `forward`, with +y as near to world up as it can be.
glm::quat LookRotation(const glm::vec3& forward) {
    // The direction must not have zero length, since it is normalized.
    const glm::vec3 z = glm::normalize(forward);
    glm::vec3 up(0, 1, 0);
    // Within about 2.6 degrees of vertical (a dot product over 0.999) the cross product with world
    // up would be close to zero and the axes unstable, so +z takes over as the reference.
    if (std::fabs(glm::dot(up, z)) > 0.999f) up = glm::vec3(0, 0, 1);
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    const glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// Gives -1 for a hit without a collider, so callers can compare layers without a null test of
// their own.
int LayerOf(const engine::RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->layer() : -1;
}

}  // namespace

// ---- Engine hooks and state ----------------------------------------------------------------------

void PlayerControll::Awake() {
    MonoSingleton::Awake();
    // The newest player is the one in play: a skin change makes the new bird before the old one goes.
    m_Instance = this;
    LevelHooks::SetPlayer(this);
}

// Setting the current state again does nothing, so the trace holds real transitions only.
void PlayerControll::SetState(BallState state) {
    if (state == ballstate) return;
    ballstate = state;
    if (engine::Trace::enabled()) engine::Trace::Write("ball", {{"state", BallStateName(state)}});
}

// The tests are separate and not an else chain, so a state set by one step can run a later step in
// the same frame. A press in Start reaches AddForceUpdate at once, as does a peck into wood in
// RunUpdate; a launch out of AddForceUpdate gets its first RunUpdate in the next frame.
void PlayerControll::Update() {
    if (ballstate == BallState::BallState_Start) StartUpdate();
    if (ballstate == BallState::BallState_Run) RunUpdate();
    if (ballstate == BallState::BallState_AddForce) AddForceUpdate();
    if (ballstate == BallState::BallState_GetBonus) BonusUpdate();
    if (ballstate == BallState::BallSate_JumpToFloor) FinalJumpStep();

    // The shown score runs after the real one and is cut off at it. With a frame of 0.02 s the
    // step is 10 points, so a gain of 25 shows as 10, 20, 25.
    if (showScore < currentScore) {
        const int step = static_cast<int>(engine::Time::deltaTime() * kScorePerSecond + 0.5f);
        showScore = std::min(showScore + step, currentScore);
        Post(MessageID::GAME_SCORE, {Boxed::Int(showScore)});
    }

    // The end ring follows the bird sideways only; its height stays fixed, as RunUpdate measures
    // progress against it.
    if (ballstate == BallState::BallState_Run || ballstate == BallState::BallState_AddForce) {
        GameData* data = GameData::Instance();
        if (engine::GameObject* ring = data ? data->EndRingRoot.get() : nullptr) {
            glm::vec3 p = ring->transform()->position();
            p.x = transform()->position().x;
            ring->transform()->SetPosition(p);
        }
    }
}

// During the final jump the body leads: FinalJumpStep places it in Update, and the controller is
// set behind it here, after that move. The power effect is stopped once the body starts to fall.
void PlayerControll::LateUpdate() {
    if (ballstate != BallState::BallSate_JumpToFloor) return;
    engine::Rigidbody* body = ballRigidBody.get();
    if (!body) return;
    if (body->velocity().y <= -0.01f) {
        if (engine::ParticleSystem* ps = PowerPS.get(); ps && ps->isPlaying()) ps->Stop(true);
    }
    transform()->SetPosition(body->position() + glm::vec3(0, 0, kBodyDepth));
    if (YRotateCache > 0.01f && SkinRoot)
        SkinRoot->transform()->Rotate({YRotateCache * engine::Time::deltaTime(), 0, 0});
}

engine::Animator* PlayerControll::Anim() const {
    return BallAnim.get();
}

// Animator states serve as game rules here: "greatFlash" makes the next launch a power launch and
// "extended" lets the beak bend. Renaming a state in the animator changes play. Without an
// animator the answer is false.
bool PlayerControll::LayerStateIs(int layer, const char* state) const {
    engine::Animator* anim = Anim();
    return anim && anim->GetCurrentStateInfo(layer).IsName(state);
}

// Falls back from the rigid body to the skin root and then to the controller, so the peck ray has
// an origin even when the body isn't set.
glm::vec3 PlayerControll::GetBallPosition() const {
    if (engine::Rigidbody* body = ballRigidBody.get()) return body->position();
    return SkinRoot ? SkinRoot->transform()->position() : transform()->position();
}

glm::vec3 PlayerControll::GetPlayerPosition() const {
    return transform()->position();
}

engine::Rigidbody* PlayerControll::GetBallBody() const {
    return ballRigidBody.get();
}

// Looked up on each call and null without game data or a camera root, which is why every caller
// tests the result.
CameraControll* PlayerControll::GameCameraControll() const {
    GameData* data = GameData::Instance();
    engine::GameObject* root = data ? data->CameraRoot.get() : nullptr;
    return root ? root->GetComponent<CameraControll>() : nullptr;
}

engine::Collider* PlayerControll::BallCollider() const {
    if (engine::Rigidbody* body = ballRigidBody.get())
        return body->gameObject()->GetComponentInChildren<engine::Collider>(true);
    return nullptr;
}

void PlayerControll::SetBallTrigger(bool trigger) {
    if (engine::Collider* collider = BallCollider()) collider->SetIsTrigger(trigger);
}

// Makes the body solid again after Launch turned its collider into a trigger. Calling it with no
// power flight running is harmless, and ClearScene relies on that.
void PlayerControll::EndPowerFlight() {
    if (engine::ParticleSystem* ps = PowerPS.get()) ps->Stop(true);
    SetBallTrigger(false);
    powerFlight = false;
}

// The effect object is reused for each hit, so it is moved first and then stopped and started to
// play from its beginning at the new place.
void PlayerControll::PlayEffectAt(const ObjectRef& root, const glm::vec3& at) {
    engine::GameObject* go = root.get();
    if (!go) return;
    go->transform()->SetPosition(at);
    if (auto* ps = go->GetComponent<engine::ParticleSystem>()) {
        ps->Stop();
        ps->Play();
    }
}

// ---- Input, charge and launch --------------------------------------------------------------------

bool PlayerControll::IsTouchedGUIObjects() const {
    engine::World* w = world();
    engine::UISystem* ui = w ? w->FindSystem<engine::UISystem>() : nullptr;
    return ui && !ui->RaycastAll(engine::Input::mousePosition()).empty();
}

// Force comes from pulling down from the point of the press. If ForceMulti were 0.1 and MaxForce
// 30, a pull from y 500 to 300 would give 20, one to 100 would give 40 cut to 30, and pulling up
// gives 0.
float PlayerControll::CalculateForce() const {
    GameData* data = GameData::Instance();
    if (!data) return 0;
    const float drag = TouchePositionCache.y - engine::Input::mousePosition().y;
    return std::clamp(drag * data->ForceMulti, 0.0f, data->MaxForce);
}

// A press on the UI starts no charge. The point of the press becomes the zero of the drag that
// CalculateForce measures.
void PlayerControll::StartUpdate() {
    if (IsTouchedGUIObjects() || !engine::Input::GetMouseButtonDown(0)) return;
    const glm::vec2 p = engine::Input::mousePosition();
    TouchePositionCache = glm::vec3(p, 0);
    SetState(BallState::BallState_AddForce);
}

// Gives the next value of a dying wobble, one step per call. The current value moves by a third of
// the target towards it; on arrival the target flips sign and shrinks, by 0.8 from the positive
// side and 0.5 from the negative. A target of 6 gives 2, 4, 6, then swings to -4.8, 2.4, -1.92,
// 0.96 and -0.768; the next, 0.384, is under 0.5 and ends it at 0.
float PlayerControll::RecoilStep() {
    float& c = inertialForceCache;
    float& r = currentInertialForce;
    if (c < -0.5f) {
        if (r > c) {
            r -= std::fabs(c) / 3;
        } else {
            r = c;
            c *= -0.5f;
        }
        return r;
    }
    if (c > 0.5f) {
        if (r < c) {
            r += std::fabs(c) / 3;
        } else {
            r = c;
            c *= -0.8f;
        }
        return r;
    }
    c = 0;
    r = 0;
    return 0;
}

void PlayerControll::AddForceUpdate() {
    GameData* data = GameData::Instance();
    if (!data) return;
    float force = 0;
    if (IsTouchedGUIObjects()) {
        // A pointer over the UI cancels the charge, but the rest of the method still runs with
        // force 0 so that the lean and the camera don't stay at the last pull. The bird keeps its
        // hold, and a new press in Start resumes charging.
        SetState(BallState::BallState_Start);
    } else {
        // Each new press restarts the drag. Without this, a second pull after one too weak to
        // launch would be measured from the earlier press.
        if (engine::Input::GetMouseButtonDown(0))
            TouchePositionCache = glm::vec3(engine::Input::mousePosition(), 0);
        force = engine::Input::GetMouseButton(0) ? CalculateForce() : 0;
        if (engine::Input::GetMouseButtonUp(0)) {
            // Measured afresh because `force` counts only while the button is held. A pull of
            // MinForce or less launches nothing and leaves the bird stuck, ready for another try.
            const float release = CalculateForce();
            if (release > data->MinForce) {
                Launch(release);
                return;
            }
        }
    }

    float recoil = 0;
    // A real pull cancels the wobble from the last impact; a force of 1 or less counts as no pull
    // and lets RecoilStep play on.
    if (force > 1.0f) {
        inertialForceCache = 0;
        currentInertialForce = 0;
    } else {
        force = 0;
        recoil = RecoilStep();
    }

    // Pull and wobble share one scale: full force leans -40 degrees, half force -20, and a
    // negative wobble leans the other way.
    float x = (force + recoil) / data->MaxForce * kLeanDegrees;
    float z = 0;
    // The tremble grows from nothing at ChangeFovForce to XShakeMulti degrees at MaxForce. With
    // limits of 10 and 30, a force of 20 gives k = 0.5, so each axis shakes within half of
    // XShakeMulti.
    if (force > data->ChangeFovForce) {
        const float k = (force - data->ChangeFovForce) / (data->MaxForce - data->ChangeFovForce);
        const float a = k * data->XShakeMulti;
        x += engine::Random::Range(-a, a);
        z = engine::Random::Range(-a, a);
    }
    ShapeByRot(x, z);

    // Below ChangeFovForce the difference is negative and is held at 0, so a weak pull never
    // narrows the view under its rest angle. A charged power launch widens it by half as much
    // again.
    float widen = std::max(0.0f, (force - data->ChangeFovForce) * data->ChangeFovMulti);
    if (LayerStateIs(ShaderAnimLayer, "greatFlash")) widen *= 1.5f;
    if (CameraControll* camera = GameCameraControll()) camera->SetTargetFov(kRestFov + widen);
}

// Bends the bird around the beak's pivot while it is stuck. The rest vector from pivot to beak,
// recorded by InitPlayer, is rotated and slightly shortened, then the beak is placed at its end.
// Any animator state other than "extended" leaves the pose alone.
void PlayerControll::ShapeByRot(float XRotAngle, float ZRotAngle) {
    if (!LayerStateIs(BaseAnimLayer, "extended")) return;
    engine::Transform* beak = BeakTrans.get();
    engine::Transform* pivot = BeakTail.get();
    if (!beak || !pivot) return;
    transform()->SetRotation(glm::quat(1, 0, 0, 0));
    const glm::quat q = engine::EulerToQuat({XRotAngle, 0, ZRotAngle});
    // Shortens the arm as the lean grows: 1 at no lean, and at -40 degrees 40 / -90 x 0.2 + 1,
    // about 0.91.
    const float s = std::fabs(XRotAngle) / -90.0f * 0.2f + 1;
    glm::vec3 p = pivot->position() + s * (q * StartRadiusCache);
    // MinY keeps the beak from being pushed under the platform below; OnCollideToCheckPointPlat
    // sets it and ClearScene resets it to -6.
    if (p.y < MinY) p.y = MinY;
    beak->SetPosition(p);
    beak->SetLocalEulerAngles({1.5f * XRotAngle, 0, ZRotAngle});
    if (engine::Transform* ref = SkinRootTrans.get(); ref && SkinRoot) {
        SkinRoot->transform()->SetPosition(ref->position());
        SkinRoot->transform()->SetRotation(ref->rotation());
    }
}

// Each call leaves 30 percent of the spin and snaps to 0 from 0.1 down: 1 becomes 0.3, then 0.09,
// then 0.
void PlayerControll::ReduceYRot() {
    YRotateCache = YRotateCache > 0.1f ? YRotateCache * 0.3f : 0;
}

void PlayerControll::Launch(float force) {
    GameData* data = GameData::Instance();
    PlaySound("release");
    Vibrate(50, 50);

    float r = force;
    // The charge from a bullseye is spent here. The collider becomes a trigger so that the body
    // passes through things on the way up, and the bonus speed is added on top of the player's own
    // pull.
    if (LayerStateIs(ShaderAnimLayer, "greatFlash")) {
        if (engine::ParticleSystem* ps = PowerPS.get()) ps->Play();
        if (engine::ParticleSystem* ps = PowerNoMovePS.get()) ps->Stop();
        if (engine::TrailRenderer* trail = NormalTrail.get()) trail->SetEnabled(false);
        if (engine::Animator* anim = Anim()) anim->SetTrigger("doneFlash");
        SetBallTrigger(true);
        powerFlight = true;
        r += data->MaxForce * data->PowerForceMulti;
    } else if (engine::TrailRenderer* trail = NormalTrail.get(); trail && !trail->enabled()) {
        // A power launch switched the normal trail off, so the next ordinary launch has to switch
        // it back on.
        trail->SetEnabled(true);
    }

    engine::Rigidbody* body = ballRigidBody.get();
    if (body) {
        body->SetUseGravity(true);
        // A velocity change ignores mass, and the body was stopped when it stuck, so r is the
        // upward speed at launch. Gravity has to be on again first, or the bird would never come
        // down.
        body->AddForce({0, r, 0}, engine::ForceMode::VelocityChange);
    }
    YRotateCache = std::fabs(r) * data->BallRotateMulti;

    // Undoes the bend that ShapeByRot left, so the next hold starts from the rest pose.
    if (engine::Transform* beak = BeakTrans.get()) {
        beak->SetLocalRotation(glm::quat(1, 0, 0, 0));
        beak->SetLocalPosition({0, 2, 0});
    }
    if (engine::Transform* ref = SkinRootTrans.get()) ref->SetLocalPosition(SkinRootTransStartLocalPos);
    if (engine::Transform* shake = BeakShakeNode.get()) shake->SetLocalRotation(glm::quat(1, 0, 0, 0));

    if (engine::Animator* anim = Anim()) {
        anim->SetTrigger("jump");
        anim->SetTrigger("retract");
    }

    // Both objects leave their parents: the controller must no longer move with the block it was
    // stuck in, and the body must not stay under the controller, which follows it in RunUpdate and
    // would drag it along a second time.
    transform()->SetParent(nullptr, true);
    if (SkinRoot) {
        SkinRoot->transform()->SetParent(nullptr, true);
        SkinRoot->transform()->SetPosition(transform()->position() - glm::vec3(0, 0, kBodyDepth));
    }

    if (CameraControll* camera = GameCameraControll()) {
        camera->SetTargetFov(kRestFov);
        camera->StartFollow(gameObject());
    }
    SetState(BallState::BallState_Run);
}

// The block the beak is stuck in goes (a crumbling target whose piece fell with the bird on it): the
// bird lets go and falls from where it is, as after a glance off stone, free to peck again.
void PlayerControll::OnHoldLost() {
    // Detaching comes before the state test, so whatever the state neither object goes on
    // depending on the lost block. The fall below applies only to the two states in which the bird
    // is held.
    transform()->SetParent(nullptr, true);
    if (SkinRoot) SkinRoot->transform()->SetParent(nullptr, true);
    if (ballstate != BallState::BallState_AddForce && ballstate != BallState::BallState_Start) return;
    if (engine::Rigidbody* body = ballRigidBody.get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetUseGravity(true);
    }
    if (engine::Animator* anim = Anim()) anim->SetTrigger("retract");
    SetState(BallState::BallState_Run);
}

// ---- Flight --------------------------------------------------------------------------------------

void PlayerControll::RunUpdate() {
    GameData* data = GameData::Instance();
    engine::Rigidbody* body = ballRigidBody.get();

    if (engine::Input::GetMouseButtonDown(0) && !IsTouchedGUIObjects()) {
        // The HUD tells a newcomer to tap in flight until this first peck.
        if (PlayerData* player = PlayerData::Instance()) player->RecordPeckLearned();
        if (engine::Animator* anim = Anim()) anim->SetTrigger("extend");
        // A peck ends a power flight early, so the body is solid before the hit is handled.
        if (powerFlight || (PowerPS && PowerPS->isPlaying())) EndPowerFlight();
        engine::RaycastHit hit;
        if (TryFindTouchPoint(hit)) {
            engine::Layers& layers = engine::Layers::Project();
            const int layer = LayerOf(hit);
            if (layer == layers.NameToLayer("Wood")) {
                HitOnWood(hit);
            } else if (layer == layers.NameToLayer("Stone")) {
                HitOnStone(hit);
            } else if (layer == layers.NameToLayer("DeadZone")) {
                HitOnDeadZone(hit);
            } else if (layer == layers.NameToLayer("Crate")) {
                HitOnCrate(hit);
            }
            // Hitting anything but wood breaks the perfect combo, while a peck that finds nothing
            // at all keeps it. For wood, HitOnWood decides by speed.
            if (layer != layers.NameToLayer("Wood")) currentPerfectCombo = 0;
        } else if (engine::Animator* anim = Anim()) {
            anim->SetTrigger("retract");
        }
    }

    // A power launch flies through everything on the way up; falling, the body is solid again.
    if (body && body->velocity().y <= -0.01f && (powerFlight || (PowerPS && PowerPS->isPlaying()))) {
        engine::Log::Info("velocity y is " + std::to_string(body->velocity().y));
        EndPowerFlight();
    }

    if (data) {
        float p = 0;
        const engine::GameObject* ring = data->EndRingRoot.get();
        // Progress is the climbed share between height 4 and the ring: with the ring at 54 and the
        // bird at 29 it is 25 / 50 = 0.5. A missing ring, or one not above 4, reports 0 and avoids
        // dividing by zero.
        const float span = ring ? ring->transform()->position().y - kProgressBaseY : 0;
        if (span > 0) p = std::clamp((transform()->position().y - kProgressBaseY) / span, 0.0f, 1.0f);
        Post(MessageID::GAME_PROGRESS, {Boxed::Float(p)});
    }

    if (SkinRoot) {
        const glm::vec3 ball = SkinRoot->transform()->position();
        // The controller takes height and depth from the free body, keeping the depth gap recorded
        // at the start, but holds its own x.
        transform()->SetPosition({transform()->position().x, ball.y, ball.z + StartPos.z - BallStartPos.z});
        if (YRotateCache > 0.01f)
            SkinRoot->transform()->Rotate({YRotateCache * engine::Time::deltaTime(), 0, 0});
    }
}

// ---- Contacts and scoring ------------------------------------------------------------------------

bool PlayerControll::TryFindTouchPoint(engine::RaycastHit& hit) {
    // Casts from the body along the controller's forward, so the controller's rotation aims the
    // peck. The floor isn't in the mask: the beak can't stick to it, and touching it is left to
    // OnBodyCollisionEnter. A new kind of target needs its layer here as well as a branch in
    // RunUpdate.
    engine::World* w = world();
    if (!w) return false;
    const uint32_t mask =
        engine::Layers::Project().GetMask({"Wood", "Stone", "DeadZone", "PowerZone", "Crate"});
    return w->GetSystem<engine::PhysicsWorld>().Raycast(GetBallPosition(), transform()->forward(), hit,
                                                        engine::Physics::Infinity, mask);
}

void PlayerControll::CreateHole(const engine::RaycastHit& hit) {
    GameData* data = GameData::Instance();
    engine::World* w = world();
    if (engine::Template* hole = HolePrefab.get(); hole && w) {
        engine::GameObject* copy = w->Instantiate(*hole->root(), hit.point, glm::quat(1, 0, 0, 0));
        engine::Transform* t = copy->transform();
        // The direction works out as the reversed normal, so the mark faces into the surface. The
        // next line then draws it back 0.01 along the normal, so the two don't lie in one plane.
        t->SetRotation(LookRotation((hit.point - hit.normal) - hit.point));
        t->SetPosition(t->position() - t->forward() * 0.01f);
        // Under the level root the mark is removed together with the level in ClearScene.
        if (engine::GameObject* root = data ? data->LevelRoot.get() : nullptr)
            t->SetParent(root->transform(), true);
    }
    // Hanging the controller on the block makes the bird move with it. Launch, OnHoldLost and
    // ClearScene undo this.
    if (hit.transform) transform()->SetParent(hit.transform, true);
    if (data) PlayEffectAt(data->HitOnPSRoot, hit.point);
}

void PlayerControll::HitOnWood(const engine::RaycastHit& hit) {
    GameData* data = GameData::Instance();
    engine::Rigidbody* body = ballRigidBody.get();
    CreateHole(hit);
    PlaySound("hiton");
    // The speed has to be read before the body is stopped at the end of this method; the grade and
    // the wobble both depend on it.
    const float v = body ? std::fabs(body->velocity().y) : 0;

    int points = 0;
    // Slower is better, so the best moment to peck is near the top of the flight. Perfect pecks in
    // a row pay rising amounts: with a PerfectScore of 3 they give 3, 6, 9. A peck at GreatSpeed
    // or faster still sticks but earns 0 and gets no grade message.
    if (v < data->PerfectSpeed) {
        ++currentPerfectCombo;
        points = data->PerfectScore * currentPerfectCombo;
        Post(MessageID::GAME_GRADE, {Boxed::Int(2), Boxed::Int(currentPerfectCombo)});
        ImpactPunch::Perfect(*world(), currentPerfectCombo);
    } else {
        currentPerfectCombo = 0;
        if (v < data->GreatSpeed) {
            points = data->GreatScore;
            Post(MessageID::GAME_GRADE, {Boxed::Int(1), Boxed::Int(0)});
        }
    }
    // Any count-up still running is finished first, so that only the new points are counted up in
    // Update.
    showScore = currentScore;
    currentScore += points;
    Post(MessageID::GAME_GET_SCORE, {Boxed::Int(points)});

    PlayerData* player = PlayerData::Instance();
    if (player && currentScore > player->GetBestScore()) {
        player->SetBestScore(currentScore);
        if (MyGameManager* gm = GameManager()) gm->OnBestScore();
        Post(MessageID::GAME_BEST_SCORE, {Boxed::Int(currentScore)});
    }

    // The bullseye is recognised by its object name. It arms the flash that Launch checks for, so
    // the reward comes with the next launch.
    if (hit.collider && hit.collider->gameObject()->name() == "bullseye") {
        if (engine::Animator* anim = Anim()) anim->SetTrigger("greatFlash");
        if (engine::ParticleSystem* ps = PowerNoMovePS.get()) ps->Play();
    }

    if (SkinRoot) SkinRoot->transform()->SetParent(transform(), true);
    // The impact becomes the first swing of RecoilStep: a speed of 20 gives 6, unless
    // MaxInterialForce is lower.
    inertialForceCache = std::min(v * 0.3f, data->MaxInterialForce);
    TouchePositionCache = glm::vec3(engine::Input::mousePosition(), 0);
    if (BeakTrans) startBeakTransCache = BeakTrans->position();

    SetState(BallState::BallState_AddForce);
    // Both are needed to hang still: without the stop the body would keep its speed, and with
    // gravity on it would slide out of the hold.
    if (body) {
        body->SetVelocity({0, 0, 0});
        body->SetUseGravity(false);
    }
}

// The state stays Run and gravity stays on, so the bird loses its speed, drops from this height
// and may peck again.
void PlayerControll::HitOnStone(const engine::RaycastHit&) {
    PlaySound("hit");
    Vibrate(100, 100);
    if (GameData* data = GameData::Instance(); data && data->HitFailPSRoot) {
        glm::vec3 at = data->HitFailPSRoot->transform()->position();
        // Only the height follows the bird; the effect keeps the x and z at which its root stands.
        at.y = transform()->position().y;
        PlayEffectAt(data->HitFailPSRoot, at);
    }
    if (engine::Animator* anim = Anim()) anim->SetTrigger("retract");
    if (engine::Rigidbody* body = ballRigidBody.get()) body->SetVelocity({0, 0, 0});
}

void PlayerControll::HitOnDeadZone(const engine::RaycastHit&) {
    PlaySound("hit");
    Vibrate(150, 150);
    if (GameData* data = GameData::Instance(); data && data->HitFailPSRoot) {
        glm::vec3 at = data->HitFailPSRoot->transform()->position();
        at.y = transform()->position().y;
        PlayEffectAt(data->HitFailPSRoot, at);
    }
    // A bool rather than a trigger, so the dead pose holds until ClearScene sets it back to false.
    if (engine::Animator* anim = Anim()) anim->SetBool("dead", true);
    if (CameraControll* camera = GameCameraControll()) camera->StopFollow();
    OnGameFail();
}

void PlayerControll::HitOnCrate(const engine::RaycastHit& hit) {
    // The collider belongs to a child object of the crate, so the behaviour is looked for on the
    // parent. The bird's speed isn't changed, so it flies on while the crate breaks.
    engine::Transform* parent = hit.collider ? hit.collider->transform()->parent() : nullptr;
    Crate* crate = parent ? parent->gameObject()->GetComponent<Crate>() : nullptr;
    if (!crate) {
        // Content without the crate behaviour: the peck only retracts, nothing breaks.
        engine::Log::Error("crate hit without a Crate on the parent of " +
                           (hit.collider ? hit.collider->gameObject()->Path() : std::string("?")));
    } else {
        PlaySound("broken");
        crate->OnBeakHit();
    }
    if (engine::Animator* anim = Anim()) anim->SetTrigger("retract");
}

void PlayerControll::OnCollideToCheckPointPlat(float pos) {
    // Ignored outside flight, so the limit can't shift under a bird that is being bent.
    if (ballstate == BallState::BallState_Run) MinY = pos;
}

void PlayerControll::OnBodyTriggerEnter(engine::Collider* other) {
    engine::Log::Info("trigger by " + (other ? other->gameObject()->name() : std::string()));
}

void PlayerControll::OnBodyCollisionEnter(const engine::Collision& collision) {
    const std::string name = collision.gameObject ? collision.gameObject->name() : std::string();
    engine::Log::Info("Collide  by " + name);
    // Floor contact alone is deadly; other bodies are logged and left to the physics.
    if (!collision.gameObject ||
        collision.gameObject->layer() != engine::Layers::Project().NameToLayer("Floor"))
        return;
    // The floor's own handler runs the death rules too, in either order: one death counts once, and
    // the best score is kept whichever side is told first.
    if (ballstate == BallState::BallState_Dead) return;
    engine::Log::Info("Dead by  collide floor" + name);
    OnGameFail();
}

// ---- Finish and death ----------------------------------------------------------------------------

void PlayerControll::EndGameShow() {
    // EndPowerFlight isn't used, because it would also stop the power effect at once; here
    // LateUpdate lets it run until the fall begins.
    SetBallTrigger(false);
    powerFlight = false;
    SetState(BallState::BallSate_JumpToFloor);
    engine::Rigidbody* body = ballRigidBody.get();
    if (body) {
        glm::vec3 v = body->velocity();
        // The jump time follows from the clamped speed: arriving at 10 gives 15 and 1 second,
        // arriving at 45 gives 30 and 2 seconds. It matches the real arc only while the gravity on
        // the body equals kFinalJumpGravity.
        const float u = std::clamp(v.y, kFinalJumpMinSpeed, kFinalJumpMaxSpeed);
        AllChestTime = u / kFinalJumpGravity * 2;
        body->SetVelocity({v.x, u, v.z});
        body->SetUseGravity(true);
    }
    if (CameraControll* camera = GameCameraControll()) camera->Win();
    if (engine::Animator* anim = Anim()) anim->SetTrigger("win");
    startChestTime = 0;
    startChestX = body ? body->position().x : transform()->position().x;
}

// Physics keeps control of the height, while x and z are written each frame. x runs evenly to the
// centre: from 4 in a jump of 2 seconds it is 2 after 1 second. z stays at kChestDepth once
// reached. Landing is decided by time, not by contact.
void PlayerControll::FinalJumpStep() {
    engine::Rigidbody* body = ballRigidBody.get();
    startChestTime += engine::Time::deltaTime();
    if (startChestTime < AllChestTime) {
        if (!body) return;
        const glm::vec3 p = body->position();
        const float z =
            p.z >= kChestDepth ? kChestDepth : (kChestDepth - BallStartPos.z) * startChestTime / AllChestTime;
        const float x =
            std::fabs(p.x) <= 0.01f ? 0.0f : startChestX - startChestX / AllChestTime * startChestTime;
        body->SetPosition({x, p.y, z});
        return;
    }
    if (engine::Animator* anim = Anim()) anim->SetTrigger("done");
    OnBallLandFinal();
}

void PlayerControll::OnBallLandFinal() {
    engine::Rigidbody* body = ballRigidBody.get();
    if (body) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    if (engine::Animator* anim = Anim()) {
        anim->Play("default", BaseAnimLayer);
        anim->Play("still", MoveAnimLayer);
        anim->Play("default", ShaderAnimLayer);
    }
    if (engine::ParticleSystem* ps = PowerPS.get()) ps->Stop(true);
    if (engine::ParticleSystem* ps = PowerNoMovePS.get()) ps->Stop();
    // Update has no step for this state, so the bird rests until WaitGotoChest is called.
    SetState(BallState::BallState_WaitCamGotoChest);
    if (CameraControll* camera = GameCameraControll()) camera->GotoChest();
    GameData* data = GameData::Instance();
    const engine::GameObject* ring = data ? data->EndRingRoot.get() : nullptr;
    if (body && ring) {
        // Snaps the body to the exact landing spot, as the timed jump may end slightly off it. The
        // trail is cleared afterwards so that the snap draws no line.
        body->SetPosition({0, ring->transform()->position().y, kChestDepth});
        if (engine::TrailRenderer* trail = NormalTrail.get()) trail->Clear();
    }
}

void PlayerControll::WaitGotoChest() {
    SetState(BallState::BallState_GetBonus);
    waitCoinTimeCache = 0;
}

// A tap pays at once; otherwise the chest pays by itself after 3 seconds. Leaving GetBonus before
// the coroutine starts means Update can't come here again and pay twice.
void PlayerControll::BonusUpdate() {
    if (!engine::Input::GetMouseButtonDown(0)) {
        waitCoinTimeCache += engine::Time::deltaTime();
        if (waitCoinTimeCache < kBonusWait) return;
        waitCoinTimeCache = 0;
    }
    SetState(BallState::BallState_ShowBonusCoin);
    if (engine::Animator* anim = Anim()) anim->SetBool("bonus", true);
    StartCoroutine(CoinShow());
}

engine::Routine PlayerControll::CoinShow() {
    engine::Log::Info("coin show ");
    LevelMaker* maker = LevelMaker::Instance();
    // At least one coin is paid, even when the level states none or there is no level maker.
    const int n = std::max(1, maker ? maker->GetCurrentLevelInfo().LevelBonusGoldNum : 1);
    // Counted now and written with the level passed, in one transaction.
    if (PlayerData* player = PlayerData::Instance()) player->AddLevelBonus(n);
    Post(MessageID::GAME_GET_FREE_COIN, {Boxed::Int(n)});
    // The coins are only for show, as the amount is already credited. Five of them take 5 x 0.2
    // seconds plus the final 2, so the level is reported passed after 3 seconds. Game data is
    // fetched anew after each wait because it may have changed meanwhile, and a missing template
    // skips the coin but not its delay.
    for (int i = 0; i < n; ++i) {
        co_await engine::WaitForSeconds{0.2f};
        GameData* data = GameData::Instance();
        engine::Template* gold = data ? data->GoldPrefab.get() : nullptr;
        if (!gold || !world()) continue;
        engine::GameObject* coin = world()->Instantiate(*gold);
        if (auto* c = coin->GetComponent<CoinControll>()) c->ChestCoinShow();
    }
    co_await engine::WaitForSeconds{2.0f};
    if (MyGameManager* gm = GameManager()) gm->OnLevelPassed();
}

void PlayerControll::ShowCoin() {
    StartCoroutine(CoinShow());
}

// Pays like BonusUpdate's timeout, but from a coroutine with its own 3 seconds, and a tap doesn't
// shorten it.
engine::Routine PlayerControll::AutoGetBonus() {
    co_await engine::WaitForSeconds{3.0f};
    SetState(BallState::BallState_ShowBonusCoin);
    if (engine::Animator* anim = Anim()) anim->SetBool("bonus", true);
    StartCoroutine(CoinShow());
}

engine::Routine PlayerControll::GotoNextLevel() {
    co_await engine::WaitForSeconds{1.0f};
    if (MyGameManager* gm = GameManager()) gm->OnLevelPassed();
}

void PlayerControll::OnGameFail() {
    // The dead zone and the floor can both report the same death; the first one to arrive sets
    // Dead and the later one stops here.
    if (ballstate == BallState::BallState_Dead) return;
    if (engine::ParticleSystem* ps = PowerNoMovePS.get()) ps->Stop();
    PlayerData* player = PlayerData::Instance();
    int best = currentScore;
    if (player) {
        player->SetBestScore(currentScore);
        // Read back so that the message carries the stored best; without player data the current
        // score stands in.
        best = player->GetBestScore();
    }
    Post(MessageID::GAME_BEST_SCORE, {Boxed::Int(best)});
    // Set before the game controller is told, so a call back into this method during that handling
    // returns at once.
    SetState(BallState::BallState_Dead);
    showScore = currentScore;
    ImpactPunch::Death(*world());
    if (MyGameManager* gm = GameManager()) gm->OnLevelFailed();
}

// ---- Level preparation ---------------------------------------------------------------------------

void PlayerControll::InitPlayer() {
    if (GameData* data = GameData::Instance(); data && data->CameraRoot)
        GameCamera = data->CameraRoot->GetComponent<engine::Camera>();
    // These are the rest poses that ClearScene and PrepareLevel return to, so this must run while
    // the bird still stands untouched in its starting pose.
    if (SkinRoot) {
        engine::Transform* skin = SkinRoot->transform();
        BallStartPos = skin->position();
        BallStartLocalPos = skin->localPosition();
        BallStartLocalRot = skin->localRotation();
        skinScaleCache = skin->localScale();
    }
    StartPos = transform()->localPosition();
    if (BeakTrans) startBeakTransCache = BeakTrans->position();
    // This offset from pivot to beak is the arm that ShapeByRot swings; taken from a bent bird, it
    // would distort every later pose.
    if (BeakTrans && BeakTail) StartRadiusCache = BeakTrans->position() - BeakTail->position();
    if (SkinRootTrans) SkinRootTransStartLocalPos = SkinRootTrans->localPosition();
    if (!ballRigidBody) engine::Log::Error("No RigidBody Find");
    BallAnim = GetComponent<engine::Animator>();
    if (engine::ParticleSystem* ps = PowerPS.get()) ps->Stop();
    if (engine::ParticleSystem* ps = PowerNoMovePS.get()) ps->Stop();
}

void PlayerControll::PrepareLevel(int levelIndex) {
    if (GameAnalysisManager* analytics = GameAnalysisManager::instance()) analytics->EnterGame(levelIndex);

    engine::Transform* skin = SkinRoot ? SkinRoot->transform() : nullptr;
    // The skin is taken off before the controller's scale and rotation are reset and put back
    // afterwards, then given its recorded scale, so nothing picked up from a block of the last
    // level stays on it.
    if (skin) skin->SetParent(nullptr, true);
    transform()->SetParent(nullptr, true);
    transform()->SetLocalScale({1, 1, 1});
    transform()->SetRotation(glm::quat(1, 0, 0, 0));
    if (skin) {
        skin->SetParent(transform(), true);
        skin->SetLocalScale(skinScaleCache);
    }

    if (MyGameManager* gm = GameManager()) gm->ResetBestScore();
    // Must come before the level is built, since it destroys everything under the level root. It
    // also returns the bird to its start, from where the ray below is cast.
    ClearScene();

    // A builder that has been set replaces the level maker entirely.
    if (levelBuilder) {
        levelBuilder(levelIndex);
    } else if (LevelMaker* maker = LevelMaker::Instance()) {
        maker->MakeLevel(levelIndex);
    }

    engine::RaycastHit hit;
    // The bird begins a level already stuck, so there must be wood straight ahead of the start
    // position. Otherwise the error is logged and the level still starts, with the bird attached
    // to nothing.
    if (TryFindTouchPoint(hit) && LayerOf(hit) == engine::Layers::Project().NameToLayer("Wood")) {
        CreateHole(hit);
    } else {
        engine::Log::Error("no touch point find when level start");
    }
    // Off until Launch, or the bird would drop before the first pull.
    if (engine::Rigidbody* body = ballRigidBody.get()) body->SetUseGravity(false);

    PlayerData* player = PlayerData::Instance();
    Post(MessageID::GAME_LEVEL_START, {Boxed::Int(player ? player->CurrentEnterLv() : levelIndex)});
    Post(MessageID::GAME_BEST_SCORE, {Boxed::Int(player ? player->GetBestScore() : 0)});
    Post(MessageID::GAME_SCORE, {Boxed::Int(currentScore), Boxed::Int(0)});
}

void PlayerControll::ClearScene() {
    if (engine::ParticleSystem* ps = PowerNoMovePS.get()) ps->Stop();
    // A power flight cut short (a death, a restart) must not leave the body passing through things.
    EndPowerFlight();
    currentPerfectCombo = 0;
    MinY = kStartMinY;
    // The total itself isn't reset here; the display just catches up with it, so no count-up runs
    // into the new level.
    showScore = currentScore;

    engine::Rigidbody* body = ballRigidBody.get();
    if (body) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    if (engine::Animator* anim = Anim()) {
        anim->SetBool("dead", false);
        anim->SetTrigger("reset");
        anim->Play("still", MoveAnimLayer);
        anim->Play("default", ShaderAnimLayer);
        anim->SetBool("bonus", false);
    }

    if (SkinRoot) SkinRoot->transform()->SetParent(transform(), true);
    // The controller may still hang on a block of the old level, so it is detached before the
    // level's objects are destroyed.
    transform()->SetParent(nullptr, true);

    GameData* data = GameData::Instance();
    if (engine::GameObject* root = data ? data->LevelRoot.get() : nullptr) {
        for (engine::Transform* child : root->transform()->children())
            world()->Destroy(child->gameObject());
    }

    YRotateCache = 0;
    SetState(BallState::BallState_Start);

    // The controller goes first, because the body's recorded pose is relative to it.
    transform()->SetPosition(StartPos);
    if (SkinRoot) {
        SkinRoot->transform()->SetLocalPosition(BallStartLocalPos);
        SkinRoot->transform()->SetLocalRotation(BallStartLocalRot);
    }
    // The body jumped back to the start: its trail must not draw a streak from where it was.
    if (engine::TrailRenderer* trail = NormalTrail.get()) trail->Clear();

    if (CameraControll* camera = GameCameraControll()) camera->Restart();

    if (engine::Transform* beak = BeakTrans.get()) {
        startBeakTransCache = beak->position();
        beak->SetLocalRotation(glm::quat(1, 0, 0, 0));
        beak->SetLocalPosition({0, 2, 0});
    }
}

void PlayerControll::LoadSkin(int skinIndex) {
    GameData* data = GameData::Instance();
    if (!data || data->BallSkins.empty() || !SkinRoot) return;
    // A negative or too large index falls back to the first skin: with 5 skins, both -1 and 7 load
    // skin 0. Nothing already under SkinRoot is removed, so a second call adds another copy beside
    // the first.
    size_t index = skinIndex >= 0 ? static_cast<size_t>(skinIndex) : 0;
    if (index >= data->BallSkins.size()) index = 0;
    engine::Template* skin = data->BallSkins[index].get();
    if (!skin) return;
    engine::GameObject* copy = world()->Instantiate(*skin, SkinRoot->transform(), false);
    copy->transform()->SetLocalPosition({0, 0, 0});
}

}  // namespace peckish
