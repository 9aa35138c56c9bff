# Helpers shared by every folder: one static library per module, one test binary per module.

set(PECKISH_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

# Platform sources: NAME.web.cpp is the browser's version of NAME.cpp (same header, same class);
# the browser build compiles it in place of NAME.cpp, the desktop build leaves it out.
function(peckish_platform_sources out)
    set(kept)
    foreach(src ${ARGN})
        if(src MATCHES "\\.web\\.cpp$")
            if(EMSCRIPTEN)
                list(APPEND kept ${src})
            endif()
        else()
            string(REGEX REPLACE "\\.cpp$" ".web.cpp" web ${src})
            if(NOT EMSCRIPTEN OR NOT EXISTS ${web})
                list(APPEND kept ${src})
            endif()
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

# peckish_module(NAME DIR <dir> [DEPS libs...])
# A static library of every .cpp under DIR (recursively), included from the project root.
function(peckish_module name)
    cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
    peckish_platform_sources(srcs ${srcs})
    if(NOT srcs)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${M_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${PECKISH_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# peckish_test(NAME DIR <dir> DEPS libs...)
# A GoogleTest binary of every .cpp under DIR, registered with ctest test by test.
function(peckish_test name)
    cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_compile_options(${name} PRIVATE ${PECKISH_WARNINGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # Whole archives: components register themselves from their own .cpp files, which nothing else
    # may reference.
    peckish_whole_archives(${name} ${T_DEPS})
    target_link_libraries(${name} PRIVATE ${T_DEPS} peckish_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        PECKISH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        PECKISH_CONTENT_ROOT="${PECKISH_CONTENT_ROOT}"
        PECKISH_BINARY_DIR="${PROJECT_BINARY_DIR}")
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen")
endfunction()

# Links every engine and game module whole, so that self-registering components are all present.
function(peckish_link_whole target)
    peckish_whole_archives(${target} engine_io engine_scene engine_physics engine_render engine_audio engine_anim
        engine_ui engine_platform game peckish_app)
    target_link_libraries(${target} PRIVATE peckish_app)
endfunction()

# Puts the given static libraries on the link line whole (the normal, transitive link follows).
function(peckish_whole_archives target)
    set(files)
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            get_target_property(type ${lib} TYPE)
            if(type STREQUAL "STATIC_LIBRARY")
                list(APPEND files $<TARGET_FILE:${lib}>)
                add_dependencies(${target} ${lib})
            endif()
        endif()
    endforeach()
    if(files)
        target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive)
    endif()
endfunction()
