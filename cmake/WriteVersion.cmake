# Run at every build (cmake -P): writes the program's version source, with the git revision when
# the source tree is a git checkout, and touches the file only when its text changes, so that an
# unchanged revision rebuilds nothing.
#   -DVERSION=1.2.3 -DSOURCE_DIR=<tree> -DOUTPUT=<file.cpp>
set(revision "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
        WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0)
        set(revision "")
    else()
        execute_process(COMMAND ${GIT_EXECUTABLE} diff --quiet HEAD --
            WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE dirty ERROR_QUIET)
        if(NOT dirty EQUAL 0)
            string(APPEND revision "-modified")
        endif()
    endif()
endif()
set(text "// Written by the build from the project's version and the source revision.\n#include \"app/runner/Version.h\"\n\nnamespace peckish::app {\n\nconst char* ProgramVersion() { return \"${VERSION}\"; }\nconst char* SourceRevision() { return \"${revision}\"; }\n\n}  // namespace peckish::app\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE ${OUTPUT} "${text}")
