// The physics world on Bullet.
//
//   1. Proxies: what each Bullet object points back to
//   2. Filters: which pairs Bullet looks at
//   3. State, construction and teardown
//   4. Registration
//   5. Sync: bodies, colliders and their shapes
//   6. Step: write-back and sweeps of fast bodies
//   7. Touches and callbacks
//   8. Queries and settings
//   9. Checks
//
// Static colliders are Bullet collision objects of their own. A rigid body is one btRigidBody whose
// shape is its solid colliders (the collider's own shape for one, a compound for more); its trigger
// colliders are objects of their own that follow it ("followers"), since a Bullet object either
// responds to contacts or does not. Bullet objects are made at the first sync after a component
// registers, so that cloning objects with colliders costs next to nothing.

#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace engine {

// ---- 1. Proxies -----------------------------------------------------------------------------------

namespace {

constexpr float kTouchDistance = 0.02f;    // manifold points nearer than this count as touching
constexpr float kTeleportDistance = 1.0f;  // a kinematic body moved further in one step is placed, not swept
constexpr float kPoseTolerance = 1e-5f;    // below this a collider's offset in its body has not changed
constexpr float kSweptSphereShare = 0.8f;  // Bullet's continuous test sweeps a sphere this share of the body

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion Bt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::vec3 Glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
glm::quat Glm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btMatrix3x3& b = t.getBasis();
    float sum = o.x() + o.y() + o.z();
    for (int r = 0; r < 3; ++r)
        sum += b[r].x() + b[r].y() + b[r].z();
    return std::isfinite(sum);
}

bool NearPose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseTolerance * kPoseTolerance) return false;
    float dot = std::abs(a.getRotation().dot(b.getRotation()));
    return dot >= 1.0f - kPoseTolerance;
}

btTransform TransformPose(const Transform& t) {
    return btTransform(Bt(t.rotation()), Bt(t.position()));
}

// The collider's own frame in world space: its transform's rotation, at its scaled centre.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = *c.transform();
    return btTransform(Bt(t.rotation()), Bt(t.TransformPoint(c.center())));
}

enum class ProxyKind { StaticCollider, Body, Follower };

struct BodyProxy;

// What a Bullet object's user pointer names.
struct Proxy {
    ProxyKind kind = ProxyKind::StaticCollider;
    BodyProxy* body = nullptr;  // the rigid body the object belongs to (the body itself for a body)
    bool trigger = false;       // responds to no contact
    bool dynamic = false;       // moved by the solver
};

struct ColliderProxy : Proxy {
    Collider* collider = nullptr;
    ObjectId id;
    BodyProxy* owner = nullptr;  // the nearest rigid body on the object or an ancestor
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;       // a static collider's object, or a trigger's follower
    btTransform local = btTransform::getIdentity();  // the collider's frame in its owner's transform frame
    glm::vec3 scale{-1.0f};                          // lossy scale the shape was made for
    float inscribed = 0;                             // radius of a sphere inside the shape
    uint64_t version = 0;                            // transform world version last taken
    uint32_t receiversStep = 0;                      // the step `receivers` was found in
    bool receivers = false;                          // behaviours on its object or its body's
    int layer = -1;
    bool isTrigger = false;  // as the Bullet objects are set up now
    bool fresh = true;       // not yet synced
    bool gone = false;       // object marked for destruction
    bool shapeDirty = true;
    bool flagsDirty = false;
    bool inWorld = false;  // `object` is in the Bullet world
};

struct BodyProxy : Proxy {
    Rigidbody* rigidbody = nullptr;
    ObjectId id;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> parts;                  // every collider it owns
    std::vector<ColliderProxy*> solids;                 // compound children in order, or the one direct shape
    std::vector<ColliderProxy*> followers;              // its triggers
    btTransform frame = btTransform::getIdentity();     // Bullet's body frame in the transform frame
    btTransform lastPose = btTransform::getIdentity();  // transform frame, as last taken or written
    btVector3 unitInertia{1, 1, 1};                     // local inertia for a mass of 1
    glm::vec3 preVelocity{0.0f};                        // before the current step
    uint64_t version = 0;
    uint32_t movedStep = 0;  // the step before which code last moved it
    float sweepThreshold = std::numeric_limits<float>::infinity();  // displacement a step that sweeps
    float ccdRadius = 0;  // inscribed radius of a single convex solid, else 0
    int group = 0;
    int mask = 0;
    bool rebuild = true;
    bool gone = false;
    bool inWorld = false;
    bool wasActive = false;
    bool frameIsTransform = true;    // `frame` is the identity
    bool nested = false;             // has a rigid body above it
    bool settled = false;            // settings applied once
    std::vector<ObjectId> carriers;  // the objects above it that have a rigid body, nearest first
};

Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// The collider an object (and a compound child index) stands for.
ColliderProxy* PartOf(const btCollisionObject* o, int childIndex) {
    Proxy* p = ProxyOf(o);
    if (!p) return nullptr;
    if (p->kind != ProxyKind::Body) return static_cast<ColliderProxy*>(p);
    auto* b = static_cast<BodyProxy*>(p);
    if (b->compound) {
        return childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()) ? b->solids[childIndex]
                                                                                  : nullptr;
    }
    return b->solids.empty() ? nullptr : b->solids.front();
}

int LayerBit(int layer) {
    return static_cast<int>(1u << (layer & 31));
}

// ---- 2. Filters -----------------------------------------------------------------------------------

// A kinematic body under another body in the hierarchy rides it: it goes wherever its carrier
// goes, so the two move as one, and a contact between them could only push the carrier along with
// its own rider, without end.
bool Rides(const BodyProxy& rider, const BodyProxy& carrier) {
    if (rider.dynamic || rider.carriers.empty()) return false;
    const ObjectId id = carrier.rigidbody->gameObject()->id();
    return std::find(rider.carriers.begin(), rider.carriers.end(), id) != rider.carriers.end();
}

// Pairs that can report something: not two static colliders, not parts of one body, not a rider
// and its carrier, and for two solids one must be moved by the solver.
bool Allowed(const Proxy& a, const Proxy& b) {
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    if (a.body && b.body && (Rides(*a.body, *b.body) || Rides(*b.body, *a.body))) return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    return true;
}

bool LayersMeet(const btBroadphaseProxy* p0, const btBroadphaseProxy* p1) {
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!LayersMeet(p0, p1)) return false;
        const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && Allowed(*a, *b);
    }
};

// Compound children carry their collider's layer in the shape's user index.
bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    int la = a->getUserIndex();
    int lb = b->getUserIndex();
    return la < 0 || lb < 0 || Layers::Project().Collide(la, lb);
}

// Wakes the dynamic bodies near a static collider that was placed or moved.
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (btRigidBody* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject())
            rb->activate(true);
        return true;
    }
};

