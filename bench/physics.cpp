// The engine's physics next to the raw Bullet loops it is built on, on the same bodies:
//   - a fixed step with its contact dispatch, against stepSimulation(0.02, 0) and one walk over the
//     contact manifolds: 200 boxes resting on a floor (asleep, and kept awake), and a 300-block
//     tower of static and kinematic colliders with 20 dynamic bodies kept awake;
//   - a closest-hit ray cast into the tower, against rayTest on the same Bullet world;
//   - making colliders (what a clone of a level costs) up to their first sync.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kBoxes = 200;
constexpr int kTowerBlocks = 300;
constexpr int kTowerBalls = 20;

// ---- Scenes, once through the engine and once in raw Bullet --------------------------------------

glm::vec3 BoxSpot(int i) {
    return {(i % 20) * 1.5f - 15.0f, 0.5f, (i / 20) * 1.5f - 7.5f};
}
// Blocks of the tower: 2 wide, 1 high, 1 deep, three side by side, 100 rows.
glm::vec3 BlockSpot(int i) {
    return {(i % 3) * 2.0f - 2.0f, (i / 3) * 1.0f + 0.5f, 0.0f};
}
glm::vec3 BallSpot(int i) {
    return {(i % 10) * 1.2f - 6.0f, 0.5f, -3.0f - (i / 10) * 1.2f};
}

// How many bodies are awake, as a label.
std::string AwakeLabel(const btDiscreteDynamicsWorld& world) {
    int awake = 0;
    const auto& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        awake += !o->isStaticOrKinematicObject() && o->isActive();
    }
    return std::to_string(awake) + " awake";
}

// Counts the stays it is told of, so that the dispatch reaches a behaviour.
class StayCounter : public engine::Behaviour {
public:
    int stays = 0;
    void OnCollisionStay(const engine::Collision&) override { ++stays; }
};

struct EngineScene {
    EngineScene() {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
    }
    engine::World world;
    engine::PhysicsWorld& physics = world.GetSystem<engine::PhysicsWorld>();

