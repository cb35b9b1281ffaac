#include "TemplateCommandFixture.h"


namespace objtest {

namespace {

// The vehicle module's float drag modifier of floating bundles, registered after the base
// module's Vec3 one of every simple object.
FakeFloatingBundleTemplate* activeFloating() {
    return activeTemplateAs<FakeFloatingBundleTemplate, CID_FakeFloatingBundle>();
}
using Floating = cmd::Target<&activeFloating>;
constexpr ConsoleDecl floatingRows[] = {
    cmd::group("ObjectTemplate", fullAccess, COCPhysics).dynamicNames(),
    Floating::prop<&FakeFloatingBundleTemplate::floatDragModifier>("dragModifier"),
};

} // namespace

std::vector<ClassRegInfo> fakeTemplateClasses() {
    std::vector<ClassRegInfo> classes, vehicleParts;
    GameLogicObjTemplBaseModule base;
    base.getClassList(classes);
    GameLogicObjTemplVehicleModule vehicle;
    vehicle.getClassList(vehicleParts);
    for (const ClassRegInfo& c : vehicleParts)
        if (c.classId != CID_FakeFloatingBundle) classes.push_back(c);
    classes.push_back({CID_FakeFloatingBundle, "kelo.ruv.world.ObjectTemplate.FloatingBundle",
                       &createInstanceOf<FakeFloatingBundleTemplate>});
    return classes;
}

void TemplateCommandFixture::SetUp() {
    consoletest::ConsoleFixture::SetUp();
    registry = std::make_unique<kzrtest::ScopedClassRegistry>(fakeTemplateClasses());
    templates = new ObjectTemplateManager;
    objectTemplateManager = templates;
    BundleTemplate::mActiveMemberId = 0;
    EngineTemplateData::m_alwaysPlaySound = false;
    // The engine's order: the base module, then the vehicle module.
    baseModule = new GameLogicObjTemplBaseModule;
    baseModule->init();
    vehicleModule = new GameLogicObjTemplVehicleModule;
    vehicleModule->init();
    floatRows = std::make_unique<ConsoleTable>(floatingRows);
    floatRows->registerObjects();
}

void TemplateCommandFixture::TearDown() {
    floatRows.reset();
    vehicleModule->close();
    vehicleModule->release();
    baseModule->close();
    baseModule->release();
    objectTemplateManager = nullptr;
    templates->release();
    registry.reset();
    consoletest::ConsoleFixture::TearDown();
}

} // namespace objtest