// Rigid-body damping per second that divides the velocity by (1 + drag x step) each step.
float DampingFor(float drag) {
    if (!(drag > 0)) return 0;
    const float dt = Time::fixedDeltaTime;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// ---- 3. State, construction and teardown ----------------------------------------------------------

namespace {

enum class TouchKind : uint8_t { Enter, Stay, Trigger };

struct ContactRecord {
    glm::vec3 point;
    glm::vec3 normal;  // from the second collider towards the first
    float separation;
};

// A touch found in a step, waiting for delivery.
struct Touch {
    TouchKind kind;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;  // the bodies the colliders belonged to in the step
    Ref<Rigidbody> bodyB;
    uint32_t firstContact = 0;
    uint32_t contactCount = 0;
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
    glm::vec3 impulse{0.0f};  // on the first collider
    bool toA = false;         // a side has behaviours to tell
    bool toB = false;
};

struct SweepHit {
    ColliderProxy* part;
    const btCollisionObject* partObject;
    const btCollisionObject* other;
    int otherChild;
};

uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

struct PhysicsWorld::State {
    explicit State(World& w) : world(w) {}

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btSphereShape emptyShape{0.05f};  // the shape of a body without solid colliders; it meets nothing
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::unordered_map<const GameObject*, BodyProxy*> bodyByObject;
    // Bullet objects taken out of the world, kept until the pair table has let go of them.
    std::vector<std::unique_ptr<btCollisionObject>> retired;
    std::array<uint32_t, 32> matrix{};
    std::vector<BodyProxy*> simulated;       // dynamic bodies in the Bullet world
    std::vector<BodyProxy*> awakeKinematic;  // kinematic bodies woken by a move or a rebuild
    bool listsDirty = true;

    uint64_t stamp = 0;  // GameObject::editStamp() at the last full sync
    bool dirty = true;   // registrations or flags changed since
    bool ownersDirty = false;
    bool anyNested = false;
    uint64_t hierarchyStamp = 0;  // Transform::hierarchyStamp() when the carriers were last found

    PairTable pairs;
    std::vector<Touch> touches;
    std::vector<ContactRecord> contacts;
    std::vector<Touch> deliveringTouches;  // the copy being delivered
    std::vector<ContactRecord> deliveringContacts;
    std::vector<ContactPoint> points;
    std::vector<SweepHit> sweepHits;
    std::vector<std::pair<const std::type_info*, bool>> behaviourTypes;
    uint32_t step = 0;
    bool delivering = false;

    // These read and write the components' engine-side fields.
    static void ApplySettings(State& s, BodyProxy& b);
    static void CreateBody(BodyProxy& b);
};

namespace {

using State = PhysicsWorld::State;

void WakeAround(State& s, const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    btVector3 margin(0.05f, 0.05f, 0.05f);
    WakeCallback wake;
    s.broadphase.aabbTest(lo - margin, hi + margin, wake);
}

void Retire(State& s, std::unique_ptr<btCollisionObject> object) {
    if (object) s.retired.push_back(std::move(object));
}

void RetireObject(State& s, ColliderProxy& c) {
    if (!c.object) return;
    if (c.inWorld) {
        WakeAround(s, *c.object);  // what rested on it falls
        s.dynamics.removeCollisionObject(c.object.get());
    }
    c.inWorld = false;
    Retire(s, std::move(c.object));
}

// Takes the body and its followers out of the Bullet world, leaving no pointer into the parts'
// shapes; the next sync builds it again.
void TakeBodyOut(State& s, BodyProxy& b) {
    if (b.inWorld) {
        WakeAround(s, *b.rb);
        s.dynamics.removeRigidBody(b.rb.get());
        s.listsDirty = true;
    }
    b.inWorld = false;
    if (b.rb) b.rb->setCollisionShape(&s.emptyShape);
    b.compound.reset();
    for (ColliderProxy* p : b.followers) {
        if (p->inWorld) s.dynamics.removeCollisionObject(p->object.get());
        p->inWorld = false;
    }
    b.solids.clear();
    b.followers.clear();
    b.rebuild = true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : m(std::make_unique<State>(world)) {
    State& s = *m;
    s.dynamics.setGravity(Bt(s.gravity));
    // Static colliders keep their bounds until moved (we update those ourselves), sleeping bodies too.
    s.dynamics.setForceUpdateAllAabbs(false);
    s.dynamics.getPairCache()->setOverlapFilterCallback(&s.filter);
    gCompoundChildShapePairCallback = ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = ChildShapesMeet;
    for (int i = 0; i < 32; ++i)
        s.matrix[i] = Layers::Project().CollisionMask(i);
}

PhysicsWorld::~PhysicsWorld() {
    State& s = *m;
    Physics::Forget(this);
    // The world tears its objects down after its systems and without hooks: let go of them here.
    for (auto& c : s.colliders) {
        if (c->object && c->inWorld) s.dynamics.removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->collider->m_physics = nullptr;
        c->collider->m_slot = -1;
    }
    for (auto& b : s.bodies) {
        if (b->inWorld) s.dynamics.removeRigidBody(b->rb.get());
        b->inWorld = false;
        for (ColliderProxy* p : b->followers)
            p->inWorld = false;
        b->rigidbody->m_physics = nullptr;
        b->rigidbody->m_slot = -1;
        b->rigidbody->m_body = nullptr;
        if (b->rb) b->rb->setCollisionShape(&s.emptyShape);
        b->compound.reset();
    }
    s.pairs.clear();
    s.bodies.clear();
    s.colliders.clear();
    s.retired.clear();
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() const {
    return &m->dynamics;
}
size_t PhysicsWorld::colliderCount() const {
    return m->colliders.size();
}
size_t PhysicsWorld::bodyCount() const {
    return m->bodies.size();
}

// ---- 4. Registration ------------------------------------------------------------------------------

namespace {

void RemovePart(State& s, BodyProxy& b, ColliderProxy& c) {
    TakeBodyOut(s, b);
    std::erase(b.parts, &c);
}

void SetOwner(State& s, ColliderProxy& c, BodyProxy* owner) {
    if (c.owner) RemovePart(s, *c.owner, c);
    RetireObject(s, c);  // a static object or follower is made again for the new owner
    c.owner = owner;
    c.body = nullptr;
    if (owner) {
        owner->parts.push_back(&c);
        owner->rebuild = true;
    }
    c.flagsDirty = true;
}

}  // namespace

void PhysicsWorld::Register(Collider* collider) {
    State& s = *m;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = collider;
    proxy->id = collider->id();
    collider->m_physics = this;
    collider->m_slot = static_cast<int>(s.colliders.size());
    s.colliders.push_back(std::move(proxy));
    s.dirty = true;
}

void PhysicsWorld::Unregister(Collider* collider) {
    State& s = *m;
    if (collider->m_physics != this) return;
    size_t slot = static_cast<size_t>(collider->m_slot);
    ColliderProxy& c = *s.colliders[slot];
    if (c.owner) RemovePart(s, *c.owner, c);
    RetireObject(s, c);
    if (slot + 1 != s.colliders.size()) {
        std::swap(s.colliders[slot], s.colliders.back());
        s.colliders[slot]->collider->m_slot = static_cast<int>(slot);
    }
    s.colliders.pop_back();
    collider->m_physics = nullptr;
    collider->m_slot = -1;
    s.dirty = true;
}

void PhysicsWorld::ColliderChanged(Collider* collider, bool shape) {
    State& s = *m;
    if (collider->m_physics != this) return;
    ColliderProxy& c = *s.colliders[static_cast<size_t>(collider->m_slot)];
    (shape ? c.shapeDirty : c.flagsDirty) = true;
    s.dirty = true;
}

namespace {

BodyProxy* ResolveOwner(const State& s, const Collider& collider) {
    if (s.bodyByObject.empty()) return nullptr;
    for (const Transform* t = collider.transform(); t; t = t->parent()) {
        auto it = s.bodyByObject.find(t->gameObject());
        if (it != s.bodyByObject.end() && !it->second->gone) return it->second;
    }
    return nullptr;
}

}  // namespace

Rigidbody* PhysicsWorld::OwnerOf(const Collider* collider) const {
    const State& s = *m;
    if (collider->m_physics != this) return nullptr;
    const ColliderProxy& c = *s.colliders[static_cast<size_t>(collider->m_slot)];
    BodyProxy* owner = c.owner;
    if (c.fresh || s.ownersDirty || collider->transform()->worldVersion() != c.version)
        owner = ResolveOwner(s, *collider);
    return owner ? owner->rigidbody : nullptr;
}

void PhysicsWorld::Register(Rigidbody* body) {
    State& s = *m;
    GameObject* go = body->gameObject();
    if (s.bodyByObject.count(go)) {
        Log::Error("a second Rigidbody on \"" + go->Path() + "\" is ignored");
        return;
    }
    auto proxy = std::make_unique<BodyProxy>();
    proxy->kind = ProxyKind::Body;
    proxy->body = proxy.get();
    proxy->rigidbody = body;
    proxy->id = body->id();
    s.bodyByObject[go] = proxy.get();
    body->m_physics = this;
    body->m_slot = static_cast<int>(s.bodies.size());
    s.bodies.push_back(std::move(proxy));
    s.dirty = true;
    s.ownersDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody* body) {
    State& s = *m;
    if (body->m_physics != this) return;
    size_t slot = static_cast<size_t>(body->m_slot);
    BodyProxy& b = *s.bodies[slot];
    // Its colliders look for a new owner (or become static) at the next sync.
    if (b.rb && body->live()) {
        body->m_velocity = Glm(b.rb->getLinearVelocity());
        body->m_angularVelocity = Glm(b.rb->getAngularVelocity());
    }
    TakeBodyOut(s, b);
    for (ColliderProxy* p : b.parts) {
        RetireObject(s, *p);
        p->owner = nullptr;
        p->flagsDirty = true;
    }
    b.parts.clear();
    if (b.rb) Retire(s, std::unique_ptr<btCollisionObject>(b.rb.release()));
    auto it = s.bodyByObject.find(body->gameObject());
    if (it != s.bodyByObject.end() && it->second == &b) s.bodyByObject.erase(it);
    std::erase(s.awakeKinematic, &b);
    s.listsDirty = true;
    if (slot + 1 != s.bodies.size()) {
        std::swap(s.bodies[slot], s.bodies.back());
        s.bodies[slot]->rigidbody->m_slot = static_cast<int>(slot);
    }
    s.bodies.pop_back();
    body->m_physics = nullptr;
    body->m_slot = -1;
    body->m_body = nullptr;
    s.dirty = true;
    s.ownersDirty = true;
}

// ---- 5. Sync --------------------------------------------------------------------------------------

namespace {

void ReportBadPose(const Component& c) {
    Log::Error("physics: \"" + c.gameObject()->Path() +
               "\" has a position or rotation that is not a number; it is left where it was");
}

void EnsureShape(ColliderProxy& c) {
    if (c.shape && !c.shapeDirty) {
        c.shape->setUserIndex(c.layer);
        return;
    }
    c.shape = c.collider->MakeShape(c.scale);
    c.shape->setUserIndex(c.layer);
    btVector3 lo, hi;
    c.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    c.inscribed = std::min({half.x(), half.y(), half.z()});
    c.shapeDirty = false;
}

void MoveFollowers(State& s, BodyProxy& b) {
    for (ColliderProxy* p : b.followers) {
        p->object->setWorldTransform(b.lastPose * p->local);
        if (p->inWorld) s.dynamics.updateSingleAabb(p->object.get());
    }
}

void MirrorActivation(BodyProxy& b) {
    int state = b.rb->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    for (ColliderProxy* p : b.followers)
        p->object->forceActivationState(state);
}

// Places a body at a transform pose written by code (or moved through a parent).
void WakeKinematic(State& s, BodyProxy& b) {
    if (b.dynamic || b.rb->getActivationState() == DISABLE_DEACTIVATION) return;
    if (std::find(s.awakeKinematic.begin(), s.awakeKinematic.end(), &b) == s.awakeKinematic.end())
        s.awakeKinematic.push_back(&b);
}

void MoveBody(State& s, BodyProxy& b, const btTransform& pose) {
    btRigidBody& rb = *b.rb;
    btTransform bullet = b.frameIsTransform ? pose : pose * b.frame;
    if (b.dynamic) {
        rb.setWorldTransform(bullet);
        rb.setInterpolationWorldTransform(bullet);
    } else {
        // Kinematic: Bullet takes the displacement over the step as the body's velocity.
        bool far = (bullet.getOrigin() - rb.getWorldTransform().getOrigin()).length() > kTeleportDistance;
        rb.setWorldTransform(bullet);
        if (far) rb.setInterpolationWorldTransform(bullet);
    }
    rb.activate(true);
    b.movedStep = s.step + 1;
    WakeKinematic(s, b);
    b.lastPose = pose;
    if (b.inWorld) s.dynamics.updateSingleAabb(&rb);
    MoveFollowers(s, b);
    MirrorActivation(b);
}

void ApplyGravity(State& s, BodyProxy& b) {
    btRigidBody& rb = *b.rb;
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bool on = b.rigidbody->useGravity() && b.dynamic;
    rb.setGravity(on ? Bt(s.gravity) : btVector3(0, 0, 0));
}

}  // namespace

// Mass, motion type, damping, constraints, sleeping and continuous collision from the component.
void PhysicsWorld::State::ApplySettings(State& s, BodyProxy& b) {
    Rigidbody& r = *b.rigidbody;
    btRigidBody& rb = *b.rb;
    const bool kinematic = r.isKinematic();
    const bool first = !b.settled;
    const bool wasKinematic = r.m_bodyKinematic;
    if (kinematic) {
        if (!first && !wasKinematic) {
            r.m_velocity = Glm(rb.getLinearVelocity());
            r.m_angularVelocity = Glm(rb.getAngularVelocity());
        }
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        float mass = std::max(r.mass(), 1e-7f);
        rb.setMassProps(mass, b.unitInertia * mass);
        if (first || wasKinematic) {
            rb.setLinearVelocity(Bt(r.m_velocity));
            rb.setAngularVelocity(Bt(r.m_angularVelocity));
        }
    }
    rb.updateInertiaTensor();
    r.m_bodyKinematic = kinematic;
    if (b.dynamic == kinematic) s.listsDirty = true;
    b.dynamic = !kinematic;
    b.settled = true;
    ApplyGravity(s, b);
    rb.setDamping(DampingFor(r.drag()), DampingFor(r.angularDrag()));
    int c = r.constraints();
    rb.setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    rb.setAngularFactor(
        btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    float sleep = r.sleepThreshold();
    if (sleep > 0) {
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.setSleepingThresholds(sleep, sleep);
    } else {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    }
    if (b.dynamic && b.ccdRadius > 0) {
        rb.setCcdMotionThreshold(b.ccdRadius);
        rb.setCcdSweptSphereRadius(b.ccdRadius * kSweptSphereShare);
    } else {
        rb.setCcdMotionThreshold(0);
    }
}

namespace {

void AddBody(State& s, BodyProxy& b) {
    s.dynamics.addRigidBody(b.rb.get(), b.group, b.mask);
    b.inWorld = true;
    s.listsDirty = true;
    ApplyGravity(s, b);  // adding a body sets the world's gravity on it
}

}  // namespace

void PhysicsWorld::State::CreateBody(BodyProxy& b) {
    Rigidbody& r = *b.rigidbody;
    const Transform& t = *r.transform();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr, btVector3(1, 1, 1));
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(static_cast<Proxy*>(&b));
    b.version = t.worldVersion();
    b.lastPose = TransformPose(t);
    if (!Finite(b.lastPose)) {
        ReportBadPose(r);
        b.lastPose.setIdentity();
    }
    b.rb->setWorldTransform(b.lastPose);
    b.rb->setInterpolationWorldTransform(b.lastPose);
    r.m_body = b.rb.get();
    b.rebuild = true;
}

namespace {

void PlaceFollower(State& s, BodyProxy& b, ColliderProxy& p) {
    if (!p.object) {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setUserPointer(static_cast<Proxy*>(&p));
    }
    p.kind = ProxyKind::Follower;
    p.body = &b;
    p.trigger = true;
    p.dynamic = false;
    p.object->setCollisionShape(p.shape.get());
    p.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    p.object->setWorldTransform(b.lastPose * p.local);
    s.dynamics.addCollisionObject(p.object.get(), LayerBit(p.layer),
                                  static_cast<int>(s.matrix[p.layer & 31]));
    p.inWorld = true;
    p.object->forceActivationState(b.rb->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
}

void RebuildBody(State& s, BodyProxy& b) {
    b.rebuild = false;
    if (b.gone || !b.rb) return;
    TakeBodyOut(s, b);
    b.rebuild = false;
    float minInscribed = std::numeric_limits<float>::infinity();
    for (ColliderProxy* p : b.parts) {
        if (p->gone) continue;
        EnsureShape(*p);
        p->isTrigger = p->collider->isTrigger();
        p->flagsDirty = false;
        (p->isTrigger ? b.followers : b.solids).push_back(p);
        minInscribed = std::min(minInscribed, p->inscribed);
    }
    btRigidBody& rb = *b.rb;
    btCollisionShape* shape = &s.emptyShape;
    b.frame.setIdentity();
    b.ccdRadius = 0;
    if (b.solids.size() == 1) {
        // One solid: the body turns about the collider's centre and Bullet's continuous test applies.
        shape = b.solids.front()->shape.get();
        b.frame = b.solids.front()->local;
        if (shape->isConvex()) b.ccdRadius = b.solids.front()->inscribed;
    } else if (b.solids.size() > 1) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderProxy* p : b.solids)
            b.compound->addChildShape(p->local, p->shape.get());
        shape = b.compound.get();
    }
    rb.setCollisionShape(shape);
    btCollisionShape* massShape = shape;
    if (b.solids.empty() && !b.followers.empty()) massShape = b.followers.front()->shape.get();
    massShape->calculateLocalInertia(1.0f, b.unitInertia);
    b.group = 0;
    b.mask = 0;
    for (ColliderProxy* p : b.solids) {
        b.group |= LayerBit(p->layer);
        b.mask |= static_cast<int>(s.matrix[p->layer & 31]);
    }
    b.sweepThreshold = minInscribed;
    b.frameIsTransform = b.frame == btTransform::getIdentity();
    btTransform bullet = b.lastPose * b.frame;
    rb.setWorldTransform(bullet);
    rb.setInterpolationWorldTransform(bullet);
    State::ApplySettings(s, b);
    AddBody(s, b);
    rb.activate(true);
    WakeKinematic(s, b);
    for (ColliderProxy* p : b.followers)
        PlaceFollower(s, b, *p);
}

void SyncBody(State& s, BodyProxy& b) {
    GameObject* go = b.rigidbody->gameObject();
    if (b.gone) {
        if (go->destroyPending()) return;
        // Moved out from under a destroyed object: it stays, and comes back with its colliders.
        b.gone = false;
        b.rebuild = true;
        b.version = 0;
        s.ownersDirty = true;
    }
    if (go->destroyPending()) {
        TakeBodyOut(s, b);
        b.rebuild = false;
        b.gone = true;
        return;
    }
    if (!b.rb) {
        State::CreateBody(b);
        return;
    }
    const Transform& t = *go->transform();
    uint64_t v = t.worldVersion();
    if (v == b.version) return;
    b.version = v;
    btTransform pose = TransformPose(t);
    if (pose == b.lastPose) return;
    if (!Finite(pose)) {
        ReportBadPose(*b.rigidbody);
        return;
    }
    MoveBody(s, b, pose);
}

void SyncStatic(State& s, ColliderProxy& c, bool moved, bool rebuild) {
    const Collider& col = *c.collider;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(static_cast<Proxy*>(&c));
        rebuild = true;
    }
    c.kind = ProxyKind::StaticCollider;
    c.body = nullptr;
    c.dynamic = false;
    btTransform pose = ColliderPose(col);
    if (!Finite(pose)) {
        if (moved) ReportBadPose(col);
        return;
    }
    if (rebuild || !c.inWorld) {
        if (c.inWorld) s.dynamics.removeCollisionObject(c.object.get());
        c.inWorld = false;
        EnsureShape(c);
        c.isTrigger = col.isTrigger();
        c.trigger = c.isTrigger;
        c.flagsDirty = false;
        c.object->setCollisionShape(c.shape.get());
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        c.object->setWorldTransform(pose);
        s.dynamics.addCollisionObject(c.object.get(), LayerBit(c.layer),
                                      static_cast<int>(s.matrix[c.layer & 31]));
        c.object->forceActivationState(ISLAND_SLEEPING);
        c.inWorld = true;
        WakeAround(s, *c.object);
    } else if (moved && !(pose == c.object->getWorldTransform())) {
        c.object->setWorldTransform(pose);
        s.dynamics.updateSingleAabb(c.object.get());
        WakeAround(s, *c.object);
    }
}

void SyncCollider(State& s, ColliderProxy& c, bool owners) {
    const Collider& col = *c.collider;
    GameObject* go = col.gameObject();
    if (c.gone) {
        if (go->destroyPending()) return;
        // Back from under a destroyed object: placed again as a new collider is.
        c.gone = false;
        c.fresh = true;
        c.owner = nullptr;
        c.shapeDirty = true;
        c.flagsDirty = true;
        owners = true;
    }
    if (go->destroyPending()) {
        // Out of its owner's parts, it no longer points at the owner either: the body may be
        // destroyed before this collider is.
        if (c.owner) RemovePart(s, *c.owner, c);
        c.owner = nullptr;
        RetireObject(s, c);
        c.gone = true;
        return;
    }
    const Transform& t = *go->transform();
    uint64_t v = t.worldVersion();
    // Changed flags or a new centre place the collider again, as a move does.
    bool moved = c.fresh || v != c.version || c.flagsDirty;
    if (owners || moved) {
        BodyProxy* owner = ResolveOwner(s, col);
        if (owner != c.owner || c.fresh) {
            if (owner != c.owner) SetOwner(s, c, owner);
            moved = true;
        }
    }
    c.fresh = false;
    if (moved) {
        c.version = v;
        glm::vec3 scale = glm::abs(t.lossyScale());
        if (scale != c.scale) {
            c.scale = scale;
            c.shapeDirty = true;
        }
    }
    int layer = go->layer() & 31;
    bool restyle = c.flagsDirty || c.shapeDirty || layer != c.layer || col.isTrigger() != c.isTrigger;
    c.layer = layer;
    if (c.owner) {
        BodyProxy& b = *c.owner;
        if (moved) {
            btTransform local = TransformPose(*b.rigidbody->transform()).inverse() * ColliderPose(col);
            if (!NearPose(local, c.local) && Finite(local)) {
                c.local = local;
                b.rebuild = true;
            }
        }
        if (restyle) b.rebuild = true;
        return;
    }
    SyncStatic(s, c, moved, restyle);
}

void UpdateNesting(State& s) {
    s.anyNested = false;
    for (auto& b : s.bodies) {
        b->nested = false;
        for (const Transform* t = b->rigidbody->transform()->parent(); t && !b->nested; t = t->parent())
            b->nested = s.bodyByObject.count(t->gameObject()) > 0;
        s.anyNested = s.anyNested || b->nested;
    }
}

// The objects above a body that have a rigid body of their own, nearest first.
std::vector<ObjectId> CarriersOf(const State& s, const BodyProxy& b) {
    std::vector<ObjectId> out;
    for (const Transform* t = b.rigidbody->transform()->parent(); t; t = t->parent()) {
        auto it = s.bodyByObject.find(t->gameObject());
        if (it != s.bodyByObject.end() && !it->second->gone) out.push_back(t->gameObject()->id());
    }
    return out;
}

// Finds every body's carriers again. Bullet keeps the pairs it has and asks the filter only about
// new ones, so a kinematic body whose carriers changed goes into the world again, to drop or regain
// its pairs with them; the nesting is found again too, so that it follows a carrier moved by the
// solver. Whether any kinematic body's carriers changed.
bool UpdateCarriers(State& s) {
    bool changed = false;
    for (auto& b : s.bodies) {
        if (b->gone) continue;
        std::vector<ObjectId> carriers = CarriersOf(s, *b);
        if (carriers == b->carriers) continue;
        b->carriers = std::move(carriers);
        if (!b->dynamic && b->inWorld) {
            b->rebuild = true;
            changed = true;
        }
    }
    return changed;
}

void RefreshMatrix(State& s) {
    const Layers& layers = Layers::Project();
    bool changed = false;
    for (int i = 0; i < 32; ++i) {
        uint32_t row = layers.CollisionMask(i);
        if (row != s.matrix[i]) changed = true;
        s.matrix[i] = row;
    }
    if (!changed) return;
    for (auto& c : s.colliders)
        c->flagsDirty = true;
    for (auto& b : s.bodies)
        b->rebuild = true;
    s.dirty = true;
}

}  // namespace

void PhysicsWorld::Sync() {
    State& s = *m;
    if (!s.dirty && GameObject::editStamp() == s.stamp) return;
    s.dirty = false;
    bool owners = s.ownersDirty;
    s.ownersDirty = false;
    if (owners) UpdateNesting(s);
    if (owners || Transform::hierarchyStamp() != s.hierarchyStamp) {
        s.hierarchyStamp = Transform::hierarchyStamp();
        if (UpdateCarriers(s)) UpdateNesting(s);
    }
    for (auto& b : s.bodies)
        SyncBody(s, *b);
    if (s.ownersDirty) {  // a body came back: its colliders find it again
        owners = true;
        s.ownersDirty = false;
        UpdateNesting(s);
    }
    for (auto& c : s.colliders)
        SyncCollider(s, *c, owners);
    for (auto& b : s.bodies) {
        if (b->rebuild) RebuildBody(s, *b);
    }
    s.stamp = GameObject::editStamp();
}

// ---- 6. Step --------------------------------------------------------------------------------------

namespace {

// Collects every object a shape meets on its way over a step.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(State& state, BodyProxy& body, ColliderProxy& part, const btCollisionObject* partObject,
                   bool triggersOnly)
        : s(state), body(body), part(part), partObject(partObject), triggersOnly(triggersOnly) {
        m_collisionFilterGroup = LayerBit(part.layer);
        m_collisionFilterMask = static_cast<int>(state.matrix[part.layer & 31]);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Proxy* p = ProxyOf(o);
        if (!p || p->body == &body || !Allowed(*p, body)) return false;
        if (triggersOnly && o->hasContactResponse()) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* other = PartOf(r.m_hitCollisionObject, child);
        if (other && Layers::Project().Collide(part.layer, other->layer))
            s.sweepHits.push_back({&part, partObject, r.m_hitCollisionObject, child});
        return m_closestHitFraction;  // keep collecting
    }

    State& s;
    BodyProxy& body;
    ColliderProxy& part;
    const btCollisionObject* partObject;
    bool triggersOnly;
};

void SweepPart(State& s, BodyProxy& b, ColliderProxy& p, const btCollisionObject* partObject,
               const btTransform& from, const btTransform& to, bool triggersOnly) {
    if (!p.shape || !p.shape->isConvex()) return;
    SweepCollector collect(s, b, p, partObject, triggersOnly);
    s.dynamics.convexSweepTest(static_cast<const btConvexShape*>(p.shape.get()), from, to, collect);
}

// A fast body: what its solids pass through on the way is a trigger it entered (Bullet's own
// continuous test stops it at solids but reports no triggers), and so is everything its triggers
// pass through.
void Sweep(State& s, BodyProxy& b, const btTransform& from, const btTransform& to) {
    for (ColliderProxy* p : b.solids) {
        btTransform child = b.compound ? p->local : btTransform::getIdentity();
        SweepPart(s, b, *p, b.rb.get(), from * child, to * child, true);
    }
    btTransform toTransformFrame = b.frame.inverse();
    for (ColliderProxy* p : b.followers) {
        btTransform rel = toTransformFrame * p->local;
        SweepPart(s, b, *p, p->object.get(), from * rel, to * rel, false);
    }
}

// The first solid a part's swept sphere runs into, as a fraction of the way (1 for none).
struct SolidCollector : btCollisionWorld::ConvexResultCallback {
    SolidCollector(State& state, BodyProxy& body, const ColliderProxy& part, const btVector3& motion)
        : s(state), body(body), part(part), motion(motion) {
        m_collisionFilterGroup = LayerBit(part.layer);
        m_collisionFilterMask = static_cast<int>(state.matrix[part.layer & 31]);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Proxy* p = ProxyOf(o);
        return p && p->body != &body && o->hasContactResponse() && Allowed(*p, body);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.dot(motion) >= 0) return m_closestHitFraction;  // sliding along it or leaving it
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* other = PartOf(r.m_hitCollisionObject, child);
        if (!other || !Layers::Project().Collide(part.layer, other->layer)) return m_closestHitFraction;
        m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        return m_closestHitFraction;
    }

    State& s;
    BodyProxy& body;
    const ColliderProxy& part;
    btVector3 motion;
};

// Bullet's continuous test covers a body of one convex shape; a body of several parts is held
// back the same way: a sphere a little smaller than each part is swept over the step, and the body
// stops where the first of them meets a solid, keeping its velocity for the contact to take.
void StopAtSolids(State& s, BodyProxy& b, const btTransform& from) {
    btRigidBody& rb = *b.rb;
    const btTransform to = rb.getWorldTransform();
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    float fraction = 1;
    for (ColliderProxy* p : b.solids) {
        btSphereShape sphere(p->inscribed * kSweptSphereShare);
        btTransform start(btQuaternion::getIdentity(), (from * p->local).getOrigin());
        btTransform end(btQuaternion::getIdentity(), (to * p->local).getOrigin());
        SolidCollector first(s, b, *p, motion);
        s.dynamics.convexSweepTest(&sphere, start, end, first,
                                   s.dynamics.getDispatchInfo().m_allowedCcdPenetration);
        fraction = std::min(fraction, first.m_closestHitFraction);
    }
    if (fraction >= 1) return;
    btTransform stopped = to;
    stopped.setOrigin(from.getOrigin() + motion * fraction);
    rb.setWorldTransform(stopped);
    rb.setInterpolationWorldTransform(stopped);
    s.dynamics.updateSingleAabb(&rb);
}

void AfterStep(State& s, BodyProxy& b) {
    const btTransform previous = b.lastPose;
    const btTransform from = b.frameIsTransform ? previous : previous * b.frame;
    const bool fast = (b.rb->getWorldTransform().getOrigin() - from.getOrigin()).length() > b.sweepThreshold;
    if (fast && b.compound) StopAtSolids(s, b, from);
    const btTransform& bullet = b.rb->getWorldTransform();
    const btTransform pose = b.frameIsTransform ? bullet : bullet * b.frame.inverse();
    if (pose == previous) return;
    Transform& t = *b.rigidbody->transform();
    t.SetPosition(Glm(pose.getOrigin()));
    t.SetRotation(Glm(pose.getRotation()));
    b.lastPose = pose;
    b.version = t.worldVersion();
    for (ColliderProxy* p : b.parts)
        p->version = p->collider->transform()->worldVersion();
    MoveFollowers(s, b);
    if (fast) Sweep(s, b, from, bullet);
}

}  // namespace

