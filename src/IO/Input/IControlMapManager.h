#pragma once
// The owner of every control map: finds maps by name or number, keeps one active for the
// "ControlMap" console commands, and samples all of them once per input tick.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv::io {

class IControlMap;

constexpr unsigned int IID_IControlMapManager = 0x355fc2ff;
constexpr unsigned int CID_ControlMapManager = 0xc90479fb;

class IControlMapManager : public IBase {
public:
    virtual void update(float dt) = 0;
    virtual IControlMap* create(const std::string& name) = 0;
    virtual IControlMap* getControlMap(const std::string& name) = 0;
    virtual IControlMap* getControlMap(int id) = 0;
    virtual void deleteControlMap(const std::string& name) = 0;
    virtual void deleteControlMap(int id) = 0;
    virtual void deleteControlMap(const IControlMap* map) = 0;
    virtual void setActive(const std::string& name) = 0;
    virtual void setActive(const IControlMap* map) = 0;
    virtual IControlMap* getActive() = 0;
    // Binds whatever device input the user makes next. 0 bound (or cleared), 1 conflict
    // (conflictName names the map holding it), 2 no map or nothing within 10 s.
    virtual int mapNextInput(IControlMap* map, int input, bool secondary, bool asAxis, bool negativeSide,
                             bool playerInputs, std::string& conflictName) = 0;
    virtual float getRepeatRate(int input, bool playerInputs) = 0;
    virtual void applyActive() = 0;
};

// The trigger repeat rate an input gets by default: push and hold (0) for the inputs that
// are held, non-repetitive (10000) for all others.
float getDefaultRepeatRate(int input, bool playerInputs);

// The process's control map manager (the "ControlMapManager" singleton).
extern IControlMapManager* controlMapManager;

} // namespace kelo::ruv::io
