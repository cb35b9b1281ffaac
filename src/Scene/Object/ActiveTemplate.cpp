#include "Scene/Object/ActiveTemplate.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <vector>

#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "IO/IConsoleSaveable.h"
#include "IO/Network/NetworkableInfo.h"
#include "IO/Stream.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

void IProjectileObject::setLauncherWeapon(IObject*) { KZR_ERROR << "Virtual impl"; }
IObject* IProjectileObject::getLauncherWeapon() {
    KZR_ERROR << "Virtual impl";
    return nullptr;
}
void IProjectileObject::setAssociatedTracer(IProjectileObject*) { KZR_ERROR << "Virtual impl"; }
float IProjectileObject::getMaxTargetDistance() {
    KZR_ERROR << "Virtual impl";
    return 0.0f;
}
float IProjectileObject::getMaxTargetAngle() {
    KZR_ERROR << "Virtual impl";
    return 0.0f;
}

void* getActiveTemplate(unsigned int cid) {
    IObjectTemplate* active = objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
    return active ? active->queryImplementation(cid) : nullptr;
}

std::ostream& operator<<(std::ostream& os, const IObjectTemplate_ptrproxy& t) {
    return os << (t.p ? t.p->getName() : std::string("NoObjectTemplate"));
}

std::istream& operator>>(std::istream& is, IObjectTemplate_ptrproxy& t) {
    std::string word;
    is >> word;
    t.p = objectTemplateManager ? objectTemplateManager->getTemplate(word) : nullptr;
    return is;
}

std::ostream& operator<<(std::ostream& os, const IObject_ptrproxy& o) {
    if (!o.p) return os << "NoObject";
    if (!o.p->getName().empty()) return os << o.p->getName();
    return os << "id" << o.p->getId();
}

std::istream& operator>>(std::istream& is, IObject_ptrproxy& o) {
    std::string word;
    is >> word;
    o.p = nullptr;
    if (!objectManager) return is;
    if (word.size() >= 2 && std::tolower(static_cast<unsigned char>(word[0])) == 'i' &&
        std::tolower(static_cast<unsigned char>(word[1])) == 'd') {
        // The decimal digits after "id"; a number past 32 bits finds nothing.
        unsigned long long id = 0;
        for (std::size_t i = 2; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i) {
            id = id * 10 + unsigned(word[i] - '0');
            if (id > 0xFFFFFFFFull) return is;
        }
        o.p = objectManager->getObjectFromGrid(static_cast<unsigned int>(id));
    } else {
        o.p = objectManager->getObjectFromNameHash(word);
    }
    return is;
}

std::ostream& operator<<(std::ostream& os, const IPlayer* player) {
    return os << (player ? player->getName() : std::string("NoPlayer"));
}

std::istream& operator>>(std::istream& is, IPlayer*& player) {
    std::string word;
    is >> word;
    player = findPlayerByName ? findPlayerByName(word) : nullptr;
    return is;
}

namespace {
IEntryPointObject* currentEntryPoint(IPlayer* player) {
    if (!player || !objectTemplateManager) return nullptr;
    return objectTemplateManager->getObjectOfIIDAndInputId(player->getVehicle(), IID_IEntryPointObject,
                                                          player->getInputId());
}
} // namespace

IEntryPoint* entryPointOf(IObject* object) {
    return object && object->queryInterface(IID_IEntryPointObject) ? dynamic_cast<IEntryPoint*>(object) : nullptr;
}

