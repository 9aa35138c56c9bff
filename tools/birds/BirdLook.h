#pragma once
// What a skin's bird looks like: its palette and the few shape choices that set it apart. The 3D
// model (BirdModel) and the shop icon (BirdIcon) are both drawn from this one description, so the
// bird a player buys is the bird that flies.

#include <span>
#include <string_view>

namespace peckish::birds {

// Colours are "#RRGGBB".
struct BirdPalette {
    const char* body;     // back, sides and the head
    const char* belly;    // breast and underside (the body colour for none)
    const char* cap;      // the crown or hood patch, when the look has one
    const char* crest;    // feathers or flames standing on the head
    const char* wing;     // the wings
    const char* wingTip;  // the wings' flight feathers
    const char* tail;
    const char* tailTip;  // the tail's ends, eye spots of a fan, the inner flame
    const char* beak;
    const char* beakBand;  // a stripe, cere or band on the beak (the beak colour for none)
    const char* beakTip;
    const char* legs;
    const char* eye;     // iris; dark for a plain bead eye
    const char* accent;  // the face mark: cheeks, eye discs, brows or eye rings
    const char* trail;   // the flight trail at the bird
    const char* trailEnd;
};

// The body's outline: round, or an upright egg (owl, penguin).
enum class BodyShape { Round, Upright };

enum class BeakShape {
    Straight,  // a plain spike
    Hooked,    // a raptor's or parrot's tip curling down, with a cere at the base
    Heavy,     // a deep, banded bill (toucan)
    Bent,      // thick, then kinked down to a dark tip (flamingo)
};

enum class CrestShape {
    None,
    Tuft,      // a few feathers standing up from the crown
    EarTufts,  // two tufts above the eyes (owl)
    Crown,     // thin stalks ending in beads (peacock)
    Flames,    // tongues of fire (phoenix)
};

// A mark on the head, in the accent colour.
enum class FaceMark {
    None,
    Cheeks,    // round patches below the eyes (penguin, parrot)
    FaceDisc,  // a pale disc around each eye (owl)
    Brow,      // a heavy ridge over each eye (eagle)
    EyeRing,   // a bright ring around each eye (toucan)
};

enum class TailShape {
    Short,    // three small feathers
    Stub,     // barely there (penguin)
    Long,     // long streamers (parrot, phoenix)
    Fan,      // a raised fan of eyed feathers (peacock)
    Feather,  // two long plumes with a quill
    Ribbon,   // a bow and two waving ribbon ends
    Comet,    // a glowing head streaming a tapering tail
    Rainbow,  // six coloured bands
    Flame,    // nested tongues of fire
    Star,     // a five-pointed star on a stalk
};

enum class LegShape {
    Short,  // thin legs with toes
    Long,   // wading legs
    Feet,   // only webbed feet under the body
};

enum class WingShape {
    Folded,    // tucked along the flanks
    Flippers,  // flat paddles (penguin)
    Broad,     // a raptor's: held a little open, the flight feathers spread at the tips (eagle)
};

// A crown or hood in the cap colour.
enum class CapPatch { None, Crown, Hood };

// The bands of a rainbow tail, outermost first.
inline constexpr const char* kRainbowBands[6] = {"#E8403A", "#FF9A2A", "#FFE03A",
                                                 "#4CC85A", "#3A8EE8", "#8E5AD8"};

struct BirdLook {
    std::string_view prefab;  // the skin table's Prefab column this look belongs to
    BirdPalette colors;
    BodyShape body = BodyShape::Round;
    BeakShape beak = BeakShape::Straight;
    CrestShape crest = CrestShape::None;
    FaceMark face = FaceMark::None;
    TailShape tail = TailShape::Short;
    LegShape legs = LegShape::Short;
    WingShape wings = WingShape::Folded;
    CapPatch cap = CapPatch::None;
    bool bigEyes = false;  // large round eyes with a coloured iris
};

// Every look the tool knows, in the skin table's order.
std::span<const BirdLook> BirdLooks();
// The look for a skin's Prefab name, or null.
const BirdLook* FindBirdLook(std::string_view prefab);

}  // namespace peckish::birds
