/*
 * Turns JSON into a tree of game objects and components, and back. Builder creates the objects
 * breadth first and collects references as pending; ResolveRefs then sets them, since a path may
 * name an object built later. Malformed input is thrown as LoadError inside the builder and
 * becomes an error string and an empty result in ParseTemplate or ParseScene. Dumps use the same
 * keys, with reference paths relative to the dumped root.
 */
#include "engine/scene/Template.h"

#include <fstream>
#include <set>

#include "engine/io/Log.h"
#include "engine/scene/Reflect.h"

namespace engine {

Template::Template(std::string path, ObjectTree tree)
    : Asset(Kind, std::move(path)), m_tree(std::move(tree)) {}

Template::~Template() {
    // Children before parents.
    while (!m_tree.objects.empty())
        m_tree.objects.pop_back();
}

namespace {

struct FieldNames {
    std::set<std::string, std::less<>> names;
    template <class T>
    void operator()(const char* name, T&) {
        names.insert(name);
    }
};

const std::set<std::string, std::less<>> kObjectKeys = {"name",     "layer", "active",     "position",
                                                        "rotation", "scale", "components", "children"};

// Holds the growing tree and the references waiting for it. The pending references keep pointers
// to component fields, which stay valid because components live on the heap and only their owning
// pointers move.
struct Builder {
    ObjectTree tree;
    std::vector<PendingRef> refs;

    // Points into the caller's JSON document, which must outlive BuildTrees.
    struct Pending {
        const nlohmann::json* json;
        std::string path;
        GameObject* parent;
    };

    // Children are built after their parent, breadth first, without recursion on the input.
    void BuildTrees(std::vector<Pending> queue) {
        for (size_t q = 0; q < queue.size(); ++q) {
            // Copied, not referenced: the push_back below may reallocate the queue.
            Pending p = queue[q];
            GameObject* go = BuildObject(*p.json, p.path, p.parent);
            if (auto it = p.json->find("children"); it != p.json->end()) {
                // This context just carries the path for the error message, so it needs no
                // reference list.
                LoadContext ctx{p.path + "/children", nullptr};
                if (!it->is_array()) ThrowLoadError(ctx, "expected an array");
                for (size_t i = 0; i < it->size(); ++i)
                    queue.push_back({&(*it)[i], p.path + "/children/" + std::to_string(i), go});
            }
        }
    }

    // Creates one object with its components, but not its children. The object joins the tree
    // before its keys are read, so when a later key throws, the tree already owns it.
    GameObject* BuildObject(const nlohmann::json& j, const std::string& jsonPath, GameObject* parent) {
        LoadContext ctx{jsonPath, &refs};
        if (!j.is_object()) ThrowLoadError(ctx, "expected an object");
        // Unknown keys are refused, so a misspelt key gives an error instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!kObjectKeys.count(it.key())) {
                ctx.jsonPath = jsonPath + "/" + it.key();
                ThrowLoadError(ctx, "unknown key \"" + it.key() + "\"");
            }
        }
        auto object = std::make_unique<GameObject>("GameObject");
        GameObject* go = object.get();
        tree.objects.push_back(std::move(object));
        if (parent) {
            go->transform()->SetParent(parent->transform(), false);
        } else {
            tree.roots.push_back(go);
        }
        if (auto it = j.find("name"); it != j.end()) {
            ctx.jsonPath = jsonPath + "/name";
            std::string name;
            ReadValue(*it, name, ctx);
            go->SetName(std::move(name));
        }
        if (auto it = j.find("layer"); it != j.end()) {
            ctx.jsonPath = jsonPath + "/layer";
            // A layer is either a name known to the project or a number from 0 to 31.
            if (it->is_string()) {
                int layer = Layers::Project().NameToLayer(it->get<std::string>());
                if (layer < 0) ThrowLoadError(ctx, "unknown layer \"" + it->get<std::string>() + "\"");
                go->SetLayer(layer);
            } else {
                int layer = 0;
                ReadValue(*it, layer, ctx);
                if (layer < 0 || layer > 31) ThrowLoadError(ctx, "layer out of range");
                go->SetLayer(layer);
            }
        }
        if (auto it = j.find("active"); it != j.end()) {
            ctx.jsonPath = jsonPath + "/active";
            bool active = true;
            ReadValue(*it, active, ctx);
            go->SetActive(active);
        }
        // Back to the object's own path, so that errors in the transform's fields name, for
        // example, /children/0/position.
        ctx.jsonPath = jsonPath;
        const ComponentType* transformType = ComponentRegistry::Find("Transform");
        // The transform reads from the object itself, not from a nested record: FieldLoader looks
        // up the transform's field names and passes over keys such as name and children.
        transformType->load(*go->transform(), j, ctx);
        if (auto it = j.find("components"); it != j.end()) {
            std::string base = jsonPath + "/components";
            ctx.jsonPath = base;
            if (!it->is_array()) ThrowLoadError(ctx, "expected an array");
            for (size_t i = 0; i < it->size(); ++i) {
                ctx.jsonPath = base + "/" + std::to_string(i);
                BuildComponent((*it)[i], go, ctx);
            }
        }
        return go;
    }

