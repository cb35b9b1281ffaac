#pragma once
// Interface pointers that game code uses without a look-up each time. On the dedicated
// server the one entry, the name-tag manager, is a null object whose every operation does
// nothing, so callers may use it without testing for presence.
#include <map>
#include <string>

namespace kelo::ruv {

struct Vec3;
struct Mat4;
class ControlPoint;
struct SquadOrder;
class TargetObject;
namespace world {
class IPlayer;
class IObject;
} // namespace world

namespace geom {

struct NametagItem {
    int kind = 0;
    void* item = nullptr;
};

class INametagManager {
public:
    virtual int addRef() = 0;
    virtual int getRef() = 0;
    virtual int release() = 0;
    virtual void* queryInterface(unsigned int iid) = 0;
    virtual bool init(const std::string& a, const std::string& b) = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
    virtual int addTouchItem(world::IPlayer* player) = 0;
    virtual int addTouchItem(ControlPoint* controlPoint) = 0;
    virtual int addTouchItem(world::IObject* object) = 0;
    virtual int addTouchItem(SquadOrder* order, int slot, const Vec3& position) = 0;
    virtual int addTouchItem(SquadOrder* order, int slot, world::IObject* object) = 0;
    virtual const float* getColors(int kind) = 0;
    virtual const Mat4* getTransformations(int kind) = 0;
    virtual const float* getAlphaArray(int kind) = 0;
    virtual void rebufferAll() = 0;
    virtual void enableBuffering() = 0;
    virtual void clearAll() = 0;
    virtual void removeItem(int kind, void* item) = 0;
    virtual void removeItem(int kind, void* item, int slot) = 0;
    virtual std::map<int, NametagItem>& getItems() = 0;
    virtual bool get3dMapOn() = 0;
    virtual void set3dMapOn(bool on) = 0;
    virtual void setSpectatedPlayer(world::IPlayer* player) = 0;
    virtual world::IPlayer* getSpectatedPlayer() = 0;
    virtual bool isDemoPlayback() = 0;
    virtual ~INametagManager() = default;
    virtual int addTouchItem(TargetObject* target) = 0;
    virtual void* getNametagRenderer() = 0;
    virtual void* getOrderMarkertagRenderer() = 0;
    virtual bool testAngleToCrosshair(world::IObject* object, float angle) = 0;
};

// The server's name-tag manager: no state but an empty item map; never destroyed.
class NullNametagManager : public INametagManager {
public:
    int addRef() override { return 1; }
    int getRef() override { return 1; }
    int release() override { return 1; }
    void* queryInterface(unsigned int) override { return nullptr; }
    bool init(const std::string&, const std::string&) override { return true; }
    void update() override {}
    void draw() override {}
    int addTouchItem(world::IPlayer*) override { return 0; }
    int addTouchItem(ControlPoint*) override { return 0; }
    int addTouchItem(world::IObject*) override { return 0; }
    int addTouchItem(SquadOrder*, int, const Vec3&) override { return 0; }
    int addTouchItem(SquadOrder*, int, world::IObject*) override { return 0; }
    const float* getColors(int) override { return nullptr; }
    const Mat4* getTransformations(int) override { return nullptr; }
    const float* getAlphaArray(int) override { return nullptr; }
    void rebufferAll() override {}
    void enableBuffering() override {}
    void clearAll() override {}
    void removeItem(int, void*) override {}
    void removeItem(int, void*, int) override {}
    std::map<int, NametagItem>& getItems() override { return m_items; }
    bool get3dMapOn() override { return false; }
    void set3dMapOn(bool) override {}
    void setSpectatedPlayer(world::IPlayer*) override {}
    world::IPlayer* getSpectatedPlayer() override { return nullptr; }
    bool isDemoPlayback() override { return false; }
    ~NullNametagManager() override { m_items.clear(); }
    int addTouchItem(TargetObject*) override { return 0; }
    void* getNametagRenderer() override { return nullptr; }
    void* getOrderMarkertagRenderer() override { return nullptr; }
    bool testAngleToCrosshair(world::IObject*, float) override { return false; }

private:
    std::map<int, NametagItem> m_items;
};

} // namespace geom

class SingletonServer {
public:
    // Takes the class manager's singleton "NametagManager" when there is one, else the
    // null name-tag manager.
    static void init();
    static geom::INametagManager* getINametagManager() { return m_iNametagManager; }

    static geom::INametagManager* m_iNametagManager;
};

} // namespace kelo::ruv
