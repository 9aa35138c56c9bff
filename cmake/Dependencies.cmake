# Every third-party library comes from Debian's packages (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenAL REQUIRED)
find_package(ZLIB)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# stb ships its implementations in libstb; headers live under include/stb.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(peckish_stb INTERFACE)
target_include_directories(peckish_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(peckish_stb INTERFACE ${STB_LIBRARY})

# What the engine's window and GL device link: SDL2 and epoxy here, WebGL 2 in the browser build.
set(PECKISH_WINDOW_LIBS SDL2::SDL2 PkgConfig::EPOXY)