IEntryPointObject* findEntryPoint(IPlayer* player, const Vec3& position, float radius) {
    if (!objectManager) return nullptr;
    IEntryPointObject* current = currentEntryPoint(player);
    std::vector<IObject*>& found = objectManager->getObjectTempVector();
    std::vector<IObject*> around;
    objectManager->getObjectsFromGrid(position, radius, around, nullptr);
    found.clear();
    IEntryPointObject* best = nullptr;
    float bestDistance = 100000.0f;
    for (IObject* o : around) {
        if (o == current || !o->queryInterface(IID_IEntryPointObject)) continue;
        const float d = (o->getAbsolutePosition() - position).lengthSq();
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}

void togglePlayerEntryPoint(IPlayer* player, IEntryPointObject* target, float radius) {
    if (!player) return;
    IEntryPointObject* current = currentEntryPoint(player);
    if (target != current) {
        player->setVehicle(target ? getRootParent(target) : nullptr, target ? target->getInputId() : -1);
        if (current && player->getVehicle()) player->getVehicle()->setAbsoluteTransformation(current->getAbsoluteTransformation());
        return;
    }
    if (!target) return;
    IEntryPointObject* other = findEntryPoint(player, getRootParent(target)->getAbsolutePosition(), radius);
    if (other && other != target) player->setVehicle(getRootParent(other), other->getInputId());
}

IObject* findEngine(IObject* start, const std::string& templateName) {
    if (!start) return nullptr;
    std::vector<IObject*> stack{start};
    while (!stack.empty()) {
        IObject* o = stack.back();
        stack.pop_back();
        IObjectTemplate* t = o->getTemplate();
        if (t && t->getClassID() == CID_EngineTemplate && t->getName() == templateName) return o;
        // The next sibling (and all it reaches) before the first child.
        if (IObject* c = o->getChild()) stack.push_back(c);
        if (IObject* s = o->getNextSibling()) stack.push_back(s);
    }
    return nullptr;
}

void turnOffPreCacheOnTemplateAndAllChildren(IObjectTemplate* t) {
    if (!t) return;
    t->updateFlags(0, TFPreCache);
    auto* bundle = static_cast<IBundleTemplate*>(t->queryImplementation(IID_IBundleTemplate));
    if (!bundle || !objectTemplateManager) return;
    for (int i = 0; i < bundle->getChildCount(); ++i) {
        IObjectTemplate* child = objectTemplateManager->getTemplate(bundle->getChildName(i));
        if (child && child != t) child->updateFlags(0, TFPreCache);
    }
}

bool setNetworkableComp(IObject* object, unsigned int cid) {
    if (ObjectTemplate::getIsPreCaching() || !object || !object->getTemplate() ||
        object->getTemplate()->getNetworkableInfo().empty())
        return true;
    if (!io::networkableInfoManager || !classManager) return false;
    auto* networkable =
        static_cast<io::INetworkable*>(classManager->createInstance(cid, io::IID_INetworkable, nullptr));
    if (!networkable) return false;
    networkable->init(object);
    const io::INetworkableInfo* info =
        io::networkableInfoManager->getInfo(object->getTemplate()->getNetworkableInfo());
    if (!info) {
        networkable->release();
        return false;
    }
    networkable->setNetworkableInfo(info);
    networkable->basePriority = info->getBasePriority();
    object->setComponent(io::IID_INetworkable, networkable);
    networkable->release();
    return true;
}

} // namespace kelo::ruv::world

namespace kelo::ruv::tool {

namespace {
bool templateIs(const world::IObjectTemplate* t, unsigned int cid) {
    return t && const_cast<world::IObjectTemplate*>(t)->getClassID() == cid;
}
} // namespace

bool isSpawnPoint(world::IObject* o) { return o && o->queryInterface(world::IID_ISpawnPoint); }
bool isControlPoint(world::IObject* o) { return o && templateIs(o->getTemplate(), world::CID_ControlPointTemplate); }
bool isObjectSpawner(world::IObject* o) { return o && templateIs(o->getTemplate(), world::CID_ObjectSpawnerTemplate); }
bool isSpawnPointTemplate(const world::IObjectTemplate* t) { return templateIs(t, world::CID_SpawnPointTemplate); }
bool isControlPointTemplate(const world::IObjectTemplate* t) { return templateIs(t, world::CID_ControlPointTemplate); }
bool isObjectSpawnerTemplate(const world::IObjectTemplate* t) { return templateIs(t, world::CID_ObjectSpawnerTemplate); }

bool makeConsoleScript(const IBase* thing, io::IStream* stream) {
    if (!thing || !stream) return false;
    auto* saveable = static_cast<io::IConsoleSaveable*>(const_cast<IBase*>(thing)->queryInterface(io::IID_IConsoleSaveable));
    return saveable && saveable->makeScript(stream);
}

std::string getAsString(io::IMemStream* stream) {
    if (!stream || stream->getSize() == 0) return {};
    return std::string(reinterpret_cast<const char*>(stream->getPtr()), stream->getSize());
}

} // namespace kelo::ruv::tool
