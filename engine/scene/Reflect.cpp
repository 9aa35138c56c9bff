/*
 * Reads JSON values into engine types, writes object references as paths, and looks up component
 * types by name or C++ type. The readers check the shape of their input and throw LoadError with
 * the JSON path when it is wrong. The registry owns its entries in the name map, and the other
 * tables point into it. CloneMap searches its pairs by bisection, so Seal must sort them before
 * Find is called.
 */
#include "engine/scene/Reflect.h"

#include <algorithm>
#include <map>

#include "engine/scene/Transform.h"

namespace engine {

void ThrowLoadError(const LoadContext& ctx, std::string message) {
    throw LoadError{ctx.jsonPath.empty() ? "/" : ctx.jsonPath, std::move(message)};
}

// The length must match exactly. When a later element is not a number, the earlier ones have
// already been written to `out`.
void ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != count)
        ThrowLoadError(ctx, "expected an array of " + std::to_string(count) + " numbers");
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number())
            ThrowLoadError(ctx, "expected an array of " + std::to_string(count) + " numbers");
        ReadValue(j[i], out[i], ctx);
    }
}

// Three numbers are Euler angles in degrees; four are a quaternion x, y, z, w.
void ReadRotation(const nlohmann::json& j, glm::quat& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        glm::vec3 e;
        // Writing three floats from &e.x relies on x, y and z lying next to each other in
        // glm::vec3.
        ReadFloats(j, &e.x, 3, ctx);
        out = EulerToQuat(e);
        return;
    }
    float q[4];
    ReadFloats(j, q, 4, ctx);
    // The glm constructor takes w first, while the JSON puts it last.
    glm::quat r(q[3], q[0], q[1], q[2]);
    float len = glm::length(r);
    // Written as a negation so that a NaN length is rejected too. Other lengths are normalised:
    // [0, 0, 0, 2] becomes [0, 0, 0, 1].
    if (!(len > 1e-6f)) ThrowLoadError(ctx, "rotation quaternion has no length");
    out = r / len;
}

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
void ReadColor(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ThrowLoadError(ctx, "expected a colour \"#RRGGBB\"");
        // Turns two hex digits into 0..1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        auto hex = [&](size_t at) {
            int v = 0;
            for (size_t k = at; k < at + 2; ++k) {
                char c = s[k];
                int d = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
                if (d < 0) ThrowLoadError(ctx, "expected a colour \"#RRGGBB\"");
                v = v * 16 + d;
            }
            return v / 255.0f;
        };
        out = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float c[3];
        ReadFloats(j, c, 3, ctx);
        out = Color{c[0], c[1], c[2], 1};
        return;
    }
    // Whatever is neither a string nor an array of three lands here, so a wrong shape is reported
    // as a missing array of 4 numbers.
    float c[4];
    ReadFloats(j, c, 4, ctx);
    out = Color{c[0], c[1], c[2], c[3]};
}

thread_local const GameObject* g_dumpRoot = nullptr;

// Remembers the root it replaces, so scopes can nest and the outer root returns when the inner
// scope ends.
DumpRootScope::DumpRootScope(const GameObject* root) : m_previous(g_dumpRoot) {
    g_dumpRoot = root;
}
DumpRootScope::~DumpRootScope() {
    g_dumpRoot = m_previous;
}

std::string DumpRefPath(const Object* target) {
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        if (auto* c = dynamic_cast<const Component*>(target)) go = c->gameObject();
    }
    // A null target, or a component without an object, is written as an empty string.
    if (!go) return "";
    // Inside the tree being dumped: relative to its root, as templates write it.
    std::string relative;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        // With root R, the object R/A/B gives "A/B" and R itself gives an empty string. Outside
        // the dumped tree the full path gets a leading slash, as in "/R/A/B".
        if (g_dumpRoot && t->gameObject() == g_dumpRoot) return relative;
        relative = relative.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + relative;
    }
    return "/" + go->Path();
}

namespace {

struct Registry {
    std::map<std::string, ComponentType, std::less<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
    std::unordered_map<const std::type_info*, const ComponentType*> byInfo;  // cache of byType
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // components may be torn down after other statics
    return *registry;
}

// The transform is part of every object; it registers with the rest of the scene types.
const bool s_transformRegistered = ComponentRegistry::Register<Transform>("Transform");

}  // namespace

bool ComponentRegistry::Add(ComponentType type) {
    Registry& r = TheRegistry();
    // Name and type index are copied out first because the emplace moves from `type`.
    std::string name = type.name;
    std::type_index index = type.type;
    auto [it, inserted] = r.byName.emplace(name, std::move(type));
    // The first registration of a name wins; a duplicate leaves the maps unchanged.
    if (!inserted) return false;
    // Nodes of a std::map stay in place as it grows, so this pointer remains valid. A type
    // registered under a second name is found by type under the later one.
    r.byType[index] = &it->second;
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Of(const Component& component) {
    // A small direct-mapped cache in front of the map: clones ask for the same few types in turn.
    struct Slot {
        const std::type_info* info = nullptr;
        const ComponentType* type = nullptr;
    };
    static Slot cache[16];
    const std::type_info* info = &typeid(component);
    // Drops the low four address bits and uses the next four as the slot: an address ending in 5A0
    // gives slot 10. Types that share a slot replace each other.
    Slot& slot = cache[(reinterpret_cast<uintptr_t>(info) >> 4) & 15];
    if (slot.info == info) return slot.type;
    Registry& r = TheRegistry();
    const ComponentType* type;
    if (auto it = r.byInfo.find(info); it != r.byInfo.end()) {
        type = it->second;
    } else {
        // byInfo compares addresses, while type_index compares the types themselves, so this also
        // finds a type whose type_info exists at more than one address.
        type = Find(std::type_index(*info));
        if (type) r.byInfo.emplace(info, type);  // unregistered types may register later
    }
    if (type) slot = Slot{info, type};
    return type;
}

void CloneMap::Seal() {
    std::sort(m_pairs.begin(), m_pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

Object* CloneMap::Find(const Object* source) const {
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), source,
                               [](const auto& p, const Object* s) { return p.first < s; });
    // lower_bound gives the first source not below the wanted one, which may be a different
    // object, hence the equality check.
    return it != m_pairs.end() && it->first == source ? it->second : nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

}  // namespace engine
