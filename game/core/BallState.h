#pragma once
// The player controller's state. There is no value 0; the names are the game's own, spelling included.

#include <cstdint>

namespace peckish {

enum class BallState : int32_t {
    BallState_Start = 1,             // waiting for the first touch of a level
    BallState_Movie = 2,             // declared, never entered
    BallState_Run = 3,               // flying after a launch
    BallState_AddForce = 4,          // beak stuck in wood (or at the start point), charging
    BallState_WaitCamGotoChest = 5,  // landed at the end; the camera turns to the chest
    BallState_GetBonus = 6,          // waiting for a touch or 3 seconds before the chest payout
    BallState_ShowBonusCoin = 7,     // chest payout running
    BallSate_JumpToFloor = 8,        // final jump from the end ring onto the platform
    BallState_Dead = 9,              // dead; the level has failed
};

const char* BallStateName(BallState state);

}  // namespace peckish