// ---- 7. Touches and callbacks ---------------------------------------------------------------------

namespace {

glm::vec3 VelocityOf(const Proxy* p) {
    if (!p || !p->body || !p->body->rb) return glm::vec3(0.0f);
    const BodyProxy& b = *p->body;
    if (b.dynamic && b.wasActive) return b.preVelocity;
    return Glm(b.rb->getLinearVelocity());
}

// The behaviour a component is, or null. Which dynamic types are behaviours is remembered, so
// that the many components that are not (transforms, colliders, bodies) cost no cast.
bool IsBehaviour(State& s, const Component* c) {
    const std::type_info* type = &typeid(*c);
    for (const auto& [known, isBehaviour] : s.behaviourTypes) {
        if (known == type) return isBehaviour;
    }
    bool is = dynamic_cast<const Behaviour*>(c) != nullptr;
    s.behaviourTypes.emplace_back(type, is);
    return is;
}

Behaviour* AsBehaviour(State& s, Component* c) {
    return IsBehaviour(s, c) ? dynamic_cast<Behaviour*>(c) : nullptr;
}

bool HasBehaviour(State& s, const GameObject* go) {
    const auto& components = go->components();
    for (size_t i = 1; i < components.size(); ++i) {
        if (IsBehaviour(s, components[i].get())) return true;
    }
    return false;
}

// Whether a side of a touch has behaviours to tell, on the collider's object or its body's; asked
// once a step for each collider.
bool HasReceivers(State& s, ColliderProxy& c) {
    if (c.receiversStep == s.step) return c.receivers;
    const GameObject* own = c.collider->gameObject();
    bool receivers = HasBehaviour(s, own);
    if (!receivers && c.owner) {
        const GameObject* bodyObject = c.owner->rigidbody->gameObject();
        receivers = bodyObject != own && HasBehaviour(s, bodyObject);
    }
    c.receiversStep = s.step;
    c.receivers = receivers;
    return receivers;
}

void AddTouch(State& s, ColliderProxy& c0, const btCollisionObject* o0, ColliderProxy& c1,
              const btCollisionObject* o1, const btPersistentManifold* manifold) {
    if (c0.gone || c1.gone || &c0 == &c1) return;
    const Proxy* p0 = ProxyOf(o0);
    const Proxy* p1 = ProxyOf(o1);
    const bool trigger = c0.isTrigger || c1.isTrigger;
    if (trigger ? (!p0->body && !p1->body) : (!p0->dynamic && !p1->dynamic)) return;
    const bool swap = Key(c1.id) < Key(c0.id);
    PairTable::Key key{Key(swap ? c1.id : c0.id), Key(swap ? c0.id : c1.id), trigger};
    bool inserted = false;
    PairTable::Entry& e = s.pairs.FindOrInsert(key, inserted);
    if (!inserted && e.step == s.step) return;  // already touched in this step
    const btCollisionObject* first = swap ? o1 : o0;
    const btCollisionObject* second = swap ? o0 : o1;
    // Objects made again since (a collider re-enabled, moved to another body) touch anew.
    const bool enter = inserted || e.first != first || e.second != second;
    e.first = first;
    e.second = second;
    e.step = s.step;
    if (trigger && !enter) return;
    ColliderProxy& a = swap ? c1 : c0;
    ColliderProxy& b = swap ? c0 : c1;
    // Nobody to tell: the pair is tracked all the same.
    const bool toA = HasReceivers(s, a);
    const bool toB = HasReceivers(s, b);
    if (!toA && !toB) return;
    Touch t{trigger ? TouchKind::Trigger
            : enter ? TouchKind::Enter
                    : TouchKind::Stay,
            Ref<Collider>(a.collider), Ref<Collider>(b.collider)};
    t.toA = toA;
    t.toB = toB;
    if (a.owner) t.bodyA = Ref<Rigidbody>(a.owner->rigidbody);
    if (b.owner) t.bodyB = Ref<Rigidbody>(b.owner->rigidbody);
    if (trigger) {
        s.touches.push_back(t);
        return;
    }
    t.firstContact = static_cast<uint32_t>(s.contacts.size());
    if (manifold) {
        const float flip = manifold->getBody0() == first ? 1.0f : -1.0f;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            if (pt.getDistance() >= kTouchDistance) continue;
            glm::vec3 normal = Glm(pt.m_normalWorldOnB) * flip;
            s.contacts.push_back({Glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal,
                                  pt.getDistance()});
            t.impulse += normal * pt.getAppliedImpulse();
        }
    }
    t.contactCount = static_cast<uint32_t>(s.contacts.size()) - t.firstContact;
    t.velocityA = VelocityOf(swap ? p1 : p0);
    t.velocityB = VelocityOf(swap ? p0 : p1);
    s.touches.push_back(t);
}

