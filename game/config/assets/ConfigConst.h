#pragma once
// Fixed names of the config tool chain. Only ConfigLoadPath is read at run time.

#include <string>
#include <string_view>

namespace peckish::Assets::Config {

class ConfigConst {
public:
    // Resource path of a table; {0} is the record class name without namespace.
    static constexpr std::string_view ConfigLoadPath = "Config/{0}";
    // Where the tool chain writes the table files in the project.
    static constexpr std::string_view DestinationPath = "Assets/Resources/Config/";
    // Where the tool chain reads the source spreadsheets.
    static constexpr std::string_view ExcelPath = "Assets/ConfigFrame/Sample/Excel";
    // Where the tool chain writes generated record classes.
    static constexpr std::string_view ConfigScriptPath = "Assets/ConfigScripts/";
    // Full-name pattern of generated classes.
    static constexpr std::string_view Namespace = "Assets.Config.{0}";

    // ConfigLoadPath with `name` in place of {0}.
    static std::string LoadPath(std::string_view name);
};

}  // namespace peckish::Assets::Config
