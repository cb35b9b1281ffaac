#include "Game/Objects/Controllable/KitTemplate.h"

#include <cmath>

#include "Animation/BoneAnimation/BoneManager.h"
#include "Core/Debug.h"
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "Game/Objects/Controllable/Kit.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

void* KitTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_KitTemplate) return static_cast<KitTemplate*>(this);
    if (cid == CID_ItemTemplate) return static_cast<ItemTemplate*>(this);
    return ItemTemplate::queryImplementation(cid);
}

IObject* KitTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    if (ObjectTemplate::getIsPreCaching() && !dropHeadwear.empty() && objectTemplateManager) {
        if (IObjectTemplate* headwear = objectTemplateManager->getTemplate(dropHeadwear)) {
            if (IObject* o = headwear->createObject()) {
                o->init();
                o->forceDestroy();
            }
        }
    }
    return new Kit(this);
}

void KitTemplate::addBundleChilds(IObject* parent) {
    if (!parent || !objectTemplateManager) return;
    for (int i = 0; i < getNoTemplates(); ++i) {
        const BundleTemplate::TemplateInfo* entry = getEntry(i);
        IObjectTemplate* child = objectTemplateManager->getTemplate(entry->name);
        if (!child || child == this) {
            KZR_LOG << getName() << " addBundleChilds() template not found:" << entry->name;
            continue;
        }
        if (auto* sound = static_cast<ISoundObjectTemplate*>(child->queryInterface(IID_ISoundObjectTemplate)))
            sound->setRelativeTransformation(entry->transformation);
        IObject* made = child->createObject();
        if (!made) continue;
        made->setChildId(static_cast<signed char>(i));
        parent->addChild(made);
        if (made->getParent() != parent) {
            made->forceDestroy();
            continue;
        }
        made->setRelativeTransformation(entry->transformation);
        made->init();
    }
}

bool KitTemplate::makeScript(io::IStream*) {
    KZR_LOG << "KitTemplate " << getName() << " is not written back as script lines. Save failed...";
    return false;
}

void KitTemplate::setAbilityRestoreRate(float rate) {
    if (!std::isfinite(rate)) {
        KZR_INFO << "Kit " << getName() << ": abilityRestoreRate " << rate << " refused; " << abilityRestoreRate
                 << " is kept";
        return;
    }
    if (rate >= MaxAbilityRestoreRate) {
        const float held = std::nextafter(MaxAbilityRestoreRate, 0.0f);
        KZR_INFO << "Kit " << getName() << ": abilityRestoreRate " << rate << " must stay below "
                 << MaxAbilityRestoreRate << "; " << held << " is kept";
        rate = held;
    }
    abilityRestoreRate = rate;
    m_abilityRestorePerTick = rate / 30.0f;
}

std::vector<IObjectTemplate*> KitTemplate::getChildTemplates(unsigned int iid, unsigned int cid) {
    std::vector<IObjectTemplate*> out;
    if (!objectTemplateManager) return out;
    for (int i = 0; i < getNoTemplates(); ++i) {
        IObjectTemplate* t = objectTemplateManager->getTemplate(getTemplate(i));
        if (!t) continue;
        if ((iid == 0 && cid == 0) || (iid && t->queryInterface(iid)) || (cid && t->getClassID() == cid))
            out.push_back(t);
    }
    return out;
}

int KitTemplate::getHighestUnlockLevel() {
    int highest = 0;
    for (IObjectTemplate* t : getChildTemplates(0, CID_ItemContainerTemplate)) {
        auto* slot = static_cast<ItemContainerTemplate*>(t->queryImplementation(CID_ItemContainerTemplate));
        if (slot && slot->unlockLevel > highest) highest = slot->unlockLevel;
    }
    return highest;
}

IItemTemplate* KitTemplate::getFirstUnlockItem(int level) {
    if (level == 0) {
        for (IObjectTemplate* t : getChildTemplates(IID_IItemTemplate, 0)) {
            auto* item = static_cast<IItemTemplate*>(t->queryInterface(IID_IItemTemplate));
            if (item->getItemIndex() == defaultWeaponIndex) return item;
        }
        return nullptr;
    }
    for (IObjectTemplate* t : getChildTemplates(0, CID_ItemContainerTemplate)) {
        auto* slot = static_cast<ItemContainerTemplate*>(t->queryImplementation(CID_ItemContainerTemplate));
        if (!slot || slot->unlockLevel != level || !objectTemplateManager) continue;
        for (int i = 0; i < slot->getNoTemplates(); ++i) {
            IObjectTemplate* child = objectTemplateManager->getTemplate(slot->getTemplate(i));
            if (auto* item = child ? static_cast<IItemTemplate*>(child->queryInterface(IID_IItemTemplate)) : nullptr)
                return item;
        }
        return nullptr;
    }
    return nullptr;
}

void* KitPartTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_KitPartTemplate) return static_cast<KitPartTemplate*>(this);
    return BundleTemplate::queryImplementation(cid);
}

IObject* KitPartTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new KitPart(this);
}

void KitPartTemplate::setBoneName(const std::string& name) {
    m_boneNameIndex = anim::BoneManager::getInstance().addBoneName(name);
}

std::string KitPartTemplate::getBoneName() const {
    return m_boneNameIndex > 0xffff ? std::string()
                                    : anim::BoneManager::getInstance().getBoneName(static_cast<std::uint16_t>(m_boneNameIndex));
}

const std::string* KitPartTemplate::getTeamGeometry(int team) const {
    auto it = teamGeometries.find(team);
    if (it == teamGeometries.end()) it = teamGeometries.find(0);
    return it == teamGeometries.end() ? nullptr : &it->second;
}

} // namespace kelo::ruv::world
