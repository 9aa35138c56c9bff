#pragma once
// Serialised fields. A component (or a nested record) declares its fields once:
//
//     template <class V> void Fields(V& v) { v("MaxForce", MaxForce); v("LevelRoot", LevelRoot); }
//
// and that one list drives loading from templates, cloning (references inside the cloned tree are
// remapped to the clone) and dumps. Supported field types: bool, integers, enums, float, double,
// std::string, glm vectors and quaternions, Color, Ref<T> (a path inside the template or scene),
// AssetRef<T> (a resource path), std::vector of any of them, and records with Fields.
// A component may also define `void AfterFieldsLoaded()`, run after its fields were loaded or copied.

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

// A malformed template or scene: the message names the JSON path.
struct LoadError {
    std::string jsonPath;
    std::string message;
};

template <class T>
concept HasFields = requires(T& t, int& visitor) {
    t.Fields(visitor);
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// References found while loading, set once the whole tree exists.
struct PendingRef {
    std::string path;                            // inside the template or scene
    std::string jsonPath;                        // for errors
    std::function<bool(Object* target)> assign;  // false when the target has the wrong type
};

struct LoadContext {
    std::string jsonPath;  // of the field being read
    std::vector<PendingRef>* refs = nullptr;
};

// Maps objects and components of a cloned tree to their copies: filled, sealed once, then looked up.
class CloneMap {
public:
    void reserve(size_t n) { m_pairs.reserve(n); }
    void Add(const Object* source, Object* copy) { m_pairs.emplace_back(source, copy); }
    void Seal();
    // The copy of a source object, or null when it lies outside the cloned tree.
    Object* Find(const Object* source) const;

private:
    std::vector<std::pair<const Object*, Object*>> m_pairs;
};

// Assigns a resolved object to a Ref<T>: a game object, or the T on it.
template <class T>
bool AssignRef(Ref<T>& field, Object* target) {
    if (auto* direct = dynamic_cast<T*>(target)) {
        field = Ref<T>(direct);
        return true;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            if (T* c = go->GetComponent<T>()) {
                field = Ref<T>(c);
                return true;
            }
        }
    }
    return false;
}

// ---- Loading -------------------------------------------------------------------------------------

template <class T>
void ReadValue(const nlohmann::json& j, T& out, LoadContext& ctx);

struct FieldLoader {
    const nlohmann::json& object;
    LoadContext& ctx;

    template <class T>
    void operator()(const char* name, T& field) {
        auto it = object.find(name);
        if (it == object.end()) return;
        std::string saved = ctx.jsonPath;
        ctx.jsonPath += "/";
        ctx.jsonPath += name;
        ReadValue(*it, field, ctx);
        ctx.jsonPath = std::move(saved);
    }
};

[[noreturn]] void ThrowLoadError(const LoadContext& ctx, std::string message);
void ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx);

template <class T>
void ReadValue(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ThrowLoadError(ctx, "expected true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) ThrowLoadError(ctx, "expected an integer");
        out = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) ThrowLoadError(ctx, "expected an integer");
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                ThrowLoadError(ctx, "integer out of range");
            out = static_cast<T>(v);
        } else {
            auto v = j.get<int64_t>();
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                ThrowLoadError(ctx, "integer out of range");
            out = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ThrowLoadError(ctx, "expected a number");
        // A number past the type's range would read as an infinity (that a dump cannot write back).
        const double v = j.get<double>();
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max())))
            ThrowLoadError(ctx, "number out of range");
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ThrowLoadError(ctx, "expected a string");
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        ReadFloats(j, &out.x, 2, ctx);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        ReadFloats(j, &out.x, 3, ctx);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        ReadFloats(j, &out.x, 4, ctx);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        void ReadRotation(const nlohmann::json& j, glm::quat& out, LoadContext& ctx);
        ReadRotation(j, out, ctx);
    } else if constexpr (std::is_same_v<T, Color>) {
        void ReadColor(const nlohmann::json& j, Color& out, LoadContext& ctx);
        ReadColor(j, out, ctx);
    } else if constexpr (IsRef<T>::value) {
        if (j.is_null()) {
            out = T();
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            ThrowLoadError(ctx, "expected a reference {\"ref\": \"path\"} or null");
        if (!ctx.refs) ThrowLoadError(ctx, "references are not allowed here");
        T* field = &out;
        ctx.refs->push_back(PendingRef{j["ref"].get<std::string>(), ctx.jsonPath,
                                       [field](Object* target) { return AssignRef(*field, target); }});
    } else if constexpr (IsAssetRef<T>::value) {
        if (j.is_null()) {
            out = T();
            return;
        }
        if (!j.is_string()) ThrowLoadError(ctx, "expected a resource path");
        std::string path = j.get<std::string>();
        if (!path.empty() && !Resources::IsSafePath(path))
            ThrowLoadError(ctx, "refused resource path \"" + path + "\"");
        out = T(std::move(path));
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) ThrowLoadError(ctx, "expected an array");
        T values(j.size());
        std::string saved = ctx.jsonPath;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.jsonPath = saved + "/" + std::to_string(i);
            ReadValue(j[i], values[i], ctx);
        }
        ctx.jsonPath = std::move(saved);
        // Pending references point into the elements: swapping keeps the storage, so they stay valid.
        out.swap(values);
    } else if constexpr (HasFields<T>) {
        if (!j.is_object()) ThrowLoadError(ctx, "expected an object");
        FieldLoader loader{j, ctx};
        out.Fields(loader);
    } else {
        static_assert(sizeof(T) == 0, "unsupported serialised field type");
    }
}

