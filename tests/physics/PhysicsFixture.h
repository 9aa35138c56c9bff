/*
 * Gives physics tests a scene they can build, step and inspect. A test derives from PhysicsTest,
 * places objects with the builder methods, attaches a Recorder where callbacks matter and calls
 * Step; the callbacks raised during those steps land in the Recorder's vectors for the test to
 * compare. Layers and time are shared beyond one test, so SetUp resets the clock and saves the
 * collision matrix, and TearDown writes the matrix back. A fixture that overrides SetUp must call
 * this one first.
 */
#pragma once
// A world with physics, one fixed step per frame, builders for the usual pieces and a behaviour that
// records the physics callbacks it gets.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace physics_test {

// Records "Enter:Other", "Stay:Other" and "Trigger:Other" (other = the other collider's object).
class Recorder : public engine::Behaviour {
public:
    std::vector<std::string> events;
    std::vector<engine::Collision> collisions;  // contacts valid only inside the call
    // Copies of the first contact of each enter that had one, kept because the contacts inside
    // collisions can't be read after the callback. An enter without contacts adds nothing, so
    // indices may differ from those of collisions.
    std::vector<engine::ContactPoint> firstContacts;
    std::function<void(Recorder&, engine::Collider* other)> onEvent;

    void OnCollisionEnter(const engine::Collision& c) override {
        collisions.push_back(c);
        if (!c.contacts.empty()) firstContacts.push_back(c.contacts.front());
        Record("Enter", c.collider);
    }
    void OnCollisionStay(const engine::Collision& c) override { Record("Stay", c.collider); }
    void OnTriggerEnter(engine::Collider* other) override { Record("Trigger", other); }

    int Count(const std::string& event) const {
        int n = 0;
        // Matches the whole string, so "Enter:Ball" does not count "Enter:GhostBall".
        for (const std::string& e : events)
            n += e == event;
        return n;
    }

private:
    void Record(const char* kind, engine::Collider* other) {
        // Stored before the handler runs, so the event is kept even when the handler destroys or
        // deactivates an object.
        events.push_back(std::string(kind) + ":" + other->gameObject()->name());
        if (onEvent) onEvent(*this, other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        for (int i = 0; i < 32; ++i)
            savedMatrix[i] = engine::Layers::Project().CollisionMask(i);
    }
    void TearDown() override {
        engine::Layers& layers = engine::Layers::Project();
        for (int a = 0; a < 32; ++a) {
            // Bit b of row a says whether the two layers collide: if bit 9 of savedMatrix[8] was
            // clear, this calls SetCollide(8, 9, false).
            for (int b = 0; b < 32; ++b)
                layers.SetCollide(a, b, (savedMatrix[a] >> b) & 1u);
        }
    }

    engine::PhysicsWorld& physics() { return world.GetSystem<engine::PhysicsWorld>(); }
    // Frames of exactly one fixed step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            world.Tick(engine::Time::fixedDeltaTime, 0);
    }

    engine::GameObject* Object(const std::string& name, const glm::vec3& position,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* go = world.CreateObject(name, parent ? parent->transform() : nullptr);
        // Set after parenting and in world space, so a child at y 2 under a parent at y 3 sits 1
        // below it.
        go->transform()->SetPosition(position);
        return go;
    }
    engine::GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                            engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Object(name, position, parent);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    engine::GameObject* Trigger(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        engine::GameObject* go = Box(name, position, size);
        go->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        return go;
    }
    // A dynamic sphere with its collider on its own object.
    engine::GameObject* Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f) {
        engine::GameObject* go = Object(name, position);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        go->AddComponent<engine::Rigidbody>();
        return go;
    }
    engine::GameObject* Floor(float thickness = 1.0f) {
        // Centred half its thickness down, so the top is at y 0 for any thickness: 0.1 spans -0.1
        // to 0, and a ball of radius 0.5 rests at 0.5.
        return Box("Floor", {0, -thickness / 2, 0}, {40, thickness, 40});
    }
    static engine::Rigidbody* Body(engine::GameObject* go) { return go->GetComponent<engine::Rigidbody>(); }
    // Each call adds another Recorder, so one object can carry several with different handlers.
    static Recorder* Record(engine::GameObject* go) { return go->AddComponent<Recorder>(); }
    int AddLayer(int index, const std::string& name) {
        engine::Layers::Project().SetName(index, name);
        return index;
    }

    engine::World world;
    uint32_t savedMatrix[32] = {};
};

}  // namespace physics_test
