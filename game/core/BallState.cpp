/*
 * Turns a ball state into its enumerator's name as text.
 */
#include "game/core/BallState.h"

namespace peckish {

// The results are string literals, so callers may keep the pointer and must not free it.
const char* BallStateName(BallState state) {
    switch (state) {
        case BallState::BallState_Start:
            return "BallState_Start";
        case BallState::BallState_Movie:
            return "BallState_Movie";
        case BallState::BallState_Run:
            return "BallState_Run";
        case BallState::BallState_AddForce:
            return "BallState_AddForce";
        case BallState::BallState_WaitCamGotoChest:
            return "BallState_WaitCamGotoChest";
        case BallState::BallState_GetBonus:
            return "BallState_GetBonus";
        case BallState::BallState_ShowBonusCoin:
            return "BallState_ShowBonusCoin";
        case BallState::BallSate_JumpToFloor:
            return "BallSate_JumpToFloor";
        case BallState::BallState_Dead:
            return "BallState_Dead";
    }
    // Reached only by a number that is no enumerator, such as 0 cast to BallState. Without a
    // default label, compilers that check enum switches can warn when a new state lacks a case.
    return "?";
}

}  // namespace peckish