void GatherTouches(State& s) {
    s.touches.clear();
    s.contacts.clear();
    const int n = s.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* mf = s.dispatcher.getManifoldByIndexInternal(i);
        const int count = mf->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        if (!o0->isActive() && !o1->isActive()) continue;  // asleep: the pair stays as it was
        int first = -1;
        for (int j = 0; j < count && first < 0; ++j) {
            if (mf->getContactPoint(j).getDistance() < kTouchDistance) first = j;
        }
        if (first < 0) continue;
        const btManifoldPoint& pt = mf->getContactPoint(first);
        ColliderProxy* c0 = PartOf(o0, pt.m_index0);
        ColliderProxy* c1 = PartOf(o1, pt.m_index1);
        if (c0 && c1) AddTouch(s, *c0, o0, *c1, o1, mf);
    }
    for (const SweepHit& h : s.sweepHits) {
        if (ColliderProxy* other = PartOf(h.other, h.otherChild))
            AddTouch(s, *h.part, h.partObject, *other, h.other, nullptr);
    }
    s.sweepHits.clear();
    // Pairs not seen in this step have ended, unless both sides sleep.
    const uint32_t step = s.step;
    s.pairs.Retain([step](const PairTable::Entry& e) {
        if (e.step == step) return true;
        auto* o0 = static_cast<const btCollisionObject*>(e.first);
        auto* o1 = static_cast<const btCollisionObject*>(e.second);
        return o0->getBroadphaseHandle() && o1->getBroadphaseHandle() && !o0->isActive() && !o1->isActive();
    });
    s.retired.clear();
}

