#pragma once
// The message bus's numbers. Those with no sender are declared and never posted.

#include <cstdint>

namespace peckish {

class MessageID {
public:
    static constexpr uint32_t UI_TEST_CHANGE_NAME = 1;
    static constexpr uint32_t GAME_STATE_CHANGED = 16;
    static constexpr uint32_t GAME_CUBE_START = 17;
    static constexpr uint32_t GAME_CUBE_CURRENT = 18;
    static constexpr uint32_t GAME_PROGRESS = 19;  // [float climb progress 0..1], every frame in flight
    static constexpr uint32_t GAME_TIP_STATE = 20;
    static constexpr uint32_t GAMEL_LEVEL_READY = 4096;
    static constexpr uint32_t GAME_LEVEL_START = 4097;  // [int current level]
    static constexpr uint32_t GAME_LEVEL_PASSED = 4098;
    static constexpr uint32_t GAME_LEVEL_GOT_ENDING = 4101;  // empty
    static constexpr uint32_t GAME_LEVEL_FAILED = 4112;
    static constexpr uint32_t GAME_PART_WALL_DESTROYED = 4352;
    static constexpr uint32_t GAME_CUBE_WHIRLED = 4608;
    static constexpr uint32_t GAME_BEST_SCORE = 4624;  // [int best score]
    // When a level is prepared: [int score, int 0]; while the shown score counts up: [int shown score].
    static constexpr uint32_t GAME_SCORE = 4625;
    static constexpr uint32_t GAME_COIN = 4626;
    static constexpr uint32_t GAME_GRADE = 4627;          // [int grade 1 Great / 2 Perfect, int combo]
    static constexpr uint32_t GAME_GET_SCORE = 4628;      // [int points of this hit]
    static constexpr uint32_t GAME_GET_FREE_COIN = 4640;  // [int coins just added]
    static constexpr uint32_t GAME_NEW_RECORD = 4865;     // empty
    // [int 1 pressed or held / 0 released, float x, float y]; on release x and y are 1.0.
    static constexpr uint32_t GAME_TOUCH_MOVE = 8192;

    // The constant's name for a number ("GAME_SCORE"), or null for one not in the table.
    static const char* Name(uint32_t id);
};

}  // namespace peckish
