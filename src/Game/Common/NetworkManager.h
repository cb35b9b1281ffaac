#pragma once
// The process's registry of replicated state. A world object tree is cut into units (one
// per player-control object, or the root alone) and each unit becomes one descriptor under
// a 16-bit net id; parts of a unit with equal properties form one group that shares one
// state. Descriptors are static (sent to every connection) or dynamic (sent to those that
// have them in scope); the game server hears of each through its IGameServer view. Once a
// frame the manager collects what changed and the scopable trees, and it serialises
// descriptors for the ghost and control-object streams. Main thread only.
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/IEventManager.h"
#include "IO/Network/INetworkable.h"

namespace kelo::ruv::world {
class IObject;
class IObjectTemplate;
class IPlayerControlObject;
}

namespace kelo::ruv::io {

class BitStream;
class INetworkableObject;

using UniqueNetProperty = std::vector<INetworkable*>;

struct NetworkableDescriptor {
    std::int32_t pcoId = -1;
    std::uint16_t netId = 0;
    std::vector<UniqueNetProperty> uniqueNetProperties;
    bool root = false;
    std::int32_t minimumBitSize = 0;

    // The first networkable of the first group: it carries the net id, and its base
    // priority and object view stand for the descriptor.
    INetworkable* getMainNetworkable() const {
        return uniqueNetProperties.empty() || uniqueNetProperties[0].empty() ? nullptr : uniqueNetProperties[0][0];
    }
};

class NetworkManager : public IEventListener {
public:
    struct OBJECTINFO {
        unsigned int templateClassId;
        world::IObject* object;
    };
    // One unit's groups as indexes into the unit's object-info list.
    struct DescDescriptor {
        std::vector<std::vector<int>> groups;
    };
    using ObjectDescriptor = std::vector<DescDescriptor>;
    // The scopable descriptors of one root object.
    using ScopableList = std::vector<std::pair<INetworkableObject*, NetworkableDescriptor*>>;
    // The inner lists of one pass, rebuilt in place every frame (each keeps its capacity).
    class ScopableRoots {
    public:
        const ScopableList* begin() const { return m_lists.data(); }
        const ScopableList* end() const { return m_lists.data() + m_used; }
        std::size_t size() const { return m_used; }
        bool empty() const { return m_used == 0; }
        const ScopableList& front() const { return m_lists.front(); }
        void clear() { m_used = 0; }
        ScopableList& add() {
            if (m_used == m_lists.size()) m_lists.emplace_back();
            ScopableList& l = m_lists[m_used++];
            l.clear();
            return l;
        }
        ScopableList& at(std::size_t i) { return m_lists[i]; }

    private:
        std::vector<ScopableList> m_lists;
        std::size_t m_used = 0;
    };
    using StateMaskList = std::vector<std::pair<const NetworkableDescriptor*, NetworkableStateMask>>;

    static constexpr std::uint16_t FirstAutomaticId = 642;
    static constexpr unsigned int MaxGroups = NetworkableStateMask::WordCount;
    static constexpr unsigned int KitTemplateClassId = 38038;

