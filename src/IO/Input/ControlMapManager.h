#pragma once
#include <map>
#include <vector>

#include "Core/Hash.h"
#include "IO/Input/IControlMapManager.h"
#include "IO/Input/InputDeviceTypes.h"

namespace kelo::ruv::io {

class ControlMapManager : public IControlMapManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    ControlMapManager() = default;
    ~ControlMapManager() override;
    ControlMapManager(const ControlMapManager&) = delete;
    ControlMapManager& operator=(const ControlMapManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;

    void update(float dt) override;
    IControlMap* create(const std::string& name) override;
    IControlMap* getControlMap(const std::string& name) override;
    IControlMap* getControlMap(int id) override;
    void deleteControlMap(const std::string& name) override;
    void deleteControlMap(int id) override;
    void deleteControlMap(const IControlMap* map) override;
    void setActive(const std::string& name) override;
    void setActive(const IControlMap* map) override;
    IControlMap* getActive() override { return m_active; }
    int mapNextInput(IControlMap* map, int input, bool secondary, bool asAxis, bool negativeSide, bool playerInputs,
                     std::string& conflictName) override;
    float getRepeatRate(int input, bool playerInputs) override { return getDefaultRepeatRate(input, playerInputs); }
    void applyActive() override;

    // Whether the input may share a device input with another binding.
    bool allowDuplicate(int input, bool playerInputs) const;

private:
    bool hasConflict(IControlMap* map, IControlMap* searched, int input, bool secondary, bool negativeSide,
                     bool allowList, bool anyHit, InputDeviceFlags device, InputDeviceAxes axis,
                     InputDeviceButtons button, InputDeviceKeys key);

    std::map<int, IControlMap*> m_mapsById;
    int m_nextId = 0;
    Hash<std::string, const IControlMap*, StringHashFunc> m_mapsByName{3011};
    IControlMap* m_active = nullptr;
    // Every map ever created. Deleting a map only forgets its name and number, so that
    // pointers held elsewhere stay usable; the maps are released with the manager.
    std::vector<IControlMap*> m_created;
};

} // namespace kelo::ruv::io