// ---- Cloning -------------------------------------------------------------------------------------

template <class T>
void CopyValue(T& dst, const T& src, const CloneMap& map);

// Visits the destination's fields and finds the matching source field at the same offset (both
// are the same type).
struct FieldCopier {
    char* dstBase;
    const char* srcBase;
    const CloneMap& map;

    template <class T>
    void operator()(const char*, T& field) {
        const T& src = *reinterpret_cast<const T*>(srcBase + (reinterpret_cast<char*>(&field) - dstBase));
        CopyValue(field, src, map);
    }
};

template <class T>
void CopyValue(T& dst, const T& src, const CloneMap& map) {
    if constexpr (IsRef<T>::value) {
        Object* target = src.get();
        if (Object* copy = target ? map.Find(target) : nullptr) {
            dst = T(static_cast<typename std::remove_pointer_t<decltype(src.get())>*>(copy));
        } else {
            dst = src;
        }
    } else if constexpr (IsVector<T>::value) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            CopyValue(dst[i], src[i], map);
    } else if constexpr (HasFields<T> && !std::is_base_of_v<Component, T>) {
        FieldCopier copier{reinterpret_cast<char*>(&dst), reinterpret_cast<const char*>(&src), map};
        dst.Fields(copier);
    } else {
        dst = src;
    }
}

// ---- Dumps ---------------------------------------------------------------------------------------

template <class T>
nlohmann::json DumpValue(const T& value);

struct FieldDumper {
    nlohmann::json& out;
    template <class T>
    void operator()(const char* name, T& field) {
        out[name] = DumpValue(field);
    }
};

// Reference paths in dumps are relative to the root of the tree being dumped (set by this scope);
// references outside it are written as absolute scene paths.
class DumpRootScope {
public:
    explicit DumpRootScope(const GameObject* root);
    ~DumpRootScope();

private:
    const GameObject* m_previous;
};
std::string DumpRefPath(const Object* target);

template <class T>
nlohmann::json DumpValue(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return {value.x, value.y};
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return {value.x, value.y, value.z};
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return {value.x, value.y, value.z, value.w};
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return {value.x, value.y, value.z, value.w};
    } else if constexpr (std::is_same_v<T, Color>) {
        return {value.r, value.g, value.b, value.a};
    } else if constexpr (IsRef<T>::value) {
        if (!value.get()) return nullptr;
        return {{"ref", DumpRefPath(value.get())}};
    } else if constexpr (IsAssetRef<T>::value) {
        if (value.path().empty()) return nullptr;
        return value.path();
    } else if constexpr (IsVector<T>::value) {
        nlohmann::json arr = nlohmann::json::array();
        for (const auto& v : value)
            arr.push_back(DumpValue(v));
        return arr;
    } else if constexpr (HasFields<T>) {
        nlohmann::json obj = nlohmann::json::object();
        FieldDumper dumper{obj};
        const_cast<T&>(value).Fields(dumper);
        return obj;
    } else {
        static_assert(sizeof(T) == 0, "unsupported serialised field type");
    }
}

// ---- Component types -----------------------------------------------------------------------------

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    void (*load)(Component&, const nlohmann::json&, LoadContext&) = nullptr;
    void (*copy)(Component& dst, const Component& src, const CloneMap&) = nullptr;
    void (*dump)(const Component&, nlohmann::json&) = nullptr;
};

class ComponentRegistry {
public:
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    // The type of a component object (cached by its type's identity: cheap on hot paths).
    static const ComponentType* Of(const Component& component);
    static bool Add(ComponentType type);

    template <class T>
    static bool Register(const char* name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::make_unique<T>(); };
        t.load = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            T& self = static_cast<T&>(c);
            if constexpr (HasFields<T>) {
                FieldLoader loader{j, ctx};
                self.Fields(loader);
            }
            if constexpr (requires { self.AfterFieldsLoaded(); }) self.AfterFieldsLoaded();
        };
        t.copy = [](Component& dst, const Component& src, const CloneMap& map) {
            T& d = static_cast<T&>(dst);
            if constexpr (HasFields<T>) {
                FieldCopier copier{reinterpret_cast<char*>(&d),
                                   reinterpret_cast<const char*>(&static_cast<const T&>(src)), map};
                d.Fields(copier);
            }
            if constexpr (requires { d.AfterFieldsLoaded(); }) d.AfterFieldsLoaded();
        };
        t.dump = [](const Component& c, nlohmann::json& out) {
            if constexpr (HasFields<T>) {
                FieldDumper dumper{out};
                const_cast<T&>(static_cast<const T&>(c)).Fields(dumper);
            }
        };
        return Add(std::move(t));
    }
};

// Registers a component type under its class name, for templates; in one .cpp file per type.
#define ENGINE_COMPONENT(T)                                              \
    static const bool engine_component_registered_##T [[maybe_unused]] = \
        ::engine::ComponentRegistry::Register<T>(#T)
// The same under another name (a namespaced class, "Assets.Script.Common.Ads.VQ_AdsManager").
#define ENGINE_COMPONENT_NAMED(T, NAME, ID)                               \
    static const bool engine_component_registered_##ID [[maybe_unused]] = \
        ::engine::ComponentRegistry::Register<T>(NAME)

}  // namespace engine
