#pragma once
// The game's short sound effects, each under half a second, before mastering.

#include "tools/soundgen/Signal.h"

namespace peckish::soundgen {

// The bird flung up: an elastic twang rising in pitch under a whoosh that sweeps upward.
Signal Release();
// The beak sticking into wood: a low woody thunk with a knock on top.
Signal HitOn();
// The beak glancing off stone: a hard, short, dull clack with no ring.
Signal Hit();
// A wooden crate smashed: a thump followed by a crunchy spray of splinters.
Signal Broken();
// A glass pane shattering: a bright crack and a shower of tinkling shards.
Signal GlassBroken();
// The bird lost: four notes falling by semitones, the last one sagging further.
Signal Defeat();
// A level finished: a bright major arpeggio ending on a held top note.
Signal Victory();
// A coin picked up; `step` 1 to 8 climbs a major scale, so a streak of pickups rises in pitch.
Signal CollectItem(int step);

}  // namespace peckish::soundgen
