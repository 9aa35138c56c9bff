#include "tools/birds/PlayerTemplate.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "tools/birds/BirdModel.h"

namespace peckish::birds {

namespace {

using Json = nlohmann::ordered_json;

// Every object of the tree, parents first; false with the reason when the tree is malformed.
bool Walk(Json& node, const std::string& path, const std::function<void(Json&, const std::string&)>& visit,
          std::string* error) {
    if (!node.is_object()) {
        *error = path + " is not an object";
        return false;
    }
    const auto name = node.find("name");
    if (name == node.end() || !name->is_string()) {
        *error = path + " has no name";
        return false;
    }
    const std::string here = path.empty() ? name->get<std::string>() : path + "/" + name->get<std::string>();
    visit(node, here);
    const auto children = node.find("children");
    if (children == node.end()) return true;
    if (!children->is_array()) {
        *error = here + ": \"children\" is not a list";
        return false;
    }
    for (Json& child : *children)
        if (!Walk(child, here, visit, error)) return false;
    return true;
}

struct Found {
    std::vector<Json*> nodes;
    std::vector<std::string> paths;
};

Json* FindTrail(Json& node) {
    const auto components = node.find("components");
    if (components == node.end() || !components->is_array()) return nullptr;
    for (Json& c : *components)
        if (c.is_object() && c.value("type", "") == "TrailRenderer") return &c;
    return nullptr;
}

void AddParts(Json& node, const std::vector<ModelPart>& parts) {
    const auto layer = node.find("layer");
    const Json partLayer = layer != node.end() ? *layer : Json();
    Json& children = node["children"];
    if (children.is_null()) children = Json::array();
    for (const ModelPart& part : parts)
        children.push_back(BirdModel::PartJson(part, partLayer));
}

}  // namespace

std::optional<PlayerTemplate> PlayerTemplate::FromBase(Json base, std::string* error) {
    std::map<std::string, Found> named;
    const bool ok = Walk(
        base, "",
        [&](Json& node, const std::string& path) {
            Found& f = named[node["name"].get<std::string>()];
            f.nodes.push_back(&node);
            f.paths.push_back(path);
        },
        error);
    if (!ok) return std::nullopt;
    for (const char* required : {kModelNode, kBeakNode}) {
        const Found& f = named[required];
        if (f.nodes.empty()) {
            *error = std::string("no node is named \"") + required + "\"";
            return std::nullopt;
        }
        if (f.nodes.size() > 1) {
            *error = std::string("more than one node is named \"") + required + "\" (" + f.paths[0] + ", " +
                     f.paths[1] + ")";
            return std::nullopt;
        }
    }
    const Found& trail = named[kTrailNode];
    if (trail.nodes.size() > 1) {
        *error = std::string("more than one node is named \"") + kTrailNode + "\"";
        return std::nullopt;
    }
    if (trail.nodes.size() == 1 && !FindTrail(*trail.nodes[0])) {
        *error = trail.paths[0] + " has no TrailRenderer";
        return std::nullopt;
    }
    return PlayerTemplate(std::move(base));
}

std::optional<Json> PlayerTemplate::Dress(const BirdLook& look, std::string* error) const {
    Json dressed = m_base;
    std::set<std::string> names;
    Walk(
        dressed, "", [&](Json& node, const std::string&) { names.insert(node["name"].get<std::string>()); },
        error);
    const BirdModel parts = BirdModel::Build(look);
    for (const auto* list : {&parts.body, &parts.beak}) {
        for (const ModelPart& part : *list) {
            if (names.count(part.name)) {
                *error = std::string(look.prefab) + ": the part \"" + part.name +
                         "\" has the name of a node of the base";
                return std::nullopt;
            }
        }
    }
    // Looked up afresh for each change: adding children may move the nodes beside them.
    auto find = [&](const char* wanted) {
        Json* found = nullptr;
        Walk(
            dressed, "",
            [&](Json& node, const std::string&) {
                if (!found && node["name"] == wanted) found = &node;
            },
            error);
        return found;
    };
    if (Json* trail = find(kTrailNode)) {
        Json& renderer = *FindTrail(*trail);
        renderer["startColor"] = look.colors.trail;
        renderer["endColor"] = std::string(look.colors.trailEnd) + "00";
    }
    AddParts(*find(kBeakNode), parts.beak);
    AddParts(*find(kModelNode), parts.body);
    return dressed;
}

}  // namespace peckish::birds
