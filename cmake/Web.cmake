# The browser build (emcmake cmake ...): the same targets as on the desktop, with the third-party
# libraries compiled here from Debian's source packages (scripts/web-sources.sh fetches them into
# PECKISH_WEB_SOURCES) and the header-only ones taken from the system's include folder one by one,
# so that no desktop C library header comes before the browser's own.

set(PECKISH_WEB_SOURCES "" CACHE PATH "Unpacked Debian sources of bullet, sqlite3 and imgui")
set(PECKISH_WEB_CONTENT "" CACHE PATH "The content root to pack (a desktop build's build/content)")
if(NOT IS_DIRECTORY "${PECKISH_WEB_SOURCES}/bullet/src" OR NOT EXISTS "${PECKISH_WEB_SOURCES}/sqlite3/amalgamation/sqlite3.c"
   OR NOT EXISTS "${PECKISH_WEB_SOURCES}/imgui/imgui.cpp")
    message(FATAL_ERROR "PECKISH_WEB_SOURCES must name the folder scripts/web-sources.sh fills")
endif()
if(NOT IS_DIRECTORY "${PECKISH_WEB_CONTENT}/Scenes")
    message(FATAL_ERROR "PECKISH_WEB_CONTENT must name a built content root (build/content)")
endif()

# Every translation unit: native exceptions (the loaders use them), no threads. Emscripten defines
# the old macro `unix`, which strict C++ does not have (and the code uses as a name); the browser's
# libc++ 13 has coroutines under std::experimental only (engine/scene/Coroutine.h), which its
# compiler warns about.
add_compile_options(-fwasm-exceptions -Uunix $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# Header-only libraries, each linked in by its own folder.
set(PECKISH_WEB_INCLUDE ${PROJECT_BINARY_DIR}/system-include)
foreach(dir nlohmann glm fmt CLI stb)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
    endif()
    file(MAKE_DIRECTORY ${PECKISH_WEB_INCLUDE})
    file(CREATE_LINK /usr/include/${dir} ${PECKISH_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${PECKISH_WEB_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${PECKISH_WEB_INCLUDE})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${PECKISH_WEB_INCLUDE})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${PECKISH_WEB_INCLUDE})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

# stb: the desktop takes the implementations from libstb; here one file of our own compiles them.
add_library(peckish_stb STATIC ${PROJECT_SOURCE_DIR}/cmake/web/stb.c)
target_include_directories(peckish_stb SYSTEM PUBLIC ${PECKISH_WEB_INCLUDE}/stb)

# SQLite from its amalgamation, single-threaded, without the parts the store does not use.
add_library(peckish_sqlite STATIC ${PECKISH_WEB_SOURCES}/sqlite3/amalgamation/sqlite3.c)
target_include_directories(peckish_sqlite SYSTEM PUBLIC ${PECKISH_WEB_SOURCES}/sqlite3/amalgamation)
target_compile_definitions(peckish_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_OMIT_DEPRECATED SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
add_library(SQLite::SQLite3 ALIAS peckish_sqlite)

# Bullet: the three libraries the physics uses, each from its one-file build, single precision.
set(BULLET_SRC ${PECKISH_WEB_SOURCES}/bullet/src)
add_library(peckish_bullet STATIC ${BULLET_SRC}/btLinearMathAll.cpp ${BULLET_SRC}/btBulletCollisionAll.cpp
    ${BULLET_SRC}/btBulletDynamicsAll.cpp)
target_include_directories(peckish_bullet SYSTEM PUBLIC ${BULLET_SRC})
target_compile_options(peckish_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS peckish_bullet)

# Dear ImGui's core (the GL device draws its lists itself; no backend is needed).
set(IMGUI_SRC ${PECKISH_WEB_SOURCES}/imgui)
add_library(peckish_imgui STATIC ${IMGUI_SRC}/imgui.cpp ${IMGUI_SRC}/imgui_draw.cpp ${IMGUI_SRC}/imgui_tables.cpp
    ${IMGUI_SRC}/imgui_widgets.cpp)
target_include_directories(peckish_imgui SYSTEM PUBLIC ${IMGUI_SRC})
add_library(PkgConfig::IMGUI ALIAS peckish_imgui)

# The browser's OpenAL (Web Audio) and WebGL 2 stand where OpenAL Soft and SDL with epoxy stand.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
add_library(peckish_webgl INTERFACE)
target_link_options(peckish_webgl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
set(PECKISH_WINDOW_LIBS peckish_webgl)
