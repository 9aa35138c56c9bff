/*
 * Keeps one table that ties each clip name to the function that synthesises it, and serves both
 * the name list and rendering from it, so the two cannot disagree. Rendering looks the name up,
 * synthesises the clip afresh, fades its ends unless it loops, and sets its peak level.
 */
#include "tools/soundgen/ClipLibrary.h"

#include <functional>

#include "tools/soundgen/BackgroundMusic.h"
#include "tools/soundgen/Effects.h"

namespace peckish::soundgen {

namespace {

struct Recipe {
    std::string name;
    std::function<Signal()> render;
    bool looped;  // a loop keeps its ends as rendered; an effect is faded in and out
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> list = {
            {"release", Release, false}, {"hiton", HitOn, false},   {"hit", Hit, false},
            {"broken", Broken, false},   {"defeat", Defeat, false}, {"glassbroken", GlassBroken, false},
            {"victory", Victory, false},
        };
        for (int step = 1; step <= 8; ++step) {
            // The step is captured by value because the stored function runs long after the loop
            // variable is gone.
            list.push_back(
                {"CollectItem" + std::to_string(step), [step] { return CollectItem(step); }, false});
        }
        list.push_back({"Bgm", BackgroundMusic::Render, true});
        return list;
    }();
    return recipes;
}

}  // namespace

std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> names;
    for (const Recipe& r : Recipes())
        names.push_back(r.name);
    return names;
}

std::optional<Signal> ClipLibrary::Render(std::string_view name) {
    for (const Recipe& r : Recipes()) {
        if (r.name != name) continue;
        Signal clip = r.render();
        if (!r.looped) {
            clip.FadeIn(0.001);
            clip.FadeOut(0.015);
        }
        // Scaling comes after the fades, which could otherwise lower the peak just set.
        clip.NormalisePeak(kPeakDbfs);
        return clip;
    }
    return std::nullopt;
}

}  // namespace peckish::soundgen
