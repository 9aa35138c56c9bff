#include "game/core/GameData.h"

namespace peckish {

ENGINE_COMPONENT(GameData);

}  // namespace peckish
