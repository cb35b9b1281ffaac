#pragma once
// The state of a carried or dropped item (class id 39005): position, owner, item type,
// enabled flag and team; and of a kit (39006), which takes part in replication without
// sending anything. Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct ItemUpdate {
    float time = 0.0f;
    Vec3 position;
    int ownerId = 0;
    int itemType = 0;
    bool isEnabled = false;
    int team = 0;
};

class ItemNetworkable : public RingStateClass<ItemUpdate> {
public:
    enum : unsigned int { Position = 0x1, OwnerId = 0x2, ItemType = 0x4, Enabled = 0x8, Team = 0x10 };
    static constexpr unsigned int MaskBits = 5;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    int getMinimumBitSize() const override { return 36; }
    void predict(float) override {}

    static io::RegistredNetworkStats m_stats;

private:
    void capture(ItemUpdate& u);
};

class KitNetworkable : public StateClass {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void addedToManager() override {}
    int getMinimumBitSize() const override { return 38; }
    float getAverageUpdateDeltaTime() const override { return 0.0f; }
    void predict(float) override {}

    static io::RegistredNetworkStats m_stats;
};

} // namespace kelo::ruv::world
