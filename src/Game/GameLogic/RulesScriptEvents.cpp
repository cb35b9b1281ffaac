#include "Game/GameLogic/RulesScriptEvents.h"

#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Game/Python/ScriptEvent.h"

namespace kelo::ruv {

void (*rulesScriptEventSink)(const RulesScriptEvent&) = &sendRulesScriptEventToHost;

void sendRulesScriptEventToHost(const RulesScriptEvent& e) {
    python::PythonHost* host = python::pythonHost();
    if (!host || !host->isInitialized()) return;
    python::PyRef args;
    switch (e.event) {
    case python::SEPlayerKilled: {
        static const AssistTable noAssists;
        args = python::buildArgs(e.player, e.other, e.object, e.assists ? *e.assists : noAssists, e.vehicle);
        break;
    }
    case python::SEPlayerDeath:
        args = python::buildArgs(e.player, e.vehicle);
        break;
    case python::SEPlayerChangeTeams:
        args = python::buildArgs(e.player, e.flag);
        break;
    case python::SEPlayerRevived:
        args = python::buildArgs(e.player, e.other);
        break;
    default: // PickupKit and the support points: (player, object)
        args = python::buildArgs(e.player, e.object);
        break;
    }
    if (args) host->handleEvent(static_cast<python::ScriptEvent>(e.event), args.get());
}

} // namespace kelo::ruv
