#pragma once
// Class and interface ids of the controllable objects (seats, soldiers), items, kits and kit
// parts, their templates, and the template messages they send and handle.
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectPredicators.h" // CID_SoldierTemplate

namespace kelo::ruv {

// The soldier classes of kits, written by name in templates ("KTSpecops" ... "KTAT");
// 13 is no kit type.
enum KitType : int {
    KTSpecops = 0,
    KTSniper = 1,
    KTAssault = 2,
    KTSupport = 3,
    KTEngineer = 4,
    KTMedic = 5,
    KTAT = 6,
    KTNone = 13,
};

} // namespace kelo::ruv

namespace kelo::ruv::world {

constexpr unsigned int CID_PlayerControlObjectTemplate = 50370;
constexpr unsigned int CID_ItemTemplate = 38034;
constexpr unsigned int CID_KitTemplate = 38038;
constexpr unsigned int CID_ItemContainerTemplate = 38041;
constexpr unsigned int CID_KitPartTemplate = 38051;

constexpr unsigned int IID_IItemTemplate = 50330;
constexpr unsigned int IID_IItemContainerObject = 50333;
constexpr unsigned int IID_IAnimatedBundle = 50334;
constexpr unsigned int IID_IKitPart = 50355;
constexpr unsigned int IID_ISoldierTemplate = 50392;

// Soldier poses.
enum SoldierPose : int { SPStand = 0, SPCrouch = 1, SPLie = 2, SPSwim = 3 };

// The template messages of controllable objects, soldiers and kits.
constexpr TemplateMessage TMRawFire = TemplateMessage(6);
constexpr TemplateMessage TMReload = TemplateMessage(10);
constexpr TemplateMessage TMSwitchFireRate = TemplateMessage(11);
constexpr TemplateMessage TMWreck = TemplateMessage(24);
constexpr TemplateMessage TMRepaired = TemplateMessage(25);
constexpr TemplateMessage TMTimeToLive = TemplateMessage(29);
constexpr TemplateMessage TMSprintContinue = TemplateMessage(41);
constexpr TemplateMessage TMSprint = TemplateMessage(42);
constexpr TemplateMessage TMSprintStopped = TemplateMessage(43);
constexpr TemplateMessage TMLanding = TemplateMessage(54);
constexpr TemplateMessage TMPoseChangeBegin = TemplateMessage(66);
constexpr TemplateMessage TMPoseChangeDone = TemplateMessage(67);
constexpr TemplateMessage TMSnapWheels = TemplateMessage(70);
constexpr TemplateMessage TMNone = TemplateMessage(71);

} // namespace kelo::ruv::world
