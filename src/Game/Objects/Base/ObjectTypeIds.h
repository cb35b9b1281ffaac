#pragma once
// Class and interface ids of the general object kinds (simple objects, bundles, rotational
// bundles, entry points, the IK template component) and the template messages they act on.
#include "Scene/Object/IObject.h"
#include "Scene/Object/ISimpleObjectTemplate.h"

namespace kelo::ruv::world {

constexpr unsigned int CID_BundleTemplate = 38001;
constexpr unsigned int CID_CameraTemplate = 38002;
constexpr unsigned int CID_EntryPointTemplate = 38007;
constexpr unsigned int CID_RotationalBundleTemplate = 38013;
constexpr unsigned int CID_DecalTemplate = 38023;
constexpr unsigned int CID_DynamicBundleTemplate = 40001;
constexpr unsigned int CID_IkTemplateComponent = 50380;
constexpr unsigned int IID_IIkTemplateComponent = 50381;
constexpr unsigned int CID_SimpleObjectNetworkable = 39000;
constexpr unsigned int CID_RotationalBundleNetworkable = 39001;
constexpr unsigned int IID_IAIWeapon = 9990040;

// The template messages these kinds act on.
constexpr TemplateMessage TMStart = TemplateMessage(0);
constexpr TemplateMessage TMPlayerEnter = TemplateMessage(2);
constexpr TemplateMessage TMPlayerExit = TemplateMessage(3);
constexpr TemplateMessage TMPartDestroyed = TemplateMessage(24);
constexpr TemplateMessage TMComponentMessage1 = TemplateMessage(39);
constexpr TemplateMessage TMComponentMessage2 = TemplateMessage(40);

// Script class names, as the class registry knows them.
inline constexpr const char* SimpleObjectTemplateClassName = "kelo.ruv.world.ObjectTemplate.SimpleObject";
inline constexpr const char* BundleTemplateClassName = "kelo.ruv.world.ObjectTemplate.Bundle";
inline constexpr const char* DynamicBundleTemplateClassName = "kelo.ruv.world.ObjectTemplate.DynamicBundle";
inline constexpr const char* RotationalBundleTemplateClassName = "kelo.ruv.world.ObjectTemplate.RotationalBundle";
inline constexpr const char* EntryPointTemplateClassName = "kelo.ruv.world.ObjectTemplate.EntryPoint";
inline constexpr const char* IkTemplateComponentClassName = "kelo.ruv.world.TemplateComponent.Ik";

} // namespace kelo::ruv::world
