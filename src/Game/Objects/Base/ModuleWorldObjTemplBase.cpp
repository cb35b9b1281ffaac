#include "Game/Objects/Base/ModuleWorldObjTemplBase.h"

#include "Game/Objects/Base/BaseTemplateRows.h"
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Base/CameraTemplates.h"
#include "Game/Objects/Base/EntryPoint.h"
#include "Game/Objects/Base/IkComponent.h"
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Base/TemplateCommandSupport.h"
#include "Game/Objects/Fx/WindAffectorTemplate.h"
#include "Game/Objects/Visual/LightSourceTemplate.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace kelo::ruv::world {

namespace {

using AnyTemplate = cmd::Target<&activeTemplateAs<ObjectTemplate, CID_ObjectTemplate>>;
using Light = cmd::Target<&activeTemplateAs<LightSourceTemplate, CID_LightSourceTemplate>>;

// The module's commands in their order: cullRadiusScale (every template) opens the Default
// group, the rows of simple objects, bundles and dynamic bundles follow, then the lights'.
constexpr ConsoleDecl everyTemplateCommands[] = {
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames().fillVectors(),
    AnyTemplate::prop<&ObjectTemplate::getCullRadiusScale, &ObjectTemplate::setCullRadiusScale>("cullRadiusScale"),
};
using SimpleAndBundleRows = BaseTemplateRows<SimpleObjectTemplate, BundleTemplate, DynamicBundleTemplate>;
constexpr ConsoleDecl lightCommands[] = {
    cmd::group("ObjectTemplate", fullAccess, COCLight).dynamicNames().fillVectors(),
    Light::prop<&LightSourceTemplate::geometry>("geometry"),
};

// The IK component's hand targets, on any template that holds one.
using Ik = cmd::Target<&activeComponentAs<IkTemplateComponent, IID_IIkTemplateComponent, CID_IkTemplateComponent>>;
constexpr ConsoleDecl ikCommands[] = {
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames().fillVectors(),
    Ik::prop<&IkTemplateComponent::getPositionLeft, &IkTemplateComponent::setPositionLeft>("ik.positionLeft"),
    Ik::prop<&IkTemplateComponent::getRotationLeft, &IkTemplateComponent::setRotationLeft>("ik.rotationLeft"),
    Ik::prop<&IkTemplateComponent::getPoleVectorLeft, &IkTemplateComponent::setPoleVectorLeft>("ik.poleVectorLeft"),
    Ik::prop<&IkTemplateComponent::getPositionRight, &IkTemplateComponent::setPositionRight>("ik.positionRight"),
    Ik::prop<&IkTemplateComponent::getRotationRight, &IkTemplateComponent::setRotationRight>("ik.rotationRight"),
    Ik::prop<&IkTemplateComponent::getPoleVectorRight, &IkTemplateComponent::setPoleVectorRight>(
        "ik.poleVectorRight"),
};

struct BaseTables {
    ConsoleTable everyTemplate{everyTemplateCommands};
    ConsoleTable simpleAndBundle{SimpleAndBundleRows::rows};
    ConsoleTable light{lightCommands};
    ConsoleTable ik{ikCommands};
};
BaseTables& baseTables() {
    static BaseTables tables;
    return tables;
}

struct TypeName {
    unsigned int cid;
    const char* name;
};
constexpr TypeName typeNames[] = {
    {38001, "Bundle"},         {40001, "DynamicBundle"}, {38002, "Camera"},
    {38007, "EntryPoint"},     {38013, "RotationalBundle"}, {38014, "SimpleObject"},
    {38027, "FreeCamera"},     {38028, "OverheadCamera"}, {CID_LightSourceTemplate, "LightSource"},
};

} // namespace


IBase* GameLogicObjTemplBaseModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule ? this : nullptr;
}

void GameLogicObjTemplBaseModule::getClassList(std::vector<ClassRegInfo>& classes) {
    static const std::vector<ClassRegInfo> rows = {
        {38001, "kelo.ruv.world.ObjectTemplate.Bundle", &createInstanceOf<BundleTemplate>},
        {40001, "kelo.ruv.world.ObjectTemplate.DynamicBundle", &createInstanceOf<DynamicBundleTemplate>},
        {38002, "kelo.ruv.world.ObjectTemplate.Camera", &createInstanceOf<CameraTemplate>},
        {38007, "kelo.ruv.world.ObjectTemplate.EntryPoint", &createInstanceOf<EntryPointTemplate>},
        {38013, "kelo.ruv.world.ObjectTemplate.RotationalBundle",
         &createInstanceOf<RotationalBundleTemplate>},
        {38014, "kelo.ruv.world.ObjectTemplate.SimpleObject", &createInstanceOf<SimpleObjectTemplate>},
        {38027, "kelo.ruv.world.ObjectTemplate.FreeCamera", &createInstanceOf<FreeCameraTemplate>},
        {38028, "kelo.ruv.world.ObjectTemplate.OverheadCamera", &createInstanceOf<OverheadCameraTemplate>},
        {CID_LightSourceTemplate, "kelo.ruv.world.ObjectTemplate.LightSource", &createInstanceOf<LightSourceTemplate>},
        {CID_WindAffectorTemplate, "kelo.ruv.world.TemplateComponent.WindAffector",
         &createInstanceOf<WindAffectorTemplate>},
        {50380, "kelo.ruv.world.TemplateComponent.Ik", &createInstanceOf<IkTemplateComponent>},
    };
    classes.insert(classes.end(), rows.begin(), rows.end());
}

bool GameLogicObjTemplBaseModule::init() {
    BaseTables& t = baseTables();
    t.everyTemplate.registerObjects();
    t.simpleAndBundle.registerObjects();
    t.light.registerObjects();
    t.ik.registerObjects();
    if (objectTemplateManager)
        for (const TypeName& t : typeNames) objectTemplateManager->registerTemplateClass(t.cid, t.name);
    return true;
}

void GameLogicObjTemplBaseModule::close() {
    BaseTables& t = baseTables();
    t.ik.unregisterObjects();
    t.light.unregisterObjects();
    t.simpleAndBundle.unregisterObjects();
    t.everyTemplate.unregisterObjects();
}

} // namespace kelo::ruv::world
