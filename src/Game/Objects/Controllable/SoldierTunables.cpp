#include "Game/Objects/Controllable/SoldierTunables.h"

#include <string>

#include "Scene/Object/Vars.h"

namespace kelo::ruv::world::soldiertun {

const float* const timeToEnableWeapon = Vars::getFloat("soldier-timeToEnableWeapon", 1.25f);
const float* const lookFactorX = Vars::getFloat("phy-soldier-look-factor-x", 5.0f);
const float* const lookFactorY = Vars::getFloat("phy-soldier-look-factor-y", 5.0f);
const float* const speedFactor = Vars::getFloat("phy-soldier-speed-factor", 1.0f);
const float* const jumpFactor = Vars::getFloat("phy-soldier-jump-factor", 1.0f);
const float* const jumpLengthFactor = Vars::getFloat("phy-soldier-jump-length-factor", 0.98f);
const float* const acceleration = Vars::getFloat("phy-soldier-acceleration", 0.2f);
const float* const deceleration = Vars::getFloat("phy-soldier-deceleration", 0.2f);
const float* const skydiveAtSpeed = Vars::getFloat("phy-soldier-skydiveat-speed", -10.0f);
const float* const skydiveSpeed = Vars::getFloat("phy-soldier-skydive-speed", 15.0f);
const float* const inAirSpeed = Vars::getFloat("phy-soldier-inair-speed", 2.0f);
const float* const lookSideRestore = Vars::getFloat("soldier-lookSideRestore", 4.0f);
const Vec3* const lookMaxAngle = Vars::getVec3("soldier-lookMaxAngle", Vec3(40.0f, 85.0f, 0.0f));
const float* const collStandHeight = Vars::getFloat("coll-soldier-stand-height", 1.7f);
const float* const collRadius = Vars::getFloat("coll-soldier-radius", 0.25f);
const float* const proneInWaterLimit = Vars::getFloat("soldier-prone-inwater-limit", 1.1f);
const float* const drownDamage = Vars::getFloat("soldier-drown-damage", 3.0f);

namespace {

// Registered for the console; the template's sprint values are the ones used.
[[maybe_unused]] const float* const unusedSoldierTunables[] = {
    Vars::getFloat("phy-soldier-sprint-recover-time", 120.0f),
    Vars::getFloat("phy-soldier-sprint-dissipation-time", 10.0f),
    Vars::getFloat("phy-soldier-sprint-limit", 0.5f),
    Vars::getFloat("soldier-mandown-speed", 3.0f),
    Vars::getFloat("soldier-mandown-rotspeed", 1.4f),
    Vars::getFloat("soldier-footstep-effect-cull-distance", 20.0f),
    Vars::getFloat("soldier-footstep-offset-y", -0.99f),
    Vars::getFloat("soldier-footstep-offset-dof-stand", 0.13f),
    Vars::getFloat("soldier-footstep-offset-dof-prone", 0.0f),
};

struct SoldierSpeedTables {
    float speeds[7];
    float transitions[7][7];
};

SoldierSpeedTables makeSoldierSpeedTables() {
    SoldierSpeedTables t{};
    const char* const speedKeys[7] = {"phy-soldier-crawl-speed",  "phy-soldier-crouch-speed",
                                      "phy-soldier-walk-speed",   "phy-soldier-run-speed",
                                      "phy-soldier-sprint-speed", "phy-soldier-swim-speed",
                                      "phy-soldier-swimcrawl-speed"};
    const float speedDefaults[7] = {0.8f, 2.0f, 1.5f, 3.9f, 7.0f, 2.1f, 3.645f};
    for (int i = 0; i < 7; ++i) t.speeds[i] = *Vars::getFloat(speedKeys[i], speedDefaults[i]);
    const char* const names[7] = {"crawl", "crouch", "walk", "run", "sprint", "swim", "swimCrawl"};
    const float defaults[7][7] = {
        {0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},      {0.5f, 0, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f},
        {0.5f, 0.25f, 0, 0.25f, 0.25f, 0.5f, 0.5f},   {0.5f, 0.25f, 0.25f, 0, 0.25f, 0.5f, 0.5f},
        {0.5f, 0.25f, 0.25f, 0.25f, 0, 0.5f, 0.5f},   {0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0, 0.5f},
        {0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0}};
    for (int from = 0; from < 7; ++from) {
        for (int to = 0; to < 7; ++to) {
            if (from == to) continue;
            // The swim rows have no keys of their own: they read the sprint row's keys.
            const int keyRow = from >= 5 ? 4 : from;
            if (keyRow == to) {
                t.transitions[from][to] = defaults[from][to];
                continue;
            }
            const std::string key = std::string("pose-") + names[keyRow] + "-" + names[to];
            t.transitions[from][to] = *Vars::getFloat(key.c_str(), defaults[from][to]);
        }
    }
    return t;
}

const SoldierSpeedTables soldierSpeedTables = makeSoldierSpeedTables();

} // namespace

float speed(int state) { return state >= 0 && state < 7 ? soldierSpeedTables.speeds[state] : 0.0f; }

float transition(int from, int to) {
    return from >= 0 && from < 7 && to >= 0 && to < 7 ? soldierSpeedTables.transitions[from][to] : 0.0f;
}

} // namespace kelo::ruv::world::soldiertun
