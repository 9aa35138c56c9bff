#pragma once
// Base of everything the scene owns (objects and components), and the generation-checked handles
// that code holds instead of pointers: a handle reads as empty once its object has been destroyed.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Index into the process-wide object table plus the generation the slot had when the object was made.
struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return m_id; }

    // The live object for an id, or null once it has been destroyed.
    static Object* Resolve(ObjectId id);

private:
    ObjectId m_id;
};

// A handle to an object of type T. Empty when default-made or once the object is destroyed (after
// the end-of-frame flush that follows the destroy call).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_id(object ? object->id() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_id(other.get() ? other.get()->id() : ObjectId{}) {}

    T* get() const { return static_cast<T*>(Object::Resolve(m_id)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }
    ObjectId id() const { return m_id; }

    // A handle of a derived type when the object is one, else empty.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    ObjectId m_id;
};

}  // namespace engine
