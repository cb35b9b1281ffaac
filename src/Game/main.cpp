// The server program's entry: creates the time services, joins the arguments into one
// command line, starts the root object and runs main-loop passes until it is told to quit.
#include <cstdio>

#include "Core/System.h"
#include "Game/EngineModules.h"
#include "Game/KZR.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZRLog.h"

int main(int argc, char** argv) {
    using namespace kelo::ruv;
    g_system = new System();
    registerEngineModules();
    const std::string commandLine = joinCommandLine(argc, argv);
    // Never destroyed: at a normal end the engine's shutdown does not run.
    KZR* root = new KZR();
    if (!root->init(commandLine)) {
        std::fputs("fatal error: argument parsing failed\n", stderr);
        std::fflush(stdout);
        return 42;
    }
    while (root->run()) {
    }
    if (root->getEngine() && root->getEngine()->getLog()) root->getEngine()->getLog()->flushWrite();
    std::fflush(stdout);
    return 0;
}