bool Live(const Collider* c) {
    return c && c->isActiveAndEnabled();
}

// Calls the behaviours on one object, as long as the touch's colliders and the object stay live.
void DeliverTo(State& s, GameObject* target, const Touch& t, bool sideA, const Collision& collision) {
    Ref<GameObject> object(target);
    const Ref<Collider>& self = sideA ? t.a : t.b;
    const Ref<Collider>& other = sideA ? t.b : t.a;
    for (size_t i = 1;; ++i) {
        GameObject* go = object.get();
        if (!go || i >= go->components().size()) return;
        Behaviour* behaviour = AsBehaviour(s, go->components()[i].get());
        if (!behaviour) continue;
        if (!Live(self.get()) || !Live(other.get())) return;
        if (!behaviour->isActiveAndEnabled()) continue;
        switch (t.kind) {
            case TouchKind::Enter:
                behaviour->OnCollisionEnter(collision);
                break;
            case TouchKind::Stay:
                behaviour->OnCollisionStay(collision);
                break;
            case TouchKind::Trigger:
                behaviour->OnTriggerEnter(other.get());
                break;
        }
    }
}

void DeliverSide(State& s, const Touch& t, bool sideA, const std::vector<ContactRecord>& contacts) {
    Collider* self = (sideA ? t.a : t.b).get();
    Collider* other = (sideA ? t.b : t.a).get();
    if (!Live(self) || !Live(other)) return;
    GameObject* own = self->gameObject();
    Rigidbody* body = (sideA ? t.bodyA : t.bodyB).get();
    GameObject* bodyGo = body && body->gameObject() != own ? body->gameObject() : nullptr;
    Collision collision;
    if (t.kind != TouchKind::Trigger) {
        s.points.clear();
        for (uint32_t i = 0; i < t.contactCount; ++i) {
            const ContactRecord& r = contacts[t.firstContact + i];
            s.points.push_back({r.point, sideA ? r.normal : -r.normal, r.separation, self, other});
        }
        collision.collider = other;
        collision.rigidbody = (sideA ? t.bodyB : t.bodyA).get();
        collision.gameObject = other->gameObject();
        collision.transform = other->transform();
        collision.thisCollider = self;
        collision.contacts = s.points;
        collision.relativeVelocity = sideA ? t.velocityB - t.velocityA : t.velocityA - t.velocityB;
        collision.impulse = sideA ? t.impulse : -t.impulse;
    }
    Ref<GameObject> bodyObject(bodyGo);
    DeliverTo(s, own, t, sideA, collision);
    if (GameObject* go = bodyObject.get()) DeliverTo(s, go, t, sideA, collision);
}

