#pragma once
// Class and interface ids of the game-rule objects (control points, object spawners,
// triggers, ambient effect areas, supply depots and objects, target objects) and the template
// messages they post to themselves.
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

// CID_ControlPointTemplate (38053), CID_ObjectSpawnerTemplate (38049) and
// CID_SupplyObjectTemplate (40007) come from the headers above.
constexpr unsigned int CID_SupplyDepotTemplate = 38052;
constexpr unsigned int CID_TargetObjectTemplate = 38078;
constexpr unsigned int CID_AmbientEffectAreaTemplate = 40004;
constexpr unsigned int CID_TriggerTemplate = 40005;
constexpr unsigned int CID_RemoteControlledObjectTemplate = 40002;
constexpr unsigned int CID_EffectBundleTemplate = 38004;

constexpr unsigned int IID_ITeamObject = 50356;
constexpr unsigned int IID_IObjectSpawner = 50386;
constexpr unsigned int IID_IObjectSpawnerTemplate = 50388;

// Template messages of the game-rule objects.
constexpr TemplateMessage TMGameRuleUpdate = TemplateMessage(29); // supply work, target id
constexpr TemplateMessage TMTargetOff = TemplateMessage(30);
constexpr TemplateMessage TMTargetRecheck = TemplateMessage(31);

} // namespace kelo::ruv::world
