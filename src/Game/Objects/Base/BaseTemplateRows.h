#pragma once
// The rows of the base template module that act on simple-object, bundle and dynamic-bundle
// templates: geometry, collision mesh, materials and components (category Default), the
// physics values (Physics), portal passing, bundle members and the respawn delay (AI).
// The rows are written once over the template classes, so that the module registers them
// for the engine's classes and tests for their own.
//
// SO is the simple-object template class (38014), B the bundle template class (38001), DB
// the dynamic bundle template class (40001); B and DB are built on SO.
#include <string>

#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/TemplateCommandSupport.h"
#include "Game/Objects/Base/TemplateValueTypes.h"
#include "Math/Vector.h"
#include "Scene/Object/ObjectPredicators.h"

namespace kelo::ruv::world {

namespace baserows {

template <class SO>
void setCollisionMesh(ConsoleCall& c, SO& t) {
    const std::string& name = c.arg<std::string>(0);
    if (acceptContentPath("setCollisionMesh", name)) t.setCollisionMesh(name);
}

template <class SO>
void mapMaterial(ConsoleCall& c, SO& t) {
    const unsigned int index = c.arg<unsigned int>(0);
    if (index > maxMaterialIndex) {
        KZR_INFO << "ObjectTemplate.mapMaterial: refused the material index " << index << " (at most "
                 << maxMaterialIndex << ")";
        return;
    }
    t.mapMaterial(index, c.arg<std::string>(1), c.arg<unsigned int>(2));
}

// The three physics-kind flags: the flag, then the physics type derived from all three.
template <class SO, void (SO::*Set)(bool)>
void physicsKind(ConsoleCall& c, SO& t) {
    (t.*Set)(c.arg<bool>(0));
    t.checkPhysicsTypes();
}

// The member commands: an index left out is the active member (shared by all bundles).
template <class B>
int memberIndex(const ConsoleCall& c, int position) {
    return c.count() > position ? c.arg<int>(position) : B::mActiveMemberId;
}
template <class B>
void getTemplate(ConsoleCall& c, B& b) {
    c.ret(std::string(b.getTemplate(memberIndex<B>(c, 0))));
}
// Whatever the template's addTemplate answers, the command gives no result.
template <class B>
void addTemplate(ConsoleCall& c, B& b) {
    b.addTemplate(c.arg<std::string>(0));
}
template <class B>
void setPosition(ConsoleCall& c, B& b) {
    b.setPosition(c.arg<Vec3>(0), memberIndex<B>(c, 1));
}
template <class B>
void setRotation(ConsoleCall& c, B& b) {
    b.setRotation(c.arg<Vec3>(0), memberIndex<B>(c, 1));
}
template <class B>
void getPosition(ConsoleCall& c, B& b) {
    c.ret(Vec3(b.getPosition(memberIndex<B>(c, 0))));
}
template <class B>
void getRotation(ConsoleCall& c, B& b) {
    c.ret(Vec3(b.getRotation(memberIndex<B>(c, 0))));
}
template <class B>
void setExplodePartAtDestroy(ConsoleCall& c, B& b) {
    b.setExplodePartAtDestroy(c.arg<bool>(0));
}

} // namespace baserows

template <class SO, class B, class DB>
struct BaseTemplateRows {
    using Simple = cmd::Target<&activeTemplateAs<SO, CID_SimpleObjectTemplate>>;
    using Bundle = cmd::Target<&activeTemplateAs<B, CID_BundleTemplate>>;
    using Dynamic = cmd::Target<&activeTemplateAs<DB, CID_DynamicBundleTemplate>>;

