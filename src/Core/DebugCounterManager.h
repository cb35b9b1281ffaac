#pragma once
// Named diagnostic counters that could be drawn as an on-screen table with a line graph.
// On the server nothing adds a counter or asks for drawing: the live parts are the
// manager's event registration and the per-frame update count. Published as the singleton
// "DebugCounterManager".
#include <string>
#include <vector>

#include "Core/IClassManager.h"
#include "Core/IEventManager.h"

namespace kelo::ruv {

struct Vec3;

constexpr unsigned int IID_IDebugCounterManager = 840000;
constexpr unsigned int CID_DebugCounterManager = 841000;

// A diagnostic counter: a name and a few float components, reset each frame.
class IDebugCounter {
public:
    virtual ~IDebugCounter() = default;
    virtual const char* getName() const = 0;
    virtual int getComponentCount() const = 0;
    virtual float getComponent(int index) const = 0;
    virtual void reset() = 0;
};

class IDebugCounterManager : public IBase {
public:
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
    virtual void enable(bool enable) = 0;
    virtual void setColor(const Vec3& color) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void setYSpacing(int spacing) = 0;
    virtual void graphEnable(const std::string& counterName) = 0;
    virtual void graphDisable() = 0;
    virtual void setGraphFunction(const std::string& function) = 0;
    virtual const std::string& getGraphFunction() const = 0;
    virtual void graphPos(int x, int y) = 0;
    virtual void graphSize(int width, int height) = 0;
    virtual void graphMinMax(int minimum, int maximum) = 0;
};

class DebugCounterManager : public IDebugCounterManager, public IEventListener {
    KZR_IMPLEMENT_REFCOUNT
public:
    DebugCounterManager();
    ~DebugCounterManager() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;
    void reset() override;
    void update() override { ++m_physicsUpdates; }
    void draw() override;
    void enable(bool enable) override { m_enabled = enable; }
    void setColor(const Vec3& color) override;
    void setPosition(int x, int y) override { m_textX = x; m_textY = y; }
    void setYSpacing(int spacing) override { m_ySpacing = spacing; }
    void graphEnable(const std::string& counterName) override { m_graphCounter = counterName; }
    void graphDisable() override { m_graphCounter.clear(); }
    void setGraphFunction(const std::string& function) override { m_graphFunction = function; }
    const std::string& getGraphFunction() const override { return m_graphFunction; }
    void graphPos(int x, int y) override { m_graphX = x; m_graphY = y; }
    void graphSize(int width, int height) override { m_graphWidth = width; m_graphHeight = height; }
    void graphMinMax(int minimum, int maximum) override { m_graphMin = minimum; m_graphMax = maximum; }

    void handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) override;

    // Takes ownership; a counter whose name (without case) is present is deleted and the
    // present one returned.
    IDebugCounter* add(IDebugCounter* counter);
    void remove(const char* name);
    IDebugCounter* get(int index);
    IDebugCounter* getCounterByName(const char* name);

    bool isEnabled() const { return m_enabled; }
    int getColor() const { return m_color; }
    // The graph's value of a counter: "magnitude", a component index, or 0.
    float graphValue(const IDebugCounter& counter) const;

    static std::vector<IDebugCounter*> m_counterVec;
    static std::vector<std::string> m_text;
    static int m_physicsUpdates;
    static int m_lastPhysicsUpdate;

private:
    bool m_enabled = false;
    int m_color = 0;
    int m_textX = 0;
    int m_textY = 0;
    int m_ySpacing = 0;
    std::string m_graphCounter;
    std::string m_graphFunction = "0";
    int m_graphX = 0;
    int m_graphY = 0;
    int m_graphWidth = 400;
    int m_graphHeight = 200;
    int m_graphMin = -100;
    int m_graphMax = 100;
    char* m_textBuffer = nullptr;
};

extern IDebugCounterManager* debugCounterManager;

} // namespace kelo::ruv
