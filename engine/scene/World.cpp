/*
 * Keeps the live objects of a game scene and drives them frame by frame. New objects, clones and
 * loaded scenes are first built as a loose tree and enter through Adopt, which links them, lists
 * their behaviours and then runs their first hooks. Behaviours wait in a start list until
 * RunPendingStarts, and Tick then calls them in list order, between the passes of the attached
 * systems. Destroying usually only marks and queues by id, and the queues are emptied at the
 * frame's end. The update list is walked by index while hooks change it, so removed behaviours
 * leave null slots that close only when no pass is running.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {

// Live worlds in the order they were made; the current one is the last (any order of destruction).
std::vector<World*>& LiveWorlds() {
    // Allocated once and not deleted here, so a world with static lifetime can still erase itself
    // from the list during program exit.
    static std::vector<World*>* worlds = new std::vector<World*>;
    return *worlds;
}

// One handler shared by all worlds. While it is empty it tests as false, which is how FinishFrame
// knows to skip the check.
World::BrokenWorldHandler& FrameCheck() {
    static World::BrokenWorldHandler* check = new World::BrokenWorldHandler;
    return *check;
}

Behaviour* AsBehaviour(Component* c) {
    return c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}

constexpr int64_t kTicksPerSecond = 192000;  // 1/60, 1/64, 1/30 and 0.02 s are whole numbers of ticks
// 192000 / 50 = 3840 ticks, which is 0.02 s.
constexpr int64_t kFixedStepTicks = kTicksPerSecond / 50;
// At 0.02 s a step, one frame simulates at most 0.32 s of game time.
constexpr int kMaxFixedStepsPerFrame = 16;

}  // namespace

World::World() {
    LiveWorlds().push_back(this);
    RegisterTemplateLoader();
    // Answers false only for a host whose object is already marked for destruction. An id that
    // does not resolve to a component, or a component without an object, gets true.
    m_routines.SetHostFilter([](ObjectId host) {
        auto* c = dynamic_cast<Component*>(Object::Resolve(host));
        return !c || !c->gameObject() || !c->gameObject()->destroyPending();
    });
}

World::~World() {
    m_routines.StopAll();
    // Tear down without hooks: children before parents, as owners would.
    m_behaviours.clear();
    m_pendingStart.clear();
    // Systems go before the objects, so the objects are still alive while a system's destructor
    // runs.
    m_systems.clear();
    m_roots.clear();
    // Popping from the back gives a fixed order, last slot first, which clear() does not promise.
    while (!m_objects.empty())
        m_objects.pop_back();
    // Erases by value because this world need not be the last one. If it was, the world made
    // before it becomes current again.
    std::erase(LiveWorlds(), this);
}

World* World::Current() {
    return LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

// ---- Creation ------------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
    // A single object takes the same route as a whole tree, so linking, flags and hooks are
    // handled in one place, Adopt. The world owns the result and the returned pointer is borrowed.
    ObjectTree tree;
    auto object = std::make_unique<GameObject>(std::move(name));
    tree.roots.push_back(object.get());
    tree.objects.push_back(std::move(object));
    return Adopt(std::move(tree), parent).front();
}

void World::Register(GameObject* object) {
    object->m_world = this;
    for (auto& c : object->m_components)
        RegisterComponent(c.get());
}

void World::RegisterComponent(Component* component) {
    if (auto* b = AsBehaviour(component)) {
        // Remembers the slot so that Unlist can clear it without searching. CompactBehaviours must
        // rewrite it whenever slots move.
        b->m_listIndex = m_behaviours.size();
        m_behaviours.push_back(b);
    }
}

// Clears the slot instead of erasing it. An erase during an update pass would shift the later
// behaviours down by one, and the pass would skip the next of them. The slot is compared with the
// behaviour first, so one that is not listed changes nothing.
void World::Unlist(Behaviour* b) {
    if (b->m_listIndex < m_behaviours.size() && m_behaviours[b->m_listIndex] == b) {
        m_behaviours[b->m_listIndex] = nullptr;
        ++m_newGaps;
    }
    b->m_pendingStart = false;  // its entry in the start list no longer resolves
}

// Works in strict phases: take ownership, link the roots, compute active flags, register every
// component, and only then run hooks. An Awake can therefore rely on the whole tree being linked
// and listed. Links inside the tree must already be set by the builder, since only the roots are
// attached here.
std::vector<GameObject*> World::Adopt(ObjectTree tree, Transform* parent) {
    std::vector<GameObject*> roots = tree.roots;
    for (auto& object : tree.objects) {
        GameObject* raw = object.get();
        // The object's own slot number, which lets DestroyNow remove it without a search.
        raw->m_worldIndex = m_objects.size();
        m_objects.push_back(std::move(object));
        raw->m_world = this;
    }
    // Hierarchy and active flags first, then the components' registration and hooks, parents first.
    for (GameObject* root : roots) {
        if (parent) {
            root->m_transform->m_parent = parent;
            parent->m_children.push_back(root->m_transform);
            root->m_transform->MarkDirty();
        } else {
            m_roots.push_back(root);
        }
        std::vector<GameObject*> unused;
        bool parentActive = !parent || parent->gameObject()->activeInHierarchy();
        // Recompute the flags of the whole subtree from scratch.
        std::vector<GameObject*> stack{root};
        // A parent is always popped before its children are pushed, so its flag is already final
        // when a child reads it. With an inactive parent above the root, the whole subtree comes
        // out inactive whatever each m_activeSelf says.
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            Transform* p = go->m_transform->parent();
            bool pActive = go == root ? parentActive : p->gameObject()->m_activeInHierarchy;
            go->m_activeInHierarchy = pActive && go->m_activeSelf;
            for (auto it = go->m_transform->m_children.rbegin(); it != go->m_transform->m_children.rend();
                 ++it)
                stack.push_back((*it)->gameObject());
        }
    }
    // The walking order is fixed before any hook runs, so children added by an Awake do not
    // disturb it.
    std::vector<GameObject*> order;
    for (GameObject* root : roots) {
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            order.push_back(go);
            // Pushed in reverse because the stack returns the last one first: children A, B, C are
            // pushed as C, B, A, and A is visited with its whole subtree before B.
            for (auto it = go->m_transform->m_children.rbegin(); it != go->m_transform->m_children.rend();
                 ++it)
                stack.push_back((*it)->gameObject());
        }
    }
    for (GameObject* go : order)
        Register(go);
    for (GameObject* go : order) {
        // The flag is read when the object's turn comes, so one that an earlier hook deactivated
        // is skipped. It gets its Awake later, through OnActiveChanged.
        if (go->m_activeInHierarchy) Awaken(go);
    }
    return roots;
}

// Each component gets Awake and then OnEnable before the next component's Awake, so an OnEnable
// cannot count on later components of the same object being awake.
void World::Awaken(GameObject* object) {
    // Components added by a hook are awoken by AddComponent itself; walk by index.
    for (size_t i = 0; i < object->m_components.size(); ++i) {
        Component* c = object->m_components[i].get();
        // Checked again for every component, because the previous hook may have deactivated or
        // destroyed the object.
        if (!object->m_activeInHierarchy || object->m_destroyPending) return;
        AwakenComponent(c);
        if (c->m_enabled) EnableComponent(c);
    }
}

void World::AwakenComponent(Component* component) {
    if (component->m_awoken) return;
    // Set before the call, so a hook that leads back here does not run Awake a second time.
    component->m_awoken = true;
    component->Awake();
}

void World::EnableComponent(Component* component) {
    if (component->m_onEnabledCalled || !component->m_enabled) return;
    GameObject* go = component->m_gameObject;
    if (!go->m_activeInHierarchy || go->m_destroyPending) return;
    // Set before OnEnable, so if that hook disables the component again, DisableComponent sees the
    // flag and runs the matching OnDisable.
    component->m_onEnabledCalled = true;
    component->OnEnable();
    // Queued at most once: a behaviour switched off and on before its Start is still marked as
    // pending, and one that has started is not queued again. The list holds ids because the
    // behaviour may be destroyed while it waits.
    if (auto* b = AsBehaviour(component); b && !b->m_started && !b->m_pendingStart) {
        b->m_pendingStart = true;
        m_pendingStart.push_back(b->id());
    }
}

void World::DisableComponent(Component* component) {
    // Keeps the hooks paired: OnDisable runs only after an OnEnable that has not yet been
    // answered.
    if (!component->m_onEnabledCalled) return;
    component->m_onEnabledCalled = false;
    component->OnDisable();
}

// The caller must have updated m_activeInHierarchy already, since both branches compare against it
// and return when it disagrees with nowActive. Handles this object's components only, not its
// children.
void World::OnActiveChanged(GameObject* object, bool nowActive) {
    if (object->m_destroyPending && nowActive) return;
    for (size_t i = 0; i < object->m_components.size(); ++i) {
        Component* c = object->m_components[i].get();
        if (nowActive) {
            if (!object->m_activeInHierarchy) return;  // a hook deactivated it again
            AwakenComponent(c);
            if (c->m_enabled) EnableComponent(c);
        } else {
            if (object->m_activeInHierarchy) return;
            DisableComponent(c);
            // Routines stop here when the object is deactivated. DisableComponent does not stop
            // them, so disabling just the component leaves them running.
            if (AsBehaviour(c)) m_routines.StopAllOf(c->id());
        }
    }
}

GameObject* World::Instantiate(const Template& source, Transform* parent, bool worldPositionStays) {
    if (!source.root()) return nullptr;
    return Instantiate(*source.root(), parent, worldPositionStays);
}

GameObject* World::Instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    // Passing true keeps the source's world scale under the new parent; position and rotation are
    // then replaced by the ones given.
    GameObject* clone = Instantiate(source, parent, true);
    if (clone) {
        clone->transform()->SetPosition(position);
        clone->transform()->SetRotation(rotation);
    }
    return clone;
}

// Copies in two passes because a field may refer to an object that comes later in the tree: every
// source must have its clone in the map before the first field is copied. Adopt comes last, so no
// hook sees a half-filled clone.
GameObject* World::Instantiate(const GameObject& source, Transform* parent, bool worldPositionStays) {
    // Pass 1: the objects and empty components, mapped from their sources.
    ObjectTree tree;
    CloneMap map;
    map.reserve(64);
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::vector<std::pair<const GameObject*, GameObject*>> stack{{&source, nullptr}};
    while (!stack.empty()) {
        // Copies the pair out, since pop_back destroys the element.
        auto [src, dstParent] = stack.back();
        stack.pop_back();
        auto dst = std::make_unique<GameObject>(src->m_name);
        GameObject* raw = dst.get();
        raw->m_layer = src->m_layer;
        raw->m_activeSelf = src->m_activeSelf;
        // Stays false until Adopt works out the real value under the new parent.
        raw->m_activeInHierarchy = false;
        map.Add(src, raw);
        map.Add(src->m_transform, raw->m_transform);
        // Exactly as many as the source: a level clones hundreds of objects and keeps them a while.
        raw->m_components.reserve(src->m_components.size());
        raw->m_transform->m_children.reserve(src->m_transform->m_children.size());
        // Starts at 1 because the transform comes with the GameObject itself; its fields are
        // copied by hand in the second pass.
        for (size_t i = 1; i < src->m_components.size(); ++i) {
            const Component* sc = src->m_components[i].get();
            const ComponentType* type = ComponentRegistry::Of(*sc);
            // A component the registry cannot create is logged and left out, and the rest of the
            // clone goes on. The clone's component list may then be shorter than the source's.
            if (!type || !type->create) {
                Log::Error(std::string("cannot clone a component that is not registered: ") +
                           typeid(*sc).name());
                continue;
            }
            std::unique_ptr<Component> dc = type->create();
            dc->m_gameObject = raw;
            dc->m_enabled = sc->m_enabled;
            map.Add(sc, dc.get());
            raw->m_components.push_back(std::move(dc));
        }
        if (dstParent) {
            raw->m_transform->m_parent = dstParent->m_transform;
            dstParent->m_transform->m_children.push_back(raw->m_transform);
        } else {
            tree.roots.push_back(raw);
        }
        pairs.emplace_back(src, raw);
        tree.objects.push_back(std::move(dst));
        const auto& children = src->m_transform->m_children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back((*it)->gameObject(), raw);
    }
    // Pass 2: the fields, with references into the source tree remapped.
    map.Seal();
    for (auto& [src, dst] : pairs) {
        Transform* dt = dst->m_transform;
        const Transform* st = src->m_transform;
        dt->m_localPosition = st->m_localPosition;
        dt->m_localRotation = st->m_localRotation;
        dt->m_localScale = st->m_localScale;
        size_t di = 1;
        for (size_t i = 1; i < src->m_components.size() && di < dst->m_components.size(); ++i) {
            const Component* sc = src->m_components[i].get();
            Component* dc = dst->m_components[di].get();
            // Realigns the lists after left-out components. For a source of transform, A, X, B
            // where X was left out, the clone holds transform, A, B: X does not match B, so di
            // stays at 2 until the source reaches B.
            if (typeid(*sc) != typeid(*dc)) continue;
            ++di;
            if (const ComponentType* type = ComponentRegistry::Of(*sc)) type->copy(*dc, *sc, map);
        }
    }
    GameObject* root = tree.roots.front();
    root->m_name += "(Clone)";
    // Placement of the clone's root.
    Transform* rt = root->m_transform;
    const Transform* st = source.m_transform;
    // With a parent and worldPositionStays false, nothing is done here: the local values copied
    // above already are the placement.
    if (worldPositionStays || !parent) {
        // A source outside any world, such as a template, has its local values taken as its world
        // placement.
        glm::vec3 pos = source.m_world ? st->position() : st->m_localPosition;
        glm::quat rot = source.m_world ? st->rotation() : st->m_localRotation;
        glm::vec3 scale = source.m_world ? st->lossyScale() : st->m_localScale;
        if (parent) {
            rt->m_localPosition = parent->InverseTransformPoint(pos);
            rt->m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * rot);
            glm::vec3 ps = parent->lossyScale();
            // Divides the parent's scale out per axis: a world scale of 2 under a parent scaled by
            // 4 becomes 0.5. An axis on which the parent's scale is 0 gets 0 instead of a division
            // by zero.
            rt->m_localScale =
                glm::vec3(ps.x ? scale.x / ps.x : 0, ps.y ? scale.y / ps.y : 0, ps.z ? scale.z / ps.z : 0);
        } else {
            rt->m_localPosition = pos;
            rt->m_localRotation = rot;
            rt->m_localScale = scale;
        }
    }
    rt->MarkDirty();
    return Adopt(std::move(tree), parent).front();
}

// ---- Destruction ---------------------------------------------------------------------------------

void World::Destroy(GameObject* object) {
    // Tests the request flag, not the pending one, so a child of an already doomed parent can
    // still be queued. Whichever goes first, an id whose object is gone no longer resolves and is
    // skipped.
    if (!object || object->m_world != this || object->m_destroyRequested) return;
    object->m_destroyRequested = true;
    // The mark is set at once, though removal waits. From here on EnableComponent and
    // OnActiveChanged refuse to enable anything on these objects.
    MarkDestroy(object);
    m_destroyQueue.push_back(object->id());
}

void World::MarkDestroy(GameObject* object) {
    object->m_destroyPending = true;
    ++GameObject::s_editStamp;
    for (Transform* child : object->m_transform->m_children)
        MarkDestroy(child->gameObject());
}

// Only queues the id and sets no mark, so the component keeps running until the queue is emptied.
// Queuing it twice does no harm, because the second id no longer resolves.
void World::Destroy(Component* component) {
    if (!component || !component->m_gameObject || component->m_gameObject->m_world != this) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroying a transform is not allowed; destroy the object instead");
        return;
    }
    m_componentDestroyQueue.push_back(component->id());
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->m_world != this) return;
    object->m_destroyRequested = true;
    MarkDestroy(object);
    DestroyNow(object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->m_transform->root();
    // The mark goes on the topmost ancestor because LoadScene looks only at roots, so the whole
    // tree around the object survives.
    root->gameObject()->m_dontDestroyOnLoad = true;
}

void World::RemoveRoot(GameObject* object) {
    auto it = std::find(m_roots.begin(), m_roots.end(), object);
    // Erases in place instead of swapping with the last, since the order of the roots decides
    // which object a search finds first.
    if (it != m_roots.end()) m_roots.erase(it);
}

void World::DestroyComponentNow(Component* component) {
    GameObject* go = component->m_gameObject;
    DisableComponent(component);
    // A component that never had its Awake gets no OnDestroy either.
    if (component->m_awoken) component->OnDestroy();
    m_routines.StopAllOf(component->id());
    if (auto* b = AsBehaviour(component)) Unlist(b);
    auto& list = go->m_components;
    // Searches the list only after the hooks have run, as they may have changed it. The erase
    // frees the component, so the pointer is dead from here on.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            list.erase(it);
            break;
        }
    }
}

// The loop over the children ends only because each call detaches its child from this transform.
// Whoever calls this must have run MarkDestroy first, as DestroyQueued's entries and the other
// callers have.
void World::DestroyNow(GameObject* object) {
    // Children first, then this object's components in reverse order, then the object.
    while (!object->m_transform->m_children.empty())
        DestroyNow(object->m_transform->m_children.back()->gameObject());
    // Counts from the last component down to 1 and leaves out the transform, which is still needed
    // for detaching: with 4 components it visits 3, 2, 1. Nothing is erased here, the components
    // are freed with the object.
    for (size_t i = object->m_components.size(); i-- > 1;) {
        Component* c = object->m_components[i].get();
        DisableComponent(c);
        if (c->m_awoken) c->OnDestroy();
        m_routines.StopAllOf(c->id());
        if (auto* b = AsBehaviour(c)) Unlist(b);
    }
    Transform* t = object->m_transform;
    if (t->m_parent) {
        t->DetachFromParent();
    } else {
        RemoveRoot(object);
    }
    size_t index = object->m_worldIndex;
    if (index >= m_objects.size() || m_objects[index].get() != object) return;
    // Fills the hole with the last object, so removal costs the same at any size. Removing slot 1
    // of 5 moves the object in slot 4 to slot 1 and corrects its index. The order of m_objects
    // therefore says nothing about the hierarchy.
    if (index != m_objects.size() - 1) {
        std::swap(m_objects[index], m_objects.back());
        m_objects[index]->m_worldIndex = index;
    }
    m_objects.pop_back();
}

void World::FlushDestroyed() {
    DestroyQueued();
    // Inside a frame the update passes walk the list by index: its gaps close at the frame's end.
    if (!m_inFrame) CompactBehaviours();
}

void World::DestroyQueued() {
    // Hooks may destroy more: walk until both queues are empty.
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        // Swapped into a local list because the hooks may append to the member queue while this
        // one is walked. What they add is picked up by the next round of the outer loop.
        std::vector<ObjectId> components;
        components.swap(m_componentDestroyQueue);
        for (ObjectId id : components) {
            if (auto* c = static_cast<Component*>(Object::Resolve(id))) DestroyComponentNow(c);
        }
        std::vector<ObjectId> objects;
        objects.swap(m_destroyQueue);
        for (ObjectId id : objects) {
            if (auto* go = static_cast<GameObject*>(Object::Resolve(id))) DestroyNow(go);
        }
    }
}

// Keeps the order and renumbers the slots: A, null, B, null, C becomes A, B, C with indices 0, 1,
// 2. Must not run during an update pass, whose loop counts on slots staying put and the list not
// shrinking.
void World::CompactBehaviours() {
    size_t out = 0;
    for (size_t i = 0; i < m_behaviours.size(); ++i) {
        if (Behaviour* b = m_behaviours[i]) {
            b->m_listIndex = out;
            m_behaviours[out++] = b;
        }
    }
    m_behaviours.resize(out);
}

// ---- Finding -------------------------------------------------------------------------------------

namespace {

// Compares from the last name upwards, so "A/B" matches an object at X/A/B but not one at A/X/B.
// Running out of ancestors before names is a mismatch.
bool PathEndsWith(const GameObject* go, const std::vector<std::string_view>& names) {
    const Transform* t = go->transform();
    for (size_t i = names.size(); i-- > 0;) {
        if (!t || t->gameObject()->name() != names[i]) return false;
        t = t->parent();
    }
    return true;
}

// Empty parts are dropped, so "/A//B/" gives A and B. The returned views point into the caller's
// string, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> names;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!name.empty()) names.push_back(name);
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return names;
}

}  // namespace

GameObject* World::Find(std::string_view path) const {
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> names = SplitPath(path);
    if (names.empty()) return nullptr;
    if (absolute) {
        for (GameObject* root : m_roots) {
            // Several roots may share a name, so when the rest of the path fails under one of them
            // the next is tried.
            if (root->name() != names[0] || !root->activeInHierarchy()) continue;
            Transform* t = root->transform();
            for (size_t i = 1; i < names.size() && t; ++i) {
                Transform* next = nullptr;
                for (Transform* c : t->children()) {
                    if (c->gameObject()->name() == names[i]) {
                        next = c;
                        break;
                    }
                }
                t = next;
            }
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    // Depth first over the hierarchy, in sibling order.
    std::vector<GameObject*> stack(m_roots.rbegin(), m_roots.rend());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Skips the whole subtree, since nothing below an inactive object can be active.
        if (!go->activeInHierarchy()) continue;
        if (PathEndsWith(go, names)) return go;
        const auto& children = go->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    return nullptr;
}

// ---- Scenes --------------------------------------------------------------------------------------

bool World::LoadScene(std::string_view resourcePath, std::string* error) {
    auto fail = [&](const std::string& message) {
        Log::Error(message);
        if (error) *error = message;
        return false;
    };
    if (!Resources::IsSafePath(resourcePath))
        return fail("refused scene path \"" + std::string(resourcePath) + "\"");
    std::filesystem::path file = Resources::Resolve(resourcePath, AssetKind::Template);
    if (file.empty()) return fail("scene not found: " + std::string(resourcePath));
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off, bad or unreadable input comes back as a discarded value, tested
    // next.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) return fail(file.string() + ": not valid JSON");
    std::string parseError;
    std::optional<ParsedScene> scene = ParseScene(json, file.string(), &parseError);
    if (!scene) return fail(parseError);
    // The old scene goes at once, except what survives scene loads.
    std::vector<GameObject*> old;
    // Collected first because DestroyNow removes each root from m_roots, which would upset a loop
    // over it.
    for (GameObject* root : m_roots) {
        if (!root->m_dontDestroyOnLoad) old.push_back(root);
    }
    for (GameObject* root : old) {
        MarkDestroy(root);
        DestroyNow(root);
    }
    // Layer names and the scene name are set before Adopt, so the new objects' first hooks already
    // see them.
    for (auto& [layer, name] : scene->layers)
        layers().SetName(layer, name);
    m_sceneName = std::string(resourcePath);
    Adopt(std::move(scene->tree));
    return true;
}

// ---- The frame -----------------------------------------------------------------------------------

void World::RunPendingStarts() {
    // Starts may make new behaviours; those made while this runs start in the same pass.
    std::vector<ObjectId> waiting;
    while (!m_pendingStart.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(m_pendingStart);
        for (ObjectId id : batch) {
            auto* b = static_cast<Behaviour*>(Object::Resolve(id));
            // Drops ids whose behaviour is gone, was unlisted, or has started in the meantime.
            if (!b || !b->m_pendingStart || b->m_started) continue;
            if (!b->isActiveAndEnabled()) {
                // Kept in a separate list: put back into m_pendingStart, a disabled behaviour
                // would keep the outer loop running forever.
                waiting.push_back(id);  // starts once it is enabled and active
                continue;
            }
            // Both flags change before the call, so a Start that leads back into this method does
            // not start the same behaviour again.
            b->m_started = true;
            b->m_pendingStart = false;
            b->Start();
        }
    }
    m_pendingStart.swap(waiting);
}

void World::CallOnGUI() {
    // The count is taken once, so behaviours made by a hook are not visited in this pass. The list
    // can grow meanwhile but not shrink, since gaps close only at the frame's end.
    const size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b && b->m_started && b->isActiveAndEnabled()) b->OnGUI();
    }
}

void World::Tick(double unscaledDelta, double realtime) {
    m_inFrame = true;
    const bool paused = m_paused;  // a pause asked for during the frame holds from the next one
    Time::BeginFrame(paused ? 0.0 : unscaledDelta, realtime);
    Input::BeginFrame();
    // Runs in paused frames too, so it can lift the pause, which then takes effect from the next
    // frame.
    if (m_frameStartHook) m_frameStartHook();
    if (paused) {
        PausedFrame();
        return;
    }
    Resources::CompletePendingRequests();
    RunPendingStarts();

    double scaled = unscaledDelta * Time::timeScale();
    // Whole ticks keep rounding errors from building up. At 60 frames a second each frame adds
    // 3200 ticks: the first runs no step, the second reaches 6400, runs one and keeps 2560, and
    // after six frames five steps have run with nothing left over.
    m_fixedAccumulator += static_cast<int64_t>(std::llround(scaled * kTicksPerSecond));
    int steps = 0;
    while (m_fixedAccumulator >= kFixedStepTicks) {
        m_fixedAccumulator -= kFixedStepTicks;
        // The loop still subtracts the dropped steps, so the debt is gone by the next frame: a
        // stall of 1 s holds 50 steps, of which 16 run and 34 are discarded.
        if (steps++ >= kMaxFixedStepsPerFrame) continue;  // a long stall drops steps rather than spiralling
        RunPendingStarts();
        ++m_fixedSteps;
        // Systems are walked by index because GetSystem may add one during the call, and growing
        // the vector would invalidate iterators.
        for (size_t s = 0; s < m_systems.size(); ++s)
            m_systems[s]->FixedStep(Time::fixedDeltaTime);
    }
    for (size_t s = 0; s < m_systems.size(); ++s)
        m_systems[s]->BeforeUpdate();
    RunPendingStarts();

    const size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        // The m_started test guarantees that no Update comes before Start, even for a behaviour
        // created earlier in this pass.
        if (b && b->m_started && b->isActiveAndEnabled()) b->Update();
    }
    for (size_t s = 0; s < m_systems.size(); ++s)
        m_systems[s]->Animate(Time::deltaTime());
    m_routines.ResumeFramePass(Time::timeAsDouble());
    // Read again, as updates, animation and routines may have added behaviours since the first
    // pass.
    const size_t n2 = m_behaviours.size();
    for (size_t i = 0; i < n2; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b && b->m_started && b->isActiveAndEnabled()) b->LateUpdate();
    }
    Draw();
    m_routines.ResumeEndOfFramePass();
    FinishFrame();
}

void World::Draw() {
    for (size_t s = 0; s < m_systems.size(); ++s)
        m_systems[s]->Render();
    if (m_guiDriver) {
        m_guiDriver([this] { CallOnGUI(); });
    } else {
        CallOnGUI();
    }
}

void World::PausedFrame() {
    // The game stands still; the window keeps its picture, and what the hook destroyed goes.
    Draw();
    FinishFrame();
}

void World::FinishFrame() {
    DestroyQueued();
    // The update passes are over: the gaps of this frame's destroyed behaviours close.
    CompactBehaviours();
    // Reset only after compaction, when the gaps counted by Unlist no longer exist.
    m_newGaps = 0;
    for (size_t s = 0; s < m_systems.size(); ++s)
        m_systems[s]->EndFrame();
    m_inFrame = false;
    // Validates last, once destruction, compaction and the systems' own clean-up are done, so
    // passing states within a frame are not reported.
    if (BrokenWorldHandler& onBroken = FrameCheck()) {
        if (std::vector<std::string> problems = Validate(); !problems.empty()) onBroken(*this, problems);
    }
}

void World::ValidateEveryFrame(BrokenWorldHandler onBroken) {
    FrameCheck() = std::move(onBroken);
}

void World::SetApplicationPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    const size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        // Does not ask for m_started, so a behaviour still waiting for its Start gets the hook as
        // well.
        Behaviour* b = m_behaviours[i];
        if (b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
    }
    for (size_t s = 0; s < m_systems.size(); ++s)
        m_systems[s]->ApplicationPause(paused);
}

void World::Quit() {
    m_quitRequested = true;
    if (m_quitHooksRan) return;
    // Set before the hooks run, so a hook that itself calls Quit returns early instead of starting
    // the round again.
    m_quitHooksRan = true;
    const size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b && b->isActiveAndEnabled()) b->OnApplicationQuit();
    }
}

}  // namespace engine
