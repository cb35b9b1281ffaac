#pragma once
// The server's connection to one client (or to its demo recording): a client connection
// whose received events run on the server, which decides which objects the client's ghost
// manager replicates and with which priority, and keeps the ghost compression centre on
// the client's controlled object.
#include "Game/Common/ClientConnection.h"

namespace kelo::ruv {

namespace io {
struct NetworkableDescriptor;
}
namespace world {
class IObject;
}
struct Mat4;
struct Vec3;

class ServerConnection : public ClientConnection {
public:
    explicit ServerConnection(ConnectionDemoMode mode = CDMLive, int demoQuality = 1);

    bool getIsRecordingConnection() override { return getDemoMode() == CDMRecording; }

    // Every static descriptor, with its full state.
    void addStaticGhosts();
    // Passes the player's control object and its compression centre to the ghost manager;
    // false without a player, vehicle or action, or when the vehicle is not registered.
    bool updatePlayerControlObject(int actionNumber);
    // (speed + facing + distance), or, unless raw, (that + 0.3 for a projectile) times the
    // descriptor's base priority; 0 for the player's own objects, objects beyond range and
    // objects at positions that are not finite.
    float calculateObjectPriority(io::NetworkableDescriptor* d, float facingLimit, world::IPlayer* player,
                                  const Mat4& view, const Vec3& velocity, float range, float rangeSq, bool raw);
    bool getRelevantObjects(const Mat4& view, float range);
    // Enemy vehicles within radius of the centre (the whole map for a radius of 0 or less).
    bool getRelevantEnemyObjects(const Vec3& centre, float radius);
    // The team's artillery, satellites and UAVs, which its commander always has in view.
    void getSpecialCommanderObjects(int team);
    void getAllObjects();
    // The scope update of one client.
    void updateGhostManager(float range);
    void addScopableGhost(io::NetworkableDescriptor* d, float range);
    void updateGhostable(world::IObject* object, bool ghostable);
    // Queues every other player and this client's own unlock levels.
    void clientSendPlayerDatabase();
    // Queues the world's state for a joining client, ending with the remote event that makes
    // the client report the database complete once it has executed everything before it.
    void clientSendDatabase();

    int getNumObjectsWeighed() const { return m_objectsWeighed; }

private:
    int m_objectsWeighed = 0;
};

} // namespace kelo::ruv
