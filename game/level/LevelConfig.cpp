/*
 * Turns level text into a LevelConfig and back. Parse builds a JSON tree and hands its parts to
 * the Read functions, which check keys, types and ranges through Reader. The first bad field
 * throws a Fault, which Parse turns into an error text and an empty result, so a half-read config
 * never gets out. ToText writes the same field names in a fixed order, so a field added on one
 * side has to be added on the other.
 */
#include "game/level/LevelConfig.h"

#include <fmt/format.h>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace peckish {

namespace {

using Json = nlohmann::json;

// A malformed field: where and what.
struct Fault {
    // Slash-separated from the root, such as /ItemList/3/Size, and empty for the root itself.
    std::string path;
    std::string what;
};

// Checks that either return a good value or throw a Fault. The path is passed along because a JSON
// value does not know where it sits in the document.
struct Reader {
    // The object's keys must be exactly `keys`, plus any of `optional`.
    static void RequireKeys(const Json& j, const std::string& path, std::initializer_list<const char*> keys,
                            std::initializer_list<const char*> optional = {}) {
        // Without this test an array would be reported as lacking its first key, which hides the
        // real mistake.
        if (!j.is_object()) throw Fault{path, "expected an object"};
        for (const char* key : keys) {
            // Missing keys are looked for before unknown ones, so a misspelt required field is
            // reported under its correct name.
            if (!j.contains(key)) throw Fault{path + "/" + key, "missing"};
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* key : keys)
                known = known || it.key() == key;
            for (const char* key : optional)
                known = known || it.key() == key;
            // Unknown keys are refused rather than skipped. A misspelt optional name such as
            // GlasList would otherwise pass as an absent list.
            if (!known) throw Fault{path + "/" + it.key(), "unknown field"};
        }
    }

    static int32_t Int(const Json& j, const std::string& path,
                       int64_t min = std::numeric_limits<int32_t>::min(),
                       int64_t max = std::numeric_limits<int32_t>::max()) {
        // A number written as 1.0 is refused too, since the library holds it as floating point.
        if (!j.is_number_integer()) throw Fault{path, "expected an integer"};
        // The parser stores non-negative integers as unsigned. They are compared as uint64_t
        // because a huge value could turn negative as int64_t and slip under max; 3000000000 is
        // refused against the default limit of 2147483647. This branch does not test min, so min
        // must not be above 0 and max must not be negative.
        if (j.is_number_unsigned()) {
            uint64_t v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(max))
                throw Fault{path, fmt::format("expected an integer from {} to {}", min, max)};
            return static_cast<int32_t>(v);
        }
        int64_t v = j.get<int64_t>();
        if (v < min || v > max) throw Fault{path, fmt::format("expected an integer from {} to {}", min, max)};
        return static_cast<int32_t>(v);
    }

    static float Float(const Json& j, const std::string& path, float min, float max) {
        if (!j.is_number()) throw Fault{path, "expected a number"};
        double v = j.get<double>();
        // The range is tested on the double, before narrowing, so a value slightly over max cannot
        // first round down to it.
        if (!std::isfinite(v) || v < min || v > max)
            throw Fault{path, fmt::format("expected a number from {} to {}", min, max)};
        return static_cast<float>(v);
    }

    // Reads the elements in order and gives readOne the path with the index added, so the third
    // ring is read under /ScoreRingList/2. A fault in one element abandons the whole list.
    template <class T, class F>
    static std::vector<T> List(const Json& j, const std::string& path, F readOne) {
        if (!j.is_array()) throw Fault{path, "expected an array"};
        std::vector<T> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            out.push_back(readOne(j[i], path + "/" + std::to_string(i)));
        return out;
    }
};

ItemInfo ReadItem(const Json& j, const std::string& p) {
    // Has to come before the lookups below: indexing a const JSON object with an absent key is
    // undefined behaviour. The same holds for the other Read functions.
    Reader::RequireKeys(j, p, {"PrefabIndex", "Size", "IsBrokeable", "IsMoveable", "IsStatic", "Delay"});
    ItemInfo item;
    item.PrefabIndex = Reader::Int(j["PrefabIndex"], p + "/PrefabIndex");
    item.Size = Reader::Float(j["Size"], p + "/Size", 0, LevelConfig::MaxSize);
    // The flags are kept as plain integers, and values other than 0 and 1 are accepted here.
    item.IsBrokeable = Reader::Int(j["IsBrokeable"], p + "/IsBrokeable");
    item.IsMoveable = Reader::Int(j["IsMoveable"], p + "/IsMoveable");
    item.IsStatic = Reader::Int(j["IsStatic"], p + "/IsStatic");
    item.Delay = Reader::Float(j["Delay"], p + "/Delay", 0, LevelConfig::MaxSize);
    return item;
}