    engine::GameObject* Box(const glm::vec3& at, const glm::vec3& size) {
        engine::GameObject* go = world.CreateObject("Box");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    void Floor(bool listening = true) {
        engine::GameObject* floor = Box({0, -0.5f, 0}, {60, 1, 60});
        if (listening) floor->AddComponent<StayCounter>();
    }
    void Settle(int steps) {
        for (int i = 0; i < steps; ++i)
            physics.FixedStep(kStep);
    }
};

struct RawScene {
    // The engine's world settings, so that the comparison shows what the engine's layer costs:
    // gravity, and bounds refreshed only for objects that are awake or were moved.
    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }
    ~RawScene() {
        for (auto& o : objects) {
            if (auto* rb = btRigidBody::upcast(o.get())) {
                world.removeRigidBody(rb);
            } else {
                world.removeCollisionObject(o.get());
            }
        }
    }
    btRigidBody* Body(btCollisionShape* shape, const glm::vec3& at, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = body.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }
    btCollisionObject* Static(btCollisionShape* shape, const glm::vec3& at) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        btCollisionObject* raw = object.get();
        world.addCollisionObject(raw, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        raw->forceActivationState(ISLAND_SLEEPING);  // as Bullet does for a static rigid body
        objects.push_back(std::move(object));
        return raw;
    }
    void Floor() { Static(&floorShape, {0, -0.5f, 0}); }
    // The raw loop: one step, then one walk over the manifolds.
    int Step() {
        world.stepSimulation(kStep, 0);
        int touching = 0;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i)
            touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return touching;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(30, 0.5f, 30)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape blockShape{btVector3(1, 0.5f, 0.5f)};
    btSphereShape ballShape{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// ---- Resting boxes --------------------------------------------------------------------------------

// Arguments: 0 asleep, 1 kept awake, 2 kept awake with no behaviour on the floor to tell.
void BM_EngineStepRestingBoxes(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    EngineScene scene;
    scene.Floor(state.range(0) != 2);
    for (int i = 0; i < kBoxes; ++i) {
        engine::GameObject* box = scene.Box(BoxSpot(i), {1, 1, 1});
        box->AddComponent<engine::Rigidbody>()->SetSleepThreshold(awake ? 0.0f : 0.1f);
    }
    scene.Settle(300);
    for (auto _ : state)
        scene.physics.FixedStep(kStep);
    state.SetLabel(AwakeLabel(*scene.physics.bulletWorld()) + (state.range(0) == 2 ? ", nobody told" : ""));
}
BENCHMARK(BM_EngineStepRestingBoxes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStepRestingBoxes(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    RawScene scene;
    scene.Floor();
    for (int i = 0; i < kBoxes; ++i) {
        btRigidBody* box = scene.Body(&scene.boxShape, BoxSpot(i), 1);
        if (awake) box->setActivationState(DISABLE_DEACTIVATION);
    }
    for (int i = 0; i < 300; ++i)
        scene.Step();
    int touching = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(touching += scene.Step());
    state.SetLabel(AwakeLabel(scene.world));
}
BENCHMARK(BM_RawBulletStepRestingBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- The tower ------------------------------------------------------------------------------------

void BuildTower(EngineScene& scene) {
    scene.Floor();
    for (int i = 0; i < kTowerBlocks; ++i) {
        engine::GameObject* block = scene.Box(BlockSpot(i), {2, 1, 1});
        if (i % 2) block->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    }
    for (int i = 0; i < kTowerBalls; ++i) {
        engine::GameObject* ball = scene.world.CreateObject("Ball");
        ball->transform()->SetPosition(BallSpot(i));
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        ball->AddComponent<engine::Rigidbody>()->SetSleepThreshold(0);
    }
    scene.Settle(100);
}

void BuildTower(RawScene& scene) {
    scene.Floor();
    for (int i = 0; i < kTowerBlocks; ++i) {
        if (i % 2) {
            btRigidBody* block = scene.Body(&scene.blockShape, BlockSpot(i), 0);
            block->setCollisionFlags(block->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            scene.Static(&scene.blockShape, BlockSpot(i));
        }
    }
    for (int i = 0; i < kTowerBalls; ++i)
        scene.Body(&scene.ballShape, BallSpot(i), 1)->setActivationState(DISABLE_DEACTIVATION);
    for (int i = 0; i < 100; ++i)
        scene.Step();
}

void BM_EngineStepTower(benchmark::State& state) {
    EngineScene scene;
    BuildTower(scene);
    for (auto _ : state)
        scene.physics.FixedStep(kStep);
}
BENCHMARK(BM_EngineStepTower)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStepTower(benchmark::State& state) {
    RawScene scene;
    BuildTower(scene);
    int touching = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(touching += scene.Step());
}
BENCHMARK(BM_RawBulletStepTower)->Unit(benchmark::kMicrosecond);

// ---- Ray casts into the tower ---------------------------------------------------------------------

// Rays from in front of the tower into it at each row in turn (a hit), or past its side (a miss).
glm::vec3 RayOrigin(int i, bool hit) {
    return {hit ? 0.3f : 8.0f, (i % 100) + 0.5f, -10.0f};
}

void BM_EngineRaycastTower(benchmark::State& state) {
    const bool hit = state.range(0) != 0;
    EngineScene scene;
    BuildTower(scene);
    engine::RaycastHit result;
    int i = 0, hits = 0;
    for (auto _ : state)
        hits += scene.physics.Raycast(RayOrigin(i++, hit), {0, 0, 1}, result);
    if (hit != (hits == i)) state.SkipWithError("unexpected hits");
    state.SetLabel(hit ? "hit" : "miss");
}
BENCHMARK(BM_EngineRaycastTower)->Arg(1)->Arg(0);

void BM_RawBulletRaycastTower(benchmark::State& state) {
    const bool hit = state.range(0) != 0;
    EngineScene scene;  // the same Bullet world underneath
    BuildTower(scene);
    btDiscreteDynamicsWorld& world = *scene.physics.bulletWorld();
    int i = 0, hits = 0;
    for (auto _ : state) {
        glm::vec3 o = RayOrigin(i++, hit);
        btVector3 from(o.x, o.y, o.z), to(o.x, o.y, o.z + 100);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world.rayTest(from, to, result);
        hits += result.hasHit();
    }
    if (hit != (hits == i)) state.SkipWithError("unexpected hits");
    state.SetLabel(hit ? "hit" : "miss");
}
BENCHMARK(BM_RawBulletRaycastTower)->Arg(1)->Arg(0);

// ---- Making colliders -----------------------------------------------------------------------------

// Objects with a box collider made and destroyed again within a frame: no physics-engine object.
void BM_EngineMakeColliderObject(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) {
        engine::GameObject* go = scene.Box({0, 0, 0}, {1, 1, 1});
        scene.world.DestroyImmediate(go);
    }
}
BENCHMARK(BM_EngineMakeColliderObject);

// The same without a collider, for the difference.
void BM_EngineMakePlainObject(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state)
        scene.world.DestroyImmediate(scene.world.CreateObject("Box"));
}
BENCHMARK(BM_EngineMakePlainObject);

// 300 static box colliders made and taken into the physics world (one level build), per collider.
void BM_EngineColliderFirstSync(benchmark::State& state) {
    EngineScene scene;
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        for (int i = 0; i < kTowerBlocks; ++i)
            made.push_back(scene.Box(BlockSpot(i), {2, 1, 1}));
        scene.physics.Sync();
        state.PauseTiming();
        for (engine::GameObject* go : made)
            scene.world.DestroyImmediate(go);
        made.clear();
        scene.physics.Sync();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTowerBlocks);
}
BENCHMARK(BM_EngineColliderFirstSync)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
