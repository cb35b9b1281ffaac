// The modules of the libraries that make up this program, made known to the engine
// set-up under their names; the set-up creates them in its fixed order.
#include "Game/EngineModules.h"

#include "Core/Module.h"
#include "Game/Main/KZREngineSetup.h"
#include "Game/Objects/Base/ModuleWorldObjTemplBase.h"
#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"
#include "Game/Objects/Vehicle/ModuleWorldObjTemplVehicle.h"
#include "Game/GameLogic/MaterialSystem/ModuleMaterialSystem.h"
#include "Game/GameLogic/ModuleGameLogic.h"
#include "Game/GameLogic/ScoreSystem/ModuleScoreSystem.h"
#include "Game/GameLogic/SpawnSystem/ModuleSpawnSystem.h"
#include "Game/ModuleGame.h"
#include "Game/ModuleKZR.h"
#include "Game/ModuleWorld.h"
#include "IO/Console/MathTypeNames.h"
#include "IO/ModuleIO.h"
#include "Physics/PhysicsModule.h"
#include "Scene/Object/SceneModules.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"

namespace kelo::ruv {

void registerEngineModules() {
    KZREngineSetup::setModuleFactory("Module", &Module::create);
    KZREngineSetup::setModuleFactory("ModuleKZR", &ModuleKZR::create);
    KZREngineSetup::setModuleFactory("ModuleGame", &ModuleGame::create);
    KZREngineSetup::setModuleFactory("ModuleGameLogic", &ModuleGameLogic::create);
    KZREngineSetup::setModuleFactory("MathModule", []() -> IModule* { return new MathModule(); });
    KZREngineSetup::setModuleFactory("io::ModuleIO", []() -> IModule* { return new io::ModuleIO(); });
    KZREngineSetup::setModuleFactory("io::FileModule", []() -> IModule* { return new io::FileModule(); });
    KZREngineSetup::setModuleFactory("world::GameLogicObjTemplBaseModule", &world::GameLogicObjTemplBaseModule::create);
    KZREngineSetup::setModuleFactory("world::GameLogicObjTemplVehicleModule",
                                     &world::GameLogicObjTemplVehicleModule::create);
    KZREngineSetup::setModuleFactory("world::GameLogicObjTemplZQModule", &world::GameLogicObjTemplZQModule::create);
    KZREngineSetup::setModuleFactory("world::Module", &world::Module::create);
    KZREngineSetup::setModuleFactory("world::ObjectModule", []() -> IModule* { return new world::ObjectModule(); });
    KZREngineSetup::setModuleFactory("world::ObjTemplPortalModule",
                                     []() -> IModule* { return new world::ObjTemplPortalModule(); });
    KZREngineSetup::setModuleFactory("world::ObjTemplBaseModule",
                                     []() -> IModule* { return new world::ObjTemplBaseModule(); });
    KZREngineSetup::setModuleFactory("tool::ModuleToolObject", &tool::ModuleToolObject::create);
    KZREngineSetup::setModuleFactory("world::PhysicsModule", &world::PhysicsModule::create);
    KZREngineSetup::setModuleFactory("world::ZQMaterialSystemModule", &world::ZQMaterialSystemModule::create);
    KZREngineSetup::setModuleFactory("world::ScoreSystemModule", &world::ScoreSystemModule::create);
    KZREngineSetup::setModuleFactory("SpawnSystemModule", &SpawnSystemModule::create);
}

} // namespace kelo::ruv
