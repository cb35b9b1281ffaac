#include "Game/Objects/Controllable/ControllableRules.h"

#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"

namespace kelo::ruv::world {

namespace {
ControllableRules g_absentRules;
ControllableRules* g_rules = nullptr;
} // namespace

ControllableRules& controllableRules() { return g_rules ? *g_rules : g_absentRules; }
void setControllableRules(ControllableRules* rules) { g_rules = rules; }

void ControllableRules::scriptDropKit(IPlayer* player, IObject* kit) {
    python::PyRef args = python::buildArgs(player, kit);
    if (args && python::pythonHost()) python::pythonHost()->handleEvent(python::SEDropKit, args.get());
}

void ControllableRules::scriptPlayerChangeWeapon(IPlayer* player, IObject* oldWeapon, IObject* newWeapon) {
    python::PyRef args = python::buildArgs(player, oldWeapon, newWeapon);
    if (args && python::pythonHost()) python::pythonHost()->handleEvent(python::SEPlayerChangeWeapon, args.get());
}

} // namespace kelo::ruv::world
