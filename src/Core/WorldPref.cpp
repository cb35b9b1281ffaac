#include "Core/WorldPref.h"

#include "Math/MathBase.h"

namespace kelo::ruv {

float WorldPref::s_worldMapSizeX = 4096.0f;
float WorldPref::s_worldMapSizeZ = 4096.0f;
int WorldPref::s_worldMapIntSizeX = 4096;
int WorldPref::s_worldMapIntSizeZ = 4096;
double WorldPref::s_worldTime = 0.0;
double WorldPref::s_frameTime = 0.0;
unsigned int WorldPref::s_tickCount = 0;
const double WorldPref::s_tickTime = 1.0 / 30.0;

void WorldPref::setWorldMapSizeX(float size) {
    s_worldMapSizeX = size;
    s_worldMapIntSizeX = truncateToInt(size);
}

void WorldPref::setWorldMapSizeZ(float size) {
    s_worldMapSizeZ = size;
    s_worldMapIntSizeZ = truncateToInt(size);
}

void WorldPref::advanceTime(double frameTime) {
    if (frameTime < 0.0) return;
    s_frameTime = frameTime;
    s_worldTime += frameTime;
}

void WorldPref::resetTickCount(unsigned int count) {
    s_tickCount = count;
    s_worldTime = s_tickTime * count;
}

unsigned int WorldPref::incTickCount(unsigned int count) {
    s_tickCount += count;
    s_worldTime = s_tickTime * s_tickCount;
    return s_tickCount;
}

} // namespace kelo::ruv