void Deliver(State& s) {
    if (s.touches.empty() || s.delivering) return;
    s.delivering = true;
    s.deliveringTouches.swap(s.touches);
    s.deliveringContacts.swap(s.contacts);
    for (const Touch& t : s.deliveringTouches) {
        if (t.toA) DeliverSide(s, t, true, s.deliveringContacts);
        if (t.toB) DeliverSide(s, t, false, s.deliveringContacts);
    }
    s.deliveringTouches.clear();
    s.deliveringContacts.clear();
    s.delivering = false;
}

}  // namespace

void PhysicsWorld::FixedStep(float dt) {
    State& s = *m;
    RefreshMatrix(s);
    Sync();
    ++s.step;
    if (s.listsDirty) {
        s.simulated.clear();
        for (auto& b : s.bodies) {
            if (b->inWorld && b->dynamic) s.simulated.push_back(b.get());
        }
        s.listsDirty = false;
    }
    for (BodyProxy* b : s.simulated) {
        b->wasActive = b->rb->isActive();
        if (b->wasActive) b->preVelocity = Glm(b->rb->getLinearVelocity());
    }
    s.dynamics.stepSimulation(dt, 0, dt);
    for (BodyProxy* b : s.simulated) {
        if (b->wasActive || b->rb->isActive()) AfterStep(s, *b);
        if (!b->followers.empty()) MirrorActivation(*b);
    }
    // Bullet never puts a kinematic body to sleep: one that code did not move before this step has
    // just taken a velocity of zero and can rest until it is moved again.
    for (size_t i = 0; i < s.awakeKinematic.size();) {
        BodyProxy& b = *s.awakeKinematic[i];
        if (b.movedStep == s.step && b.inWorld && !b.dynamic) {
            ++i;
            continue;
        }
        if (b.inWorld && !b.dynamic && b.rb->getActivationState() == ACTIVE_TAG) {
            b.rb->setActivationState(ISLAND_SLEEPING);
            MirrorActivation(b);
        }
        s.awakeKinematic[i] = s.awakeKinematic.back();
        s.awakeKinematic.pop_back();
    }
    // The write-backs above are all that changed since the sync, unless a body moved another
    // body's transform (a rigid body under a rigid body), which the next sync must see.
    if (!s.anyNested) s.stamp = GameObject::editStamp();
    GatherTouches(s);
    Deliver(s);
}

