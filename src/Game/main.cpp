// The server program's entry: creates the time services, joins the arguments into one
// command line, starts the root object and runs main-loop passes until it is told to quit.
#include <csignal>
#include <cstdio>

#include "Core/System.h"
#include "Game/EngineModules.h"
#include "Game/KZR.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZRLog.h"

namespace {

// SIGINT (Ctrl-C, also on the status screen) and SIGTERM stop the server as `quit` does:
// the frame running ends, the main loop stops and the program ends with 0.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int) { g_stopSignal = 1; }

// Installed before anything else, so that the status screen's terminal library, which
// sets handlers of its own only where none is set, leaves these in place. A SIGINT that
// the starting shell set to be ignored (a background job) stays ignored.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction before {};
    if (sigaction(SIGINT, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    using namespace kelo::ruv;
    catchStopSignals();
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
        if (g_stopSignal && root->getEngine()) root->getEngine()->quitNextFrame();
    }
    if (root->getEngine() && root->getEngine()->getLog()) root->getEngine()->getLog()->flushWrite();
    std::fflush(stdout);
    return 0;
}
