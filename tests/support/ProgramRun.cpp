#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "tests/support/TempDir.h"

namespace peckish::test {

ProgramRun RunPeckish(const std::string& args, const std::string& env) {
    TempDir home;
    const std::string cmd = "env " + env + " XDG_DATA_HOME=" + home.path().string() + " " +
                            std::string(PECKISH_BINARY_DIR) + "/app/peckish " + args + " 2>&1 >/dev/null";
    ProgramRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        run.err.append(buffer, n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The program checks its world after every frame (PECKISH_CHECK_WORLD, set by the tests' main):
    // whatever the test expects of the run, a broken world fails it.
    if (const size_t at = run.err.find("peckish: the world check failed"); at != std::string::npos)
        ADD_FAILURE() << "peckish " << args << ":\n" << run.err.substr(at);
    return run;
}

}  // namespace peckish::test
