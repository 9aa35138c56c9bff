#pragma once
// Easing curves for tweens: each maps the linear progress t in [0, 1] of one run to the eased
// progress, with f(0) = 0 and f(1) = 1.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
};

class Easing {
public:
    // The ease of a tween that was given none: quadratic ease-out, quick at first and settling
    // gently on the end value.
    static constexpr Ease Default = Ease::OutQuad;

    // t outside [0, 1] is limited to it.
    static float Evaluate(Ease ease, float t);

    // "Linear", "InOutQuad", ... as written in content; empty for an unknown name.
    static std::string_view Name(Ease ease);
    static std::optional<Ease> FromName(std::string_view name);
};

}  // namespace engine
