#pragma once
// A console with the base and vehicle template modules' commands, a template manager and a
// class registry with the two modules' classes (a floating bundle of the test's own stands
// for the vehicle parts' one).
#include <memory>
#include <string>

#include "../../IO/Console/ConsoleTestSupport.h"
#include "FakeTemplates.h"
#include "Game/Objects/Base/ModuleWorldObjTemplBase.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Vehicle/EngineTemplate.h"
#include "Game/Objects/Vehicle/ModuleWorldObjTemplVehicle.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "support/ClassRegistry.h"
#include "support/LogCapture.h"

namespace objtest {

std::vector<ClassRegInfo> fakeTemplateClasses();

class TemplateCommandFixture : public consoletest::ConsoleFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates (or activates) a template of the type name.
    IObjectTemplate* make(const std::string& type, const std::string& name) {
        return templates->createTemplate(templates->getClassIDFromTemplateClassName(type), name);
    }
    template <class T>
    T* makeAs(const std::string& type, const std::string& name) {
        return dynamic_cast<T*>(make(type, name));
    }
    // One script line; its result or the console's refusal.
    std::string line(const std::string& text) { return handled(text); }

    ObjectTemplateManager* templates = nullptr;
    std::unique_ptr<kzrtest::ScopedClassRegistry> registry;
    std::unique_ptr<ConsoleTable> floatRows;
    GameLogicObjTemplBaseModule* baseModule = nullptr;
    GameLogicObjTemplVehicleModule* vehicleModule = nullptr;
    kzrtest::LogCapture log;
};

} // namespace objtest
