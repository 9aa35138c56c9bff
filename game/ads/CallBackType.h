#pragma once
// The moments of an ad that a callback can be tied to.

namespace peckish::Assets::Script::Common::Ads {

enum class CallBackType { Show = 0, Complete = 1, Dismiss = 2, Failed = 3, Loaded = 4 };

const char* CallBackTypeName(CallBackType type);

}  // namespace peckish::Assets::Script::Common::Ads
