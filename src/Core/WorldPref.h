#pragma once
// Process-wide world settings: the world map size and the simulation's world time, frame
// time and global tick count with its fixed tick length of 1/30 s.
namespace kelo::ruv {

class WorldPref {
public:
    static void setWorldMapSizeX(float size);
    static void setWorldMapSizeZ(float size);
    static float getWorldMapSizeX() { return s_worldMapSizeX; }
    static float getWorldMapSizeZ() { return s_worldMapSizeZ; }
    static int getWorldMapIntSizeX() { return s_worldMapIntSizeX; }
    static int getWorldMapIntSizeZ() { return s_worldMapIntSizeZ; }

    static double getWorldTime() { return s_worldTime; }
    static void resetWorldTime(double time) { s_worldTime = time; }
    static double getFrameTime() { return s_frameTime; }
    // Ignored for a negative frame time; otherwise sets the frame time and adds it.
    static void advanceTime(double frameTime);

    static void resetTickCount(unsigned int count);
    static unsigned int getTickCount() { return s_tickCount; }
    static unsigned int incTickCount(unsigned int count);
    static double getTickTime() { return s_tickTime; }

private:
    static float s_worldMapSizeX;
    static float s_worldMapSizeZ;
    static int s_worldMapIntSizeX;
    static int s_worldMapIntSizeZ;
    static double s_worldTime;
    static double s_frameTime;
    static unsigned int s_tickCount;
    static const double s_tickTime;
};

} // namespace kelo::ruv
