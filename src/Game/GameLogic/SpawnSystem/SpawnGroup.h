#pragma once
// One spawn group: its points (not owned), owning team and squad, control point, position
// on the map and its replicated part. The spawn manager owns the groups.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "IO/Network/INetworkable.h"

namespace kelo::ruv {

struct SpawnGroupNetRecord;

class SpawnGroup : public ISpawnGroup, public io::NetworkableBase {
public:
    SpawnGroup();
    ~SpawnGroup() override;
    SpawnGroup(const SpawnGroup&) = delete;
    SpawnGroup& operator=(const SpawnGroup&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    void setTeam(int team) override { m_team = team; }
    int getTeam() const override { return m_team; }
    void setSquad(int squad) override { m_squad = squad; }
    int getSquad() const override { return m_squad; }
    void setActive(bool active) override { m_active = active; }
    bool getActive(bool isAI) override;
    void setPos(Vec3 position) override { m_position = position; }
    const Vec3* getPos() override;
    void setOnlyForHuman(bool on) override { m_onlyForHuman = on; }
    bool getOnlyForHuman() const override { return m_onlyForHuman; }
    const std::vector<ISpawnPoint*>& getSpawnPoints() const override { return m_points; }
    ISpawnPoint* getSpawnPoint(bool isAI) override;
    void setControlPointId(unsigned int id) override { m_controlPointId = id; }
    unsigned int getControlPointId() const override { return m_controlPointId; }

    // The replicated part (SpawnGroupNetState.cpp): team, squad, the active and only-for-AI
    // flags, whether it has spawn points, and its position on the map.
    void init(void*) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) override;
    bool setNetUpdate(io::BitStream& stream, float, bool reset, io::BaseLineData*, int) override;
    int getMinimumBitSize() const override { return 40; }
    void predict(float) override {}

    void addSpawnPoint(ISpawnPoint* point);
    void removeSpawnPoint(ISpawnPoint* point);
    void calcNewPos();
    // The position as two bytes over the world's extent ("GLSWorldSizeX" and "Z").
    void getUnsignedWorldPosition(std::uint8_t* x, std::uint8_t* z);
    void makePositionDirty() { m_positionDirty = true; }

    bool getOnlyForAI() const { return m_onlyForAI; }
    void setOnlyForAI(bool on) { m_onlyForAI = on; }
    bool getHasSpawnPoints() const { return m_hasSpawnPoints; }
    void setHasSpawnPoints(bool on) { m_hasSpawnPoints = on; }
    int getGroupId() const { return m_groupId; }
    void setGroupId(int id) { m_groupId = id; }

    // The generator of the point choice (the C library's rand unless a test sets one).
    static int (*random)();

private:
    unsigned int m_refCount = 1;
    int m_team = -1;
    int m_squad = -1;
    Vec3 m_position;
    bool m_active = true;
    std::vector<ISpawnPoint*> m_points;
    // The eligible points of the last getSpawnPoint (kept to avoid an allocation per call).
    std::vector<ISpawnPoint*> m_eligible;
    bool m_positionDirty = true;
    bool m_onlyForAI = false;
    bool m_onlyForHuman = false;
    unsigned int m_controlPointId = 0xFFFFFFFFu;
    bool m_hasSpawnPoints = false;
    int m_groupId = -1;
    unsigned int m_lastPositionTick = 0;
    std::unique_ptr<SpawnGroupNetRecord[]> m_netRecords;
    int m_netIndex = 0;
};

} // namespace kelo::ruv