    NetworkManager();
    ~NetworkManager() override;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Registration. Both return the net id of n (for a world object: of the tree's root
    // networkable); 0 when nothing was registered.
    std::uint16_t addNetworkable(INetworkable* n);
    std::uint16_t addNetworkable(INetworkable* n, std::uint16_t requested);
    std::uint16_t addObject(world::IObject* o) { return addObject(o, 0); }
    std::uint16_t addObject(world::IObject* o, std::uint16_t requested) { return analyseObject(o, requested); }
    bool removeNetworkable(std::uint16_t id);
    void removeDescriptors(world::IObject* o);
    void deleteDescriptorForId(std::uint16_t id);

    // The requested id, or the next free automatic one; 0 when the id cannot be given.
    std::uint16_t assignId(std::uint16_t requested);
    void releaseId() {}
    std::uint16_t regressNetworkableIds();
    int getHighestUsedNetID() const;

    world::IObject* getObject(std::uint16_t id) const;
    NetworkableDescriptor* getDescriptor(std::uint16_t id) const;
    const std::map<std::uint16_t, world::IObject*>& getObjectMap() const { return m_objects; }
    const std::map<std::uint16_t, NetworkableDescriptor*>& getDescriptorMap() const { return m_descriptors; }
    const std::map<std::uint16_t, NetworkableDescriptor*>& getStaticDescriptors() const { return m_static; }
    const std::map<std::uint16_t, NetworkableDescriptor*>& getDynamicDescriptors() const { return m_dynamic; }
    const std::map<std::uint16_t, NetworkableDescriptor*>& getActiveDescriptors() const { return m_active; }
    const ScopableRoots& getScopableRootDescriptors() const { return m_scopableRoots; }

    void addActiveDescriptor(NetworkableDescriptor* d);
    void removeActiveDescriptor(NetworkableDescriptor* d);
    void removeActiveDescriptor(std::uint16_t id) { m_active.erase(id); }

    void setGlobalPredictionMode(PredictionMode mode) { m_globalPredictionMode = mode; }
    PredictionMode getGlobalPredictionMode() const { return m_globalPredictionMode; }
    std::uint32_t getInterpolationTime() const { return m_interpolationTime; }
    std::uint32_t getExtrapolationTime() const { return m_extrapolationTime; }
    void setInterpolationTime(std::uint32_t ms) { m_interpolationTime = ms; }
    void setExtrapolationTime(std::uint32_t ms) { m_extrapolationTime = ms; }

    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;
    void clear();

    // Tree walks.
    static void getAllPlayerControlObjects(world::IObject* o, std::vector<world::IPlayerControlObject*>& out);
    static void _analyseObject(world::IObject* o, std::vector<OBJECTINFO>& out);
    static bool compareProperties(const OBJECTINFO& a, const OBJECTINFO& b);
    std::uint16_t analyseObject(world::IObject* o, std::uint16_t requested);

    static void callAddedToNetworkManager(NetworkableDescriptor* d);
    static void callRemovedFromNetworkManager(NetworkableDescriptor* d);

    // Change collection and serialisation.
    const StateMaskList& updateStateMasks();
    bool getNetUpdate(BitStream& s, NetworkableDescriptor* d, NetworkableStateMask* mask, int precision,
                      bool useGhostMask);
    bool setNetUpdate(BitStream& s, NetworkableDescriptor* d, float time, bool full, int precision);
    bool getBaseLine(BaseLineData& b, NetworkableDescriptor* d, bool rewind);
    bool getNetUpdateDelta(BitStream& s, NetworkableDescriptor* d, BaseLineData& b, NetworkableStateMask* mask,
                           int precision, bool useGhostMask, bool rewind);
    bool setNetUpdateDelta(BitStream& s, NetworkableDescriptor* d, BaseLineData& b, float time, bool full,
                           int precision, bool rewind);

    std::uint32_t getRoomFailures() const { return m_roomFailures; }
    std::uint32_t getWriteFailures() const { return m_writeFailures; }

private:
    // Registers d under id; false (d entered nowhere, caller frees it) when it cannot be.
    bool addDescriptor(NetworkableDescriptor* d, std::uint16_t id);
    bool idInUse(std::uint16_t id) const { return m_hash.count(id) != 0; }
    static void collectMask(const NetworkableDescriptor* d, NetworkableStateMask& mask);
    static unsigned int roomOf(const BitStream& s);
    void writeGroupMask(const NetworkableDescriptor* d, std::size_t k, NetworkableStateMask* mask, int precision,
                        bool useGhostMask, unsigned int& m, int& p) const;

    // The layout cache: keyed by template identity (its address and id), since template
    // ids repeat after a level unload.
    using LayoutKey = std::pair<const world::IObjectTemplate*, unsigned int>;

    std::map<std::uint16_t, world::IObject*> m_objects;
    std::uint16_t m_nextId = FirstAutomaticId;
    std::map<std::uint16_t, NetworkableDescriptor*> m_descriptors;
    std::unordered_map<std::uint32_t, NetworkableDescriptor*> m_hash;
    std::map<std::uint16_t, NetworkableDescriptor*> m_static, m_dynamic, m_active;
    std::uint32_t m_interpolationTime = 100;
    std::uint32_t m_extrapolationTime = 1200;
    PredictionMode m_globalPredictionMode = PMLinear;
    std::map<LayoutKey, ObjectDescriptor> m_layouts;
    std::uint32_t m_roomFailures = 0;
    std::uint32_t m_writeFailures = 0;
    StateMaskList m_stateMasks;
    ScopableRoots m_scopableRoots;
    // Root object -> its inner list within one pass: open addressing, a slot counts only
    // when it carries the pass's generation.
    struct RootSlot {
        const void* key = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t index = 0;
    };
    std::vector<RootSlot> m_rootSlots;
    std::uint32_t m_rootGeneration = 0;
    std::size_t rootListIndex(const void* root);
    bool m_idsExhaustedLogged = false;
    IEventManager* m_events = nullptr;
};

// The process's manager (null until the engine's network start creates it).
extern NetworkManager* networkManager;

} // namespace kelo::ruv::io
