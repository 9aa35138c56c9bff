/*
 * Checks a JSON object tree once and then makes a dressed copy of it for each look. FromBase walks
 * the tree, gathers the nodes by name and refuses a base where a needed node is missing or
 * ambiguous; the constructor is private, so an instance always holds a base that passed. Dress
 * leans on those checks: it uses the nodes and the trail renderer it looks up without testing them
 * again, and it changes only its own copy, so one instance can serve many skins.
 */
#include "tools/birds/PlayerTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    // The name has been checked by now, so a visitor may read it as a string without a test of its
    // own.
    visit(node, here);
    const auto children = node.find("children");
    // A leaf may leave "children" out, but an entry that is present must be a list; even null is
    // refused.
    if (children == node.end()) return true;
    if (!children->is_array()) {
        *error = here + ": \"children\" is not a list";
        return false;
    }
    for (Json& child : *children)
        if (!Walk(child, here, visit, error)) return false;
    return true;
}

// The nodes that share one name, with their paths at the same indices. The pointers lead into the
// walked tree and hold only while it stays unchanged.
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

// The alpha of a colour as templates write it: "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a].
float AlphaOf(const Json& color, float otherwise) {
    if (color.is_array() && color.size() == 4 && color[3].is_number()) return color[3].get<float>();
    if (color.is_array() && color.size() == 3) return 1;
    if (color.is_string()) {
        const std::string hex = color.get<std::string>();
        // "#FF880080" has nine characters, so "80" is read from index 7: 128 / 255, about 0.5.
        if (hex.size() == 9 && hex[0] == '#')
            return static_cast<float>(std::stoul(hex.substr(7), nullptr, 16)) / 255;
        if (hex.size() == 7 && hex[0] == '#') return 1;
    }
    // A missing colour arrives as null and ends here too.
    return otherwise;
}

// "#RRGGBB" with an alpha from 0 to 1 appended.
std::string WithAlpha(const char* rgb, float alpha) {
    // Two digits and the terminator; the clamp keeps the number at 255 or less, so it fits. An
    // alpha of 0.5 rounds to 128 and gives "80".
    char aa[3];
    std::snprintf(aa, sizeof aa, "%02X",
                  static_cast<unsigned>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
    return std::string(rgb) + aa;
}

void AddParts(Json& node, const std::vector<ModelPart>& parts) {
    const auto layer = node.find("layer");
    // Copied before "children" is touched: an ordered object keeps its entries in a vector, so
    // adding a key can move them and leave the iterator dangling.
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
        // Indexing the map makes an empty entry for a name the walk never met, so a missing node
        // shows as an empty list.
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
    // The result can be ignored, since the copied base already passed the same walk in FromBase.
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
        // The skin's colours; the base keeps how see-through its trail is at either end.
        Json& renderer = *FindTrail(*trail);
        // Without a colour of its own the trail starts opaque and ends fully transparent.
        const float startAlpha = AlphaOf(renderer.value("startColor", Json()), 1);
        const float endAlpha = AlphaOf(renderer.value("endColor", Json()), 0);
        renderer["startColor"] = WithAlpha(look.colors.trail, startAlpha);
        renderer["endColor"] = WithAlpha(look.colors.trailEnd, endAlpha);
    }
    // No part may bear the name of a base node, so the parts added here cannot be mistaken for the
    // "Model" node in the next search.
    AddParts(*find(kBeakNode), parts.beak);
    AddParts(*find(kModelNode), parts.body);
    return dressed;
}

}  // namespace peckish::birds