    // Expects ctx.jsonPath to be the component's path. It checks the type and the field names
    // before loading any value, and gives the component to the object last.
    void BuildComponent(const nlohmann::json& j, GameObject* go, LoadContext& ctx) {
        if (!j.is_object()) ThrowLoadError(ctx, "expected an object");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) ThrowLoadError(ctx, "a component needs a \"type\"");
        std::string typeName = typeIt->get<std::string>();
        if (typeName == "Transform")
            ThrowLoadError(ctx, "the transform is given by the object's position, rotation and scale");
        const ComponentType* type = ComponentRegistry::Find(typeName);
        // A type that is registered but not default constructible has no create function and is
        // refused here too.
        if (!type || !type->create) ThrowLoadError(ctx, "unknown component type \"" + typeName + "\"");
        std::unique_ptr<Component> component = type->create();
        // Unknown field names are typos in the content: refuse them.
        FieldNames known;
        // These two keys are handled by this method and do not come from the component's Fields
        // list.
        known.names = {"type", "enabled"};
        nlohmann::json names = nlohmann::json::object();
        // Dumping the fresh component lists its field names, since the dumper writes a key for
        // each visited field, with null for an unset reference. A type without Fields adds none,
        // so it accepts just type and enabled.
        type->dump(*component, names);
        for (auto it = names.begin(); it != names.end(); ++it)
            known.names.insert(it.key());
        std::string base = ctx.jsonPath;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!known.names.count(it.key())) {
                ctx.jsonPath = base + "/" + it.key();
                ThrowLoadError(ctx, "unknown field \"" + it.key() + "\" of " + typeName);
            }
        }
        ctx.jsonPath = base;
        if (auto it = j.find("enabled"); it != j.end()) {
            bool enabled = true;
            ctx.jsonPath = base + "/enabled";
            ReadValue(*it, enabled, ctx);
            component->SetEnabled(enabled);
            ctx.jsonPath = base;
        }
        // AfterFieldsLoaded runs inside this call, before the component is added to the object and
        // before ResolveRefs, so it must not rely on references read from the file.
        type->load(*component, j, ctx);
        go->AddComponentObject(std::move(component));
    }
};

