#include "Game/Objects/Base/EntryPoint.h"

#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/ScriptText.h"
#include "Scene/Object/IPlayerControlObject.h"

namespace kelo::ruv::world {

unsigned int EntryPointTemplate::getClassID() { return CID_EntryPointTemplate; }

void* EntryPointTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_EntryPointTemplate) return this;
    return SimpleObjectTemplate::queryImplementation(cid);
}

IObject* EntryPointTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new EntryPoint(this);
}

bool EntryPointTemplate::makeScript(io::IStream* stream) {
    if (!SimpleObjectTemplate::makeScript(stream)) return false;
    return script::writeAll(stream, "ObjectTemplate.setEntryRadius " + script::num(m_entryRadius) + "\n");
}

EntryPoint::~EntryPoint() = default;

IBase* EntryPoint::queryInterface(unsigned int iid) {
    if (iid == IID_IEntryPointObject) return static_cast<IObject*>(this);
    return SimpleObject::queryInterface(iid);
}

void EntryPoint::init() {
    SimpleObject::init();
    m_linkedObject = WeakPtr<IObject>();
    for (IObject* p = getParent(); p; p = p->getParent()) {
        if (p->queryInterface(IID_IPlayerControlObject)) {
            m_linkedObject = p->getWeakPtr();
            break;
        }
    }
}

IPlayerControlObject* EntryPoint::getLinkedPlayerControlObject() {
    IObject* linked = m_linkedObject.get();
    return linked ? static_cast<IPlayerControlObject*>(linked->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

bool EntryPoint::enter(IPlayer*, int&) {
    IPlayerControlObject* pco = getLinkedPlayerControlObject();
    return !pco || !pco->isOccupied();
}

} // namespace kelo::ruv::world
