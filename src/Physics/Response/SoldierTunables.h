#pragma once
// The tunables of the soldier response, registered at start-up and read live at every use.
#include "Scene/Object/Vars.h"

namespace kelo::ruv::world {

struct SoldierTunables {
    float* crouchHeight = Vars::getFloat("coll-soldier-crouch-height", 1.4f);
    float* proneHeight = Vars::getFloat("coll-soldier-prone-height", 0.8f);
    float* pivotHeight = Vars::getFloat("coll-soldier-pivot-height", 1.0f);
    float* extendRay = Vars::getFloat("coll-soldier-extend-ray", 0.9f);
    float* collisionAdjustModifier = Vars::getFloat("coll-soldier-collision-adjust-mod", 2.0f);
    float* collisionTestRadiusModifier = Vars::getFloat("coll-soldier-collision-test-radius-mod", 0.999f);
    int* collisionTestCount = Vars::getInt("coll-soldier-collision-test-count", 8);
    int* collisionTestCountBackOff = Vars::getInt("coll-soldier-collision-test-count-start-backAt", 3);
    float* crushDepth = Vars::getFloat("coll-soldier-crush-depth", 0.05f);
    float* overrunImpactModifier = Vars::getFloat("coll-soldier-overrun-impact-mod", 2.5f);
    float* crushMinPosSpeedSqr = Vars::getFloat("phy-soldier-crush-minposspeedsqr", 3.0f);
    float* crushMinRotSpeedSqr = Vars::getFloat("phy-soldier-crush-minrotspeedsqr", 0.01f);
    float* feetLevel = Vars::getFloat("phy-soldier-feet-level", -0.04f);
    float* feetContactNormal = Vars::getFloat("phy-soldier-feet-contact-normal", 0.5f);
    int* takeFallDamage = Vars::getInt("phy-soldier-take-fall-damage", 1);
    float* startFloat = Vars::getFloat("phy-soldier-start-float", 0.99f);
    float* stopFloat = Vars::getFloat("phy-soldier-stop-float", 0.9f);
    float* impulseMod = Vars::getFloat("phy-imp-mod", 1.0f);
    int* drawCollisionSpheres = Vars::getInt("coll-draw-soldier", 0);
    // Registered only: nothing reads them.
    float* impulseWakeUp = Vars::getFloat("phy-imp-wakeup", 0.01f);
    float* shootMagnitude = Vars::getFloat("shoot-mag", 10.0f);
    float* impFeet = Vars::getFloat("phy-soldier-imp-feet", 1.0f);
    float* soldierFriction = Vars::getFloat("phy-soldier-friction", 1.0f);
    float* soldierElasticity = Vars::getFloat("phy-soldier-elasticity", 0.0f);
    float* soldierResistance = Vars::getFloat("phy-soldier-resistance", 0.02f);
    int* debugProjectileCollision = Vars::getInt("coll-soldier-debug-proj-hit", 0);
    int* drawCollisionLines = Vars::getInt("coll-draw-lines", 0);
};

const SoldierTunables& soldierTunables();

} // namespace kelo::ruv::world