    static constexpr ConsoleDecl rows[] = {
        cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames().fillVectors(),
        Simple::template prop<&SO::getNetworkableInfo, &SO::setNetworkableInfo>("networkableInfo"),
        Simple::template method<&SO::createComponent>("createComponent"),
        Simple::template method<&SO::deleteComponent>("deleteComponent"),
        Simple::template prop<&SO::getGeometry, &SO::setGeometry>("geometry"),
        Simple::template prop<&SO::getGeometryPart, &SO::setGeometryPart>("geometryPart"),
        Simple::template prop<&SO::getCollisionPart, &SO::setCollisionPart>("collisionPart"),
        Simple::template prop<&SO::getAiTemplate, &SO::setAiTemplate>("aiTemplate"),
        Simple::template prop<&SO::getDestroyableWindowsTemplate, &SO::setDestroyableWindowsTemplate>(
            "destroyableWindowsTemplate"),
        Simple::template custom<&baserows::setCollisionMesh<SO>, void, std::string>("setCollisionMesh"),
        Simple::template custom<&baserows::setCollisionMesh<SO>, void, std::string>("collisionMesh"),
        Simple::template custom<&baserows::mapMaterial<SO>, void, unsigned int, std::string, unsigned int>(
            "mapMaterial"),
        Simple::template prop<&SO::getHandleCollisionSpeed, &SO::setHandleCollisionSpeed>("handleCollisionSpeed"),
        Simple::template prop<&SO::getAnchor, &SO::setAnchor>("anchor"),
        Simple::template prop<&SO::getAnchorOffset, &SO::setAnchorOffset>("anchorOffset"),
        Simple::template prop<&SO::getIsOvergrowth, &SO::setIsOvergrowth>("isOvergrowth"),
        Simple::template prop<&SO::getRelativePositionOffset, &SO::setRelativePositionOffset>(
            "relativePositionOffset"),

        cmd::group("ObjectTemplate", fullAccess, COCPhysics).dynamicNames().fillVectors(),
        Simple::template prop<&SO::getHasMobilePhysics, &SO::setHasMobilePhysics>("hasMobilePhysics"),
        Simple::template prop<&SO::getHasCollisionPhysics, &SO::setHasCollisionPhysics>("hasCollisionPhysics"),
        Simple::template custom<&baserows::physicsKind<SO, &SO::setHasPointPhysics>, void, bool>("hasPointPhysics"),
        Simple::template custom<&baserows::physicsKind<SO, &SO::setHasRotationalPointPhysics>, void, bool>(
            "hasRotationalPointPhysics"),
        Simple::template prop<&SO::getCollisionGroups, &SO::setCollisionGroups>("collisionGroups"),
        Simple::template custom<&baserows::physicsKind<SO, &SO::setHasResponsePhysics>, void, bool>(
            "hasResponsePhysics"),
        Simple::template prop<&SO::getTreeCollisionDiameter, &SO::setTreeCollisionDiameter>("treeCollisionDiameter"),
        Simple::template prop<&SO::getPhysicsType, &SO::setPhysicsType>("physicsType").range(0, 3),
        Simple::template prop<&SO::getPhysicsFrequency, &SO::setPhysicsFrequency>("physicsFrequency"),
        Simple::template prop<&SO::getDrag, &SO::setDrag>("drag"),
        Simple::template prop<&SO::getDragOffset, &SO::setDragOffset>("dragOffset"),
        Simple::template prop<&SO::getDragModifier, &SO::setDragModifier>("dragModifier"),
        Simple::template prop<&SO::getMass, &SO::setMass>("mass"),
        Simple::template prop<&SO::getCenterOfMassOffset, &SO::setCenterOfMassOffset>("centerOfMassOffset"),
        Simple::template prop<&SO::getCenterOfCollisionOffset, &SO::setCenterOfCollisionOffset>(
            "centerOfCollisionOffset"),
        Simple::template prop<&SO::getInertiaModifier, &SO::setInertiaModifier>("inertiaModifier"),
        Simple::template prop<&SO::getGravityModifier, &SO::setGravityModifier>("gravityModifier"),
        Simple::template prop<&SO::getIsSleeping, &SO::setIsSleeping>("isSleeping"),
        Simple::template prop<&SO::getFloaterMod, &SO::setFloaterMod>("floaterMod"),
        Simple::template prop<&SO::getOtherCollisionLod, &SO::setOtherCollisionLod>("otherCollisionLod"),
        Simple::template prop<&SO::getGrip, &SO::setGrip>("grip").reportedRange(0, 7).delta("PGFNoGrip"),

        cmd::group("ObjectTemplate", fullAccess, COCAI).dynamicNames().fillVectors(),
        Simple::template prop<&SO::getIsPortalPassing, &SO::setIsPortalPassing>("isPortalPassing"),
        Simple::template prop<&SO::getPortalPassingPosition, &SO::setPortalPassingPosition>("portalPassingPosition"),
        Bundle::template method<&B::listTemplates>("listTemplates"),
        Bundle::template method<&B::clearTemplateList>("clearTemplateList"),
        Bundle::template custom<&baserows::getTemplate<B>, std::string, int>("getTemplate", 0),
        Bundle::template custom<&baserows::addTemplate<B>, void, std::string>("addTemplate"),
        Bundle::template method<&B::removeTemplate>("removeTemplate"),
        Bundle::template method<&B::setActiveTemplate>("setActiveTemplate"),
        Bundle::template custom<&baserows::setPosition<B>, void, Vec3, int>("setPosition", 1),
        Bundle::template custom<&baserows::setRotation<B>, void, Vec3, int>("setRotation", 1),
        Bundle::template custom<&baserows::getPosition<B>, Vec3, int>("getPosition", 0),
        Bundle::template custom<&baserows::getRotation<B>, Vec3, int>("getRotation", 0),
        Bundle::template custom<&baserows::setExplodePartAtDestroy<B>, void, bool>("setExplodePartAtDestroy"),
        Dynamic::template prop<&DB::getRespawnDelay, &DB::setRespawnDelay>("respawnDelay"),
    };
};

} // namespace kelo::ruv::world
