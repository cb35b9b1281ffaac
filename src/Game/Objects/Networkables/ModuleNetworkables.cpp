#include "Game/Objects/Networkables/ModuleNetworkables.h"

#include "Game/Main/KZREngineSetup.h"
#include "Game/Objects/Networkables/CameraNetworkables.h"
#include "Game/Objects/Networkables/ControlPointNetworkable.h"
#include "Game/Objects/Networkables/EngineNetworkable.h"
#include "Game/Objects/Networkables/GenericProjectileNetworkable.h"
#include "Game/Objects/Networkables/ItemNetworkable.h"
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "Game/Objects/Networkables/PlayerControlObjectNetworkable.h"
#include "Game/Objects/Networkables/RotationalBundleNetworkable.h"
#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"
#include "Game/Objects/Networkables/SoldierNetworkable.h"
#include "Game/Objects/Networkables/SpringNetworkable.h"
#include "Game/Objects/Networkables/TargetObjectNetworkable.h"

namespace kelo::ruv {

namespace {
const bool networkablesModuleRegistered = [] {
    KZREngineSetup::setModuleFactory("ModuleNetworkables", []() -> IModule* { return new ModuleNetworkables(); });
    return true;
}();
} // namespace

IBase* ModuleNetworkables::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ModuleNetworkables::getClassList(std::vector<ClassRegInfo>& classes) {
    using namespace world;
    static const std::vector<ClassRegInfo> rows = {
        {CID_SimpleObjectNetworkable, "kelo.kzr.Networkable.SimpleObject", &SimpleObjectNetworkable::create},
        {CID_RotationalBundleNetworkable, "kelo.kzr.Networkable.RotationalBundle",
         &RotationalBundleNetworkable::create},
        {CID_FreeCameraNetworkable, "kelo.kzr.Networkable.FreeCamera", &FreeCameraNetworkable::create},
        {CID_SoldierNetworkable, "kelo.kzr.Networkable.Soldier", &SoldierNetworkable::create},
        {CID_SpringNetworkable, "kelo.kzr.Networkable.Spring", &SpringNetworkable::create},
        {CID_ItemNetworkable, "kelo.kzr.Networkable.Item", &ItemNetworkable::create},
        {CID_KitNetworkable, "kelo.kzr.Networkable.Kit", &KitNetworkable::create},
        // Registered with two dots after the first word, exactly so.
        {CID_PlayerControlObjectNetworkable, "kelo..kzr.Networkable.PlayerControlObject",
         &PlayerControlObjectNetworkable::create},
        {CID_EngineNetworkable, "kelo.kzr.Networkable.Engine", &EngineNetworkable::create},
        {CID_GenericProjectileNetworkable, "kelo.kzr.Networkable.GenericProjectile",
         &GenericProjectileNetworkable::create},
        {CID_OverheadCameraNetworkable, "kelo.kzr.Networkable.OverheadCamera", &OverheadCameraNetworkable::create},
        {CID_ControlPointNetworkable, "kelo.kzr.Networkable.ControlPoint", &ControlPointNetworkable::create},
        {CID_TargetObjectNetworkable, "kelo.kzr.Networkable.TargetObject", &TargetObjectNetworkable::create},
    };
    classes.insert(classes.end(), rows.begin(), rows.end());
}

} // namespace kelo::ruv
