#include "TemplateCommandFixture.h"

#include "Game/Objects/Fx/WindAffectorTemplate.h"
#include "Game/Objects/Visual/LightSourceTemplate.h"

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
    return {
        {CID_SimpleObjectTemplate, "kelo.ruv.world.ObjectTemplate.SimpleObject",
         &createInstanceOf<FakeSimpleObjectTemplate>},
        {CID_BundleTemplate, "kelo.ruv.world.ObjectTemplate.Bundle", &createInstanceOf<FakeBundleTemplate>},
        {CID_DynamicBundleTemplate, "kelo.ruv.world.ObjectTemplate.DynamicBundle",
         &createInstanceOf<FakeDynamicBundleTemplate>},
        {CID_FakeFloatingBundle, "kelo.ruv.world.ObjectTemplate.FloatingBundle",
         &createInstanceOf<FakeFloatingBundleTemplate>},
        {CID_EngineTemplate, "kelo.ruv.world.ObjectTemplate.Engine", &createInstanceOf<FakeEngineTemplate>},
        {CID_LightSourceTemplate, "kelo.ruv.world.ObjectTemplate.LightSource", &createInstanceOf<LightSourceTemplate>},
        {CID_WindAffectorTemplate, "kelo.ruv.world.TemplateComponent.WindAffector",
         &createInstanceOf<WindAffectorTemplate>},
        {CID_FakeIk, "kelo.ruv.world.TemplateComponent.Ik", &createInstanceOf<FakeIkComponent>},
    };
}

void TemplateCommandFixture::SetUp() {
    consoletest::ConsoleFixture::SetUp();
    registry = std::make_unique<kzrtest::ScopedClassRegistry>(fakeTemplateClasses());
    templates = new ObjectTemplateManager;
    objectTemplateManager = templates;
    FakeBundleTemplate::mActiveMemberId = 0;
    EngineTemplateData::m_alwaysPlaySound = false;
    // The engine's order: the base module, then the vehicle module.
    baseModule = new GameLogicObjTemplBaseModule;
    baseModule->init();
    baseRows = std::make_unique<ConsoleTable>(FakeBaseRows::rows);
    baseRows->registerObjects();
    vehicleModule = new GameLogicObjTemplVehicleModule;
    vehicleModule->init();
    engineRows = std::make_unique<ConsoleTable>(EngineTemplateRows<FakeEngineTemplate>::rows);
    engineRows->registerObjects();
    floatRows = std::make_unique<ConsoleTable>(floatingRows);
    floatRows->registerObjects();
}

void TemplateCommandFixture::TearDown() {
    floatRows.reset();
    engineRows.reset();
    vehicleModule->close();
    vehicleModule->release();
    baseRows.reset();
    baseModule->close();
    baseModule->release();
    objectTemplateManager = nullptr;
    templates->release();
    registry.reset();
    consoletest::ConsoleFixture::TearDown();
}

} // namespace objtest