GoldInfo ReadGold(const Json& j, const std::string& p) {
    Reader::RequireKeys(j, p, {"Ypos", "IsMoveable", "Column", "Row"});
    GoldInfo gold;
    gold.Ypos = Reader::Int(j["Ypos"], p + "/Ypos");
    gold.IsMoveable = Reader::Int(j["IsMoveable"], p + "/IsMoveable");
    gold.Column = Reader::Int(j["Column"], p + "/Column");
    // Only Row is limited, from 0 to MaxRow; Ypos and Column may be any 32-bit integer, negative
    // ones included.
    gold.Row = Reader::Int(j["Row"], p + "/Row", 0, LevelConfig::MaxRow);
    return gold;
}

GlassInfo ReadGlass(const Json& j, const std::string& p) {
    Reader::RequireKeys(j, p, {"Ypos", "Interval", "Row"});
    GlassInfo glass;
    glass.Ypos = Reader::Int(j["Ypos"], p + "/Ypos");
    glass.Interval = Reader::Int(j["Interval"], p + "/Interval");
    glass.Row = Reader::Int(j["Row"], p + "/Row", 0, LevelConfig::MaxRow);
    return glass;
}

ScoreRingInfo ReadRing(const Json& j, const std::string& p) {
    Reader::RequireKeys(j, p, {"Ypos", "IsMoveable", "Interval", "Row"});
    ScoreRingInfo ring;
    ring.Ypos = Reader::Int(j["Ypos"], p + "/Ypos");
    ring.IsMoveable = Reader::Int(j["IsMoveable"], p + "/IsMoveable");
    ring.Interval = Reader::Int(j["Interval"], p + "/Interval");
    ring.Row = Reader::Int(j["Row"], p + "/Row", 0, LevelConfig::MaxRow);
    return ring;
}

BaseInfo ReadBase(const Json& j, const std::string& p) {
    // Every one of these fields is required, but beyond fitting 32 bits their values are not
    // judged here.
    Reader::RequireKeys(j, p,
                        {"LevelType", "LevelShowType", "BonusType", "BonusGoldNum", "ShowLegType",
                         "VariaIndex", "BranchType"});
    BaseInfo base;
    base.LevelType = Reader::Int(j["LevelType"], p + "/LevelType");
    base.LevelShowType = Reader::Int(j["LevelShowType"], p + "/LevelShowType");
    base.BonusType = Reader::Int(j["BonusType"], p + "/BonusType");
    base.BonusGoldNum = Reader::Int(j["BonusGoldNum"], p + "/BonusGoldNum");
    base.ShowLegType = Reader::Int(j["ShowLegType"], p + "/ShowLegType");
    base.VariaIndex = Reader::Int(j["VariaIndex"], p + "/VariaIndex");
    base.BranchType = Reader::Int(j["BranchType"], p + "/BranchType");
    return base;
}

// A float as its shortest decimal form, so that 0.1f is written 0.1.
Json Decimal(float v) {
    // Widening 0.1f directly would print 0.10000000149011612. Going through the shortest text
    // gives the double nearest to 0.1 instead.
    return Json(std::stod(fmt::format("{}", v)));
}

// {"a": 1, "b": 2} rather than {"a":1,"b":2}: the record's fields hold no text of their own.
std::string Spaced(const std::string& compact) {
    std::string out;
    // Quotes are not tracked, so a text value "a,b" would come out changed as "a, b". A record
    // that gains a text field can no longer go through here.
    for (char c : compact) {
        out += c;
        if (c == ':' || c == ',') out += ' ';
    }
    return out;
}

// Writes one record per line, and an empty list as [] beside its name. The caller sets last for
// the final member of the document only, because JSON allows no trailing comma.
template <class T, class F>
void WriteList(std::string& out, const char* name, const std::vector<T>& list, F toJson, bool last) {
    out += fmt::format("  \"{}\": [", name);
    for (size_t i = 0; i < list.size(); ++i) {
        out += i ? ",\n    " : "\n    ";
        out += Spaced(toJson(list[i]).dump());
    }
    out += list.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
}

