#pragma once
// What a contact callback is told about the other side of a touch (Behaviour::OnCollisionEnter and
// OnCollisionStay). Everything in it is valid for the duration of the call.

#include <glm/glm.hpp>
#include <span>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};   // world position of the touch
    glm::vec3 normal{0.0f};  // unit normal pointing from the other collider towards this one
    float separation = 0;    // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the rigid body the other collider belongs to, or null
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // the other collider's transform
    // This side's collider: the receiver's own, or a child's when the event reached the rigid body's object.
    Collider* thisCollider = nullptr;
    std::span<const ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};  // the other body's velocity minus this one's, as they met
    glm::vec3 impulse{0.0f};           // total impulse the solver applied at the contacts in the step
};

}  // namespace engine
