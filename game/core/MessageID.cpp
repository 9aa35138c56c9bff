/*
 * Maps message numbers back to the names of their constants, which the bus writes into its trace
 * records. The switch is kept by hand: a constant added to the class has no name here until it
 * gets its own case. The returned pointers are string literals, so callers neither free nor copy
 * them.
 */
#include "game/core/MessageID.h"

namespace peckish {

const char* MessageID::Name(uint32_t id) {
    switch (id) {
        case UI_TEST_CHANGE_NAME:
            return "UI_TEST_CHANGE_NAME";
        case GAME_STATE_CHANGED:
            return "GAME_STATE_CHANGED";
        case GAME_CUBE_START:
            return "GAME_CUBE_START";
        case GAME_CUBE_CURRENT:
            return "GAME_CUBE_CURRENT";
        case GAME_PROGRESS:
            return "GAME_PROGRESS";
        case GAME_TIP_STATE:
            return "GAME_TIP_STATE";
        case GAMEL_LEVEL_READY:
            return "GAMEL_LEVEL_READY";
        case GAME_LEVEL_START:
            return "GAME_LEVEL_START";
        case GAME_LEVEL_PASSED:
            return "GAME_LEVEL_PASSED";
        case GAME_LEVEL_GOT_ENDING:
            return "GAME_LEVEL_GOT_ENDING";
        case GAME_LEVEL_FAILED:
            return "GAME_LEVEL_FAILED";
        case GAME_PART_WALL_DESTROYED:
            return "GAME_PART_WALL_DESTROYED";
        case GAME_CUBE_WHIRLED:
            return "GAME_CUBE_WHIRLED";
        case GAME_BEST_SCORE:
            return "GAME_BEST_SCORE";
        case GAME_SCORE:
            return "GAME_SCORE";
        case GAME_COIN:
            return "GAME_COIN";
        case GAME_GRADE:
            return "GAME_GRADE";
        case GAME_GET_SCORE:
            return "GAME_GET_SCORE";
        case GAME_GET_FREE_COIN:
            return "GAME_GET_FREE_COIN";
        case GAME_NEW_RECORD:
            return "GAME_NEW_RECORD";
        case GAME_TOUCH_MOVE:
            return "GAME_TOUCH_MOVE";
        // Numbers in the gaps land here too: 4628 gives "GAME_GET_SCORE", 4629 gives null, so a
        // caller must check before building a string from the result.
        default:
            return nullptr;
    }
}

}  // namespace peckish