// The ordered type keeps the fields in the sequence written here, where plain json would sort them
// by name.
nlohmann::ordered_json ItemJson(const ItemInfo& i) {
    return {{"PrefabIndex", i.PrefabIndex}, {"Size", Decimal(i.Size)}, {"IsBrokeable", i.IsBrokeable},
            {"IsMoveable", i.IsMoveable},   {"IsStatic", i.IsStatic},  {"Delay", Decimal(i.Delay)}};
}
nlohmann::ordered_json GoldJson(const GoldInfo& g) {
    return {{"Ypos", g.Ypos}, {"IsMoveable", g.IsMoveable}, {"Column", g.Column}, {"Row", g.Row}};
}
nlohmann::ordered_json GlassJson(const GlassInfo& g) {
    return {{"Ypos", g.Ypos}, {"Interval", g.Interval}, {"Row", g.Row}};
}
nlohmann::ordered_json RingJson(const ScoreRingInfo& r) {
    return {{"Ypos", r.Ypos}, {"IsMoveable", r.IsMoveable}, {"Interval", r.Interval}, {"Row", r.Row}};
}

}  // namespace

std::optional<LevelConfig> LevelConfig::Parse(std::string_view text, const std::string& label,
                                              std::string* error) {
    // The false argument turns parse exceptions off, so bad syntax comes back as a discarded value
    // instead of a throw.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = label + ": not a JSON document";
        return std::nullopt;
    }
    try {
        // ItemList and GoldList must be present but may be empty; the two optional lists may be
        // left out.
        Reader::RequireKeys(j, "", {"ItemList", "GoldList", "baseInfo"}, {"GlassList", "ScoreRingList"});
        LevelConfig config;
        config.ItemList = Reader::List<ItemInfo>(j["ItemList"], "/ItemList", ReadItem);
        config.GoldList = Reader::List<GoldInfo>(j["GoldList"], "/GoldList", ReadGold);
        config.baseInfo = ReadBase(j["baseInfo"], "/baseInfo");
        // An absent list stays without a value, which differs from a present but empty one. ToText
        // depends on this to write back only the lists that were there.
        if (j.contains("GlassList"))
            config.GlassList = Reader::List<GlassInfo>(j["GlassList"], "/GlassList", ReadGlass);
        if (j.contains("ScoreRingList"))
            config.ScoreRingList =
                Reader::List<ScoreRingInfo>(j["ScoreRingList"], "/ScoreRingList", ReadRing);
        return config;
    } catch (const Fault& fault) {
        // With the label "demo", a text in place of the first item's size gives "demo:
        // /ItemList/0/Size: expected a number". A fault at the root shows its path as "/".
        if (error) *error = label + ": " + (fault.path.empty() ? "/" : fault.path) + ": " + fault.what;
        return std::nullopt;
    }
}

std::string LevelConfig::ToText() const {
    std::string out = "{\n";
    bool glass = GlassList.has_value();
    bool rings = ScoreRingList.has_value();
    WriteList(out, "ItemList", ItemList, ItemJson, false);
    WriteList(out, "GoldList", GoldList, GoldJson, false);
    nlohmann::ordered_json base = {
        {"LevelType", baseInfo.LevelType},     {"LevelShowType", baseInfo.LevelShowType},
        {"BonusType", baseInfo.BonusType},     {"BonusGoldNum", baseInfo.BonusGoldNum},
        {"ShowLegType", baseInfo.ShowLegType}, {"VariaIndex", baseInfo.VariaIndex},
        {"BranchType", baseInfo.BranchType}};
    // The comma depends on whether an optional list follows. With rings but no glass, baseInfo
    // still needs one; with glass alone, GlassList becomes the last member.
    out += "  \"baseInfo\": " + Spaced(base.dump()) + (glass || rings ? ",\n" : "\n");
    if (glass) WriteList(out, "GlassList", *GlassList, GlassJson, !rings);
    if (rings) WriteList(out, "ScoreRingList", *ScoreRingList, RingJson, true);
    out += "}\n";
    return out;
}

}  // namespace peckish
