#pragma once
// What replication reads of the commander's tools: whether a team's satellite scan or UAV
// is active (and where the UAV is), and the remote-controlled objects of the game logic
// (artillery pieces, satellites, UAVs) that a commander always keeps in view.
#include "Math/Vector.h"

namespace kelo::ruv {
namespace world {

class IObject;

enum RemoteControlledObjectType : int {
    RCNone = 0,
    RCArtillery = 1,
    RCSatellite = 2,
    RCUav = 3,
    RCHorizontalTurn = 4,
    RCVerticalTurn = 5,
};

class IRemoteControlledObject {
public:
    virtual IObject* getObject() = 0;
    virtual int getTeam() const = 0;
    // The type its template gives it.
    virtual RemoteControlledObjectType getRemoteControlledType() const = 0;

protected:
    ~IRemoteControlledObject() = default;
};

class ICommanderToolsManager {
public:
    // True only for teams 1 and 2 while that tool is active; the UAV query also stores the
    // UAV's position.
    virtual bool getSatelliteScanActive(int team) = 0;
    virtual bool getUAVActive(int team, Vec3* position) = 0;

protected:
    ~ICommanderToolsManager() = default;
};

// Null while the game rules have no commander tools.
inline ICommanderToolsManager* commanderToolsManager = nullptr;

} // namespace world
} // namespace kelo::ruv