// Resolves "A/B" below `start` (a template root), or from the top objects when start is null.
GameObject* ResolvePath(const ObjectTree& tree, GameObject* start, const std::string& path) {
    if (start) {
        // In a template an empty path or "." means the root itself; other paths start below it,
        // without the root's name.
        if (path.empty() || path == ".") return start;
        Transform* t = start->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // In a scene the first part names a top object: "UI/Panel/Title" picks the root "UI" and looks
    // for "Panel/Title" below it. Without a slash, substr takes the whole path.
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* root : tree.roots) {
        if (root->name() != first) continue;
        if (slash == std::string::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        // Several roots may share a name: when the rest of the path is missing below one, the
        // search goes on with the next.
        if (t) return t->gameObject();
    }
    return nullptr;
}

// Runs once the whole tree exists and stops at the first reference that fails. References before
// it are already set by then, but the callers discard the tree.
bool ResolveRefs(Builder& b, GameObject* start, const std::string& label, std::string* error) {
    for (PendingRef& ref : b.refs) {
        GameObject* target = ResolvePath(b.tree, start, ref.path);
        std::string problem;
        if (!target) {
            // The path leads to a game object even when the field wants a component; assign then
            // looks for that component on it and returns false if there is none.
            problem = "reference to \"" + ref.path + "\" names no object in this file";
        } else if (!ref.assign(target)) {
            problem = "reference to \"" + ref.path + "\" has the wrong type for the field";
        }
        if (!problem.empty()) {
            if (error) *error = label + ": " + ref.jsonPath + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace

nlohmann::json DumpSubtree(const GameObject& object);

std::optional<ObjectTree> ParseTemplate(const nlohmann::json& json, const std::string& label,
                                        std::string* error) {
    Builder b;
    try {
        b.BuildTrees({{&json, "", nullptr}});
    } catch (const LoadError& e) {
        if (error) *error = label + ": " + e.jsonPath + ": " + e.message;
        return std::nullopt;
    }
    // BuildTrees either threw or added the single top object, so there is a root here.
    if (!ResolveRefs(b, b.tree.roots.front(), label, error)) return std::nullopt;
    // A member of a local is not moved implicitly on return, hence the explicit move. The objects
    // stay at their heap addresses, so the root pointers remain valid.
    return std::move(b.tree);
}

std::optional<ParsedScene> ParseScene(const nlohmann::json& json, const std::string& label,
                                      std::string* error) {
    ParsedScene scene;
    Builder b;
    try {
        LoadContext ctx{"", nullptr};
        if (!json.is_object()) ThrowLoadError(ctx, "expected an object with \"objects\"");
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() != "objects" && it.key() != "layers") {
                ctx.jsonPath = "/" + it.key();
                ThrowLoadError(ctx, "unknown key \"" + it.key() + "\"");
            }
        }
        // Layers come before objects because BuildObject looks up layer names in the project's
        // table, which this loop fills.
        if (auto it = json.find("layers"); it != json.end()) {
            ctx.jsonPath = "/layers";
            if (!it->is_object()) ThrowLoadError(ctx, "expected an object of layer numbers and names");
            for (auto l = it->begin(); l != it->end(); ++l) {
                ctx.jsonPath = "/layers/" + l.key();
                // A key that is not a number leaves -1, which the range check below refuses
                // together with layers 0 to 7.
                int index = -1;
                try {
                    index = std::stoi(l.key());
                } catch (...) {
                }
                if (index < 8 || index > 31 || !l->is_string())
                    ThrowLoadError(ctx, "expected a layer 8 to 31 and a name");
                scene.layers.emplace_back(index, l->get<std::string>());
                Layers::Project().SetName(index, l->get<std::string>());
            }
        }
        auto objects = json.find("objects");
        ctx.jsonPath = "/objects";
        if (objects == json.end() || !objects->is_array()) ThrowLoadError(ctx, "expected an array");
        std::vector<Builder::Pending> tops;
        for (size_t i = 0; i < objects->size(); ++i)
            tops.push_back({&(*objects)[i], "/objects/" + std::to_string(i), nullptr});
        b.BuildTrees(std::move(tops));
    } catch (const LoadError& e) {
        if (error) *error = label + ": " + e.jsonPath + ": " + e.message;
        return std::nullopt;
    }
    // With no start object, reference paths begin with the name of a top object.
    if (!ResolveRefs(b, nullptr, label, error)) return std::nullopt;
    scene.tree = std::move(b.tree);
    return scene;
}

nlohmann::json DumpObject(const GameObject& object) {
    // Set once for the whole dump and kept through the recursion in DumpSubtree, so that
    // references in nested children are also written relative to this object.
    DumpRootScope scope(&object);
    return DumpSubtree(object);
}

nlohmann::json DumpSubtree(const GameObject& object) {
    nlohmann::json j = nlohmann::json::object();
    j["name"] = object.name();
    // Written as a number, so reading it back does not depend on layer names.
    j["layer"] = object.layer();
    j["active"] = object.activeSelf();
    const Transform* t = object.transform();
    j["position"] = DumpValue(t->localPosition());
    j["rotation"] = DumpValue(t->localRotation());
    j["scale"] = DumpValue(t->localScale());
    nlohmann::json components = nlohmann::json::array();
    // Starts at 1 because the transform is written above as position, rotation and scale, and
    // BuildComponent refuses it as a component.
    for (size_t i = 1; i < object.components().size(); ++i) {
        const Component& c = *object.components()[i];
        const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(c)));
        // A component whose type is not registered has no name to load it by, so the dump leaves
        // it out.
        if (!type) continue;
        nlohmann::json cj = nlohmann::json::object();
        cj["type"] = type->name;
        // Written just when false; on loading, a missing key leaves the component's default.
        if (!c.enabled()) cj["enabled"] = false;
        type->dump(c, cj);
        components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (Transform* child : t->children())
        children.push_back(DumpSubtree(*child->gameObject()));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

void RegisterTemplateLoader() {
    // Makes repeated calls harmless: the loader is registered by the first one.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader(
        AssetKind::Template, {"json"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Asset> {
            std::ifstream in(file, std::ios::binary);
            // With exceptions turned off, a syntax error comes back as a discarded value, tested
            // next.
            nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
            if (json.is_discarded()) {
                Log::Error(file.string() + ": not valid JSON");
                return nullptr;
            }
            std::string error;
            std::optional<ObjectTree> tree = ParseTemplate(json, file.string(), &error);
            if (!tree) {
                Log::Error(error);
                return nullptr;
            }
            // Errors name the file on disk, while the asset keeps its resource path.
            return std::make_shared<Template>(path, std::move(*tree));
        });
}

}  // namespace engine