// ---- 8. Queries and settings ----------------------------------------------------------------------

namespace {

struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(uint32_t mask, bool triggers) : mask(mask), triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return triggers || o->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* c = PartOf(r.m_collisionObject, child);
        if (!c || !((1u << c->layer) & mask) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    uint32_t mask;
    bool triggers;
    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

// The part [t0, t1] of the ray inside the box; false when it misses.
bool ClipToBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo, const glm::vec3& hi, float& t0,
               float& t1) {
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float ta = (lo[a] - o[a]) / d[a];
        float tb = (hi[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    State& s = *m;
    const float length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    Sync();
    const glm::vec3 dir = direction / length;
    // Everything lies inside the broadphase's bounds: cast only across them, so that a ray without a
    // distance limit keeps its precision and a ray that passes the scene by costs nothing.
    btVector3 lo, hi;
    s.broadphase.getBroadphaseAabb(lo, hi);
    const glm::vec3 margin(0.1f);
    float t0 = 0;
    float t1 = maxDistance;
    if (!ClipToBox(origin, dir, Glm(lo) - margin, Glm(hi) + margin, t0, t1)) return false;
    const float end = std::min(maxDistance, t1);
    RayCollector collect(layerMask, triggers == QueryTriggerInteraction::Collide);
    const btVector3 from = Bt(origin);
    const btVector3 to = Bt(origin + dir * end);
    s.dynamics.rayTest(from, to, collect);
    if (!collect.hit) return false;
    hit.distance = collect.m_closestHitFraction * end;
    hit.point = origin + dir * hit.distance;
    btVector3 n = collect.normal;
    hit.normal = n.length2() > 0 ? Glm(n.normalized()) : -dir;
    hit.collider = collect.hit->collider;
    hit.rigidbody = collect.hit->owner ? collect.hit->owner->rigidbody : nullptr;
    hit.transform = hit.collider->transform();
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

glm::vec3 PhysicsWorld::gravity() const {
    return m->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    State& s = *m;
    s.gravity = gravity;
    s.dynamics.setGravity(Bt(gravity));
    for (auto& b : s.bodies) {
        if (!b->rb || !b->settled) continue;
        ApplyGravity(s, *b);
        b->rb->activate(true);
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* body) {
    State& s = *m;
    if (body->m_physics != this || !body->m_body) return;
    BodyProxy& b = *s.bodies[static_cast<size_t>(body->m_slot)];
    if (!b.settled) return;  // the first rebuild applies everything
    // A new motion type changes which pairs Bullet keeps: put the body in again.
    const bool motion = body->isKinematic() != body->m_bodyKinematic;
    const bool readd = motion && b.inWorld;
    if (readd) s.dynamics.removeRigidBody(b.rb.get());
    State::ApplySettings(s, b);
    if (readd) AddBody(s, b);
    b.rb->activate(true);
    if (motion) {
        for (ColliderProxy* p : b.followers) {
            if (!p->inWorld) continue;
            s.dynamics.removeCollisionObject(p->object.get());
            s.dynamics.addCollisionObject(p->object.get(), LayerBit(p->layer),
                                          static_cast<int>(s.matrix[p->layer & 31]));
        }
    }
}

// ---- 9. Checks ------------------------------------------------------------------------------------

namespace {

std::string Where(const Component& c) {
    return "physics: the " + std::string(c.TypeName()) + " on \"" + c.gameObject()->Path() + "\"";
}

}  // namespace

void PhysicsWorld::Validate(std::vector<std::string>& problems) const {
    const State& s = *m;
    // A component registered here: it must be live, know its slot, and be enabled on an active object.
    auto checkRegistered = [&](const auto* c, ObjectId id, size_t slot) {
        // Resolved before it is read: a component freed without unregistering would dangle.
        if (!c || Object::Resolve(id) != c) {
            const bool body = std::is_same_v<std::remove_cvref_t<decltype(*c)>, Rigidbody>;
            problems.push_back("physics: slot " + std::to_string(slot) + " holds a destroyed " +
                               (body ? "rigid body" : "collider"));
            return false;
        }
        if (c->m_physics != this || c->m_slot != static_cast<int>(slot))
            problems.push_back(Where(*c) + " does not know its place in the physics world");
        if (c->gameObject()->world() != &s.world) problems.push_back(Where(*c) + " belongs to another world");
        if (!c->enabledInWorld()) problems.push_back(Where(*c) + " is registered while disabled or inactive");
        return true;
    };
    // Sorted, for membership tests that never follow a pointer that may be stale.
    auto sorted = [](auto values) {
        std::sort(values.begin(), values.end());
        return values;
    };
    auto contains = [](const auto& values, const auto* value) {
        return std::binary_search(values.begin(), values.end(), value);
    };
    std::vector<const BodyProxy*> bodies;
    for (const auto& b : s.bodies)
        bodies.push_back(b.get());
    bodies = sorted(std::move(bodies));
    std::vector<const ColliderProxy*> colliders;
    for (const auto& c : s.colliders)
        colliders.push_back(c.get());
    colliders = sorted(std::move(colliders));
    std::vector<std::pair<const btCollisionObject*, const Proxy*>> placed;  // what should be in Bullet

    for (size_t i = 0; i < s.colliders.size(); ++i) {
        const ColliderProxy& c = *s.colliders[i];
        if (!checkRegistered(c.collider, c.id, i)) continue;
        if (c.owner) {
            if (!contains(bodies, c.owner)) {
                problems.push_back(Where(*c.collider) + " belongs to a rigid body that is not registered");
            } else if (std::count(c.owner->parts.begin(), c.owner->parts.end(), &c) != 1) {
                problems.push_back(Where(*c.collider) + " is not listed once among its rigid body's parts");
            }
        }
        if (c.object && ProxyOf(c.object.get()) != &c)
            problems.push_back(Where(*c.collider) + ": its physics object points elsewhere");
        if (c.inWorld) {
            if (c.object) {
                placed.emplace_back(c.object.get(), &c);
            } else {
                problems.push_back(Where(*c.collider) + " counts as placed but has no physics object");
            }
        }
    }
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        const BodyProxy& b = *s.bodies[i];
        if (!checkRegistered(b.rigidbody, b.id, i)) continue;
        const Rigidbody& r = *b.rigidbody;
        auto found = s.bodyByObject.find(r.gameObject());
        if (found == s.bodyByObject.end() || found->second != &b)
            problems.push_back(Where(r) + " is not the body its object maps to");
        if (r.m_body != b.rb.get()) problems.push_back(Where(r) + " points at another physics body");
        if (b.rb && ProxyOf(b.rb.get()) != &b)
            problems.push_back(Where(r) + ": its physics body points elsewhere");
        if (b.inWorld) {
            if (b.rb) {
                placed.emplace_back(b.rb.get(), &b);
            } else {
                problems.push_back(Where(r) + " counts as placed but has no physics body");
            }
        }
        for (const ColliderProxy* p : b.parts) {
            if (!contains(colliders, p)) {
                problems.push_back(Where(r) + " has a part that is not a registered collider");
            } else if (p->owner != &b) {
                problems.push_back(Where(r) + " has a part that names another body");
            }
        }
        for (const auto* list : {&b.solids, &b.followers}) {
            for (const ColliderProxy* p : *list) {
                if (std::find(b.parts.begin(), b.parts.end(), p) == b.parts.end())
                    problems.push_back(Where(r) + " is shaped by a collider that is not its part");
            }
        }
    }
    // With each body the one its object maps to, equal sizes leave no object with two bodies.
    if (s.bodyByObject.size() != s.bodies.size())
        problems.push_back("physics: " + std::to_string(s.bodyByObject.size()) + " objects map to a body, " +
                           std::to_string(s.bodies.size()) + " bodies are registered");

    // The physics engine holds exactly the objects placed, each pointing back at its own proxy.
    placed = sorted(std::move(placed));
    const btCollisionObjectArray& objects = s.dynamics.getCollisionObjectArray();
    size_t matched = 0;
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        auto it = std::lower_bound(placed.begin(), placed.end(),
                                   std::make_pair(o, static_cast<const Proxy*>(nullptr)));
        if (it == placed.end() || it->first != o || ProxyOf(o) != it->second) {
            problems.push_back("physics: the physics engine holds an object that no collider or body placed");
        } else {
            ++matched;
        }
    }
    if (matched != placed.size())
        problems.push_back("physics: " + std::to_string(placed.size() - std::min(matched, placed.size())) +
                           " colliders or bodies count as placed but are not in the physics engine");

    // A pair remembered from a step still names live objects: a proxy's (placed or taken out for a
    // rebuild), or one retired and not yet freed.
    std::vector<const void*> held;
    for (const auto& b : s.bodies) {
        if (b->rb) held.push_back(b->rb.get());
    }
    for (const auto& c : s.colliders) {
        if (c->object) held.push_back(c->object.get());
    }
    for (const auto& object : s.retired)
        held.push_back(object.get());
    held = sorted(std::move(held));
    size_t stale = 0;
    s.pairs.ForEach(
        [&](const PairTable::Entry& e) { stale += !contains(held, e.first) || !contains(held, e.second); });
    if (stale > 0)
        problems.push_back("physics: " + std::to_string(stale) + " touching pairs name freed objects");

    // Once synced, each collider belongs to the nearest registered body on its object or an ancestor.
    if (s.dirty || s.ownersDirty || GameObject::editStamp() != s.stamp) return;
    for (const auto& c : s.colliders) {
        if (c->gone || c->fresh || Object::Resolve(c->id) != c->collider) continue;
        if (ResolveOwner(s, *c->collider) != c->owner)
            problems.push_back(Where(*c->collider) +
                               " belongs to another body than the nearest one above it");
    }
}

}  // namespace engine
