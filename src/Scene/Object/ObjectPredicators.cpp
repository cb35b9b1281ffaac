#include "Scene/Object/ObjectPredicators.h"

#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IArmorGLCompTemplate.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {
bool templateClassIs(IObject* o, unsigned int cid) {
    IObjectTemplate* t = o ? o->getTemplate() : nullptr;
    return t && t->getClassID() == cid;
}
} // namespace

bool ObjectFlagPredicator::flagTest(IObject* o) const { return o && (o->flags & m_flags) == m_flags; }
bool ObjectFlagPredicator::predicate(IObject* o) { return flagTest(o); }

bool ObjectFlagPredicatorEx::predicate(IObject* o) {
    return o && (o->flags & m_flags) == m_flags && (o->flags & m_excluded) == 0;
}

RootObjectIgnorePredicator::RootObjectIgnorePredicator(unsigned int flags, IObject* object)
    : ObjectFlagPredicator(flags), m_root(getRootParent(object)) {}

bool RootObjectIgnorePredicator::predicate(IObject* o) { return o && getRootParent(o) != m_root && flagTest(o); }

bool ObjectIgnorePredicator::predicate(IObject* o) { return o != m_ignored && flagTest(o); }

bool ObjectInterfacePredicator::predicate(IObject* o) { return o && o->queryInterface(m_iid) && flagTest(o); }

bool ObjectIgnoreInterfacePredicator::predicate(IObject* o) { return o && !o->queryInterface(m_iid) && flagTest(o); }

bool IgnorePredicator::predicate(IObject* o) {
    if (!o || getRootParent(o) == m_ignoredRoot) return false;
    if (m_ignoreSoldiers && templateClassIs(o, CID_SoldierTemplate)) return false;
    return (o->flags & m_flags) == m_flags;
}

bool PCOIgnorePredicator::predicate(IObject* o) {
    return IgnorePredicator::predicate(o) && o->queryInterface(IID_IPlayerControlObject) && getRootParent(o) == o;
}

bool PCOPredicator::predicate(IObject* o) { return o && o->queryInterface(IID_IPlayerControlObject); }

bool AbilityPredicator::predicate(IObject* o) {
    IObject* root = getRootParent(o);
    if (!root) return false;
    auto* armour = static_cast<IArmorGLComp*>(root->queryComponent(IID_IArmorGLComp, IID_IArmorGLComp));
    IObjectTemplate* t = root->getTemplate();
    auto* armourTemplate =
        t ? dynamic_cast<IArmorGLCompTemplate*>(t->getComponentFromClassID(CID_ArmorGLCompTemplate)) : nullptr;
    if (!armour || !armourTemplate) {
        if (!root->queryInterface(IID_IProjectileObject)) return false;
    } else if (!armour->isDestroyed() || armourTemplate->getCanBeRepairedWhenWreck()) {
        // Without a material manager every material hurts as it is.
        if (materialManager && !(materialManager->getDamageMod(m_material, armour->getDefaultMaterial()) > 0.0f))
            return false;
    }
    return ObjectIgnorePredicator::predicate(o);
}

bool LineTestPredicator::predicate(IObject* o) {
    if (!o) return false;
    if (m_ignoreSoldiers && templateClassIs(o, CID_SoldierTemplate)) return false;
    if (m_ignored && (o == m_ignored || getRootParent(o) == m_ignored)) return false;
    if (templateClassIs(o, CID_SimpleObjectTemplate) && (o->getTemplate()->getSpecialMaterials() & 2)) return false;
    return flagTest(o);
}

} // namespace kelo::ruv::world
