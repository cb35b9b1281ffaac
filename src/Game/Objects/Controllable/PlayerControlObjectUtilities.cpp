#include "Game/Objects/Controllable/PlayerControlObjectUtilities.h"

#include <deque>

#include "Game/Objects/Base/EntryPoint.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IResponsePhysics.h"
#include "Physics/IWheelDrive.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

// Template classes of the parts that take the driver's input.
constexpr unsigned int CID_WingTemplate = 38019;
constexpr unsigned int CID_ForceObjectTemplate = 38025;
constexpr unsigned int CID_FloatingBundleTemplate = 38008;
// The collision groups a seated soldier joins (no terrain and no vehicle contact).
constexpr unsigned int SeatedSoldierGroups = 3;
// How far a bot looks for a seat.
constexpr float BotEntryRadius = 15.0f;

IPlayerControlObject* utilPcoOf(IObject* o) {
    return o ? static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

unsigned int utilClassOf(IObject* o) { return o && o->getTemplate() ? o->getTemplate()->getClassID() : 0; }

// The object itself when it is one.
IObject* utilObjectOf(IPlayerControlObject* p) {
    return p ? static_cast<IObject*>(p->queryInterface(IID_IObject)) : nullptr;
}

// root, then its children level by level; visit answers whether o's children are queued.
template <class Visit> void breadthFirst(IObject* root, Visit visit) {
    if (!root) return;
    std::deque<IObject*> queue{root};
    while (!queue.empty()) {
        IObject* o = queue.front();
        queue.pop_front();
        if (!visit(o)) continue;
        for (IObject* c = o->getChild(); c; c = c->getNextSibling()) queue.push_back(c);
    }
}

// The first object from o upward with an armour component reports destroyed.
bool utilWrecked(IObject* o) {
    for (; o; o = o->getParent())
        if (o->armorComp) return static_cast<IArmorGLComp*>(o->armorComp)->isDestroyed();
    return false;
}

IObject* utilRootOf(IObject* o) {
    while (o && o->getParent()) o = o->getParent();
    return o;
}

float utilEntryRadiusOf(IObject* entry) {
    auto* t = entry && entry->getTemplate()
                  ? static_cast<EntryPointTemplate*>(entry->getTemplate()->queryImplementation(CID_EntryPointTemplate))
                  : nullptr;
    return t ? t->getEntryRadius() : 3.0f;
}

// The seat candidates around pos: objects alive within radius, with collision first.
void utilCandidates(const Vec3& pos, float radius, std::vector<IObject*>& out) {
    out.clear();
    if (!objectManager) return;
    ObjectFlagPredicator alive(OFAlive);
    objectManager->getObjectsFromGrid(pos, radius, out, &alive);
    std::vector<IObject*> more;
    objectManager->getNoCollisionObjectsFromGrid(pos, radius, more, &alive);
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace

void findSpawnPoints(IObject* root, std::vector<IObject*>& out) {
    if (!root) return;
    if (root->queryInterface(IID_ISpawnPoint)) out.push_back(root);
    for (IObject* c = root->getChild(); c; c = c->getNextSibling()) findSpawnPoints(c, out);
}

void findPlayerControlObjects(IObject* root, std::map<int, IPlayerControlObject*>& map) {
    breadthFirst(root, [&](IObject* o) {
        if (IPlayerControlObject* p = utilPcoOf(o)) map.emplace(p->getPcoId(), p);
        return true;
    });
}

void postInitPcoId(IObject* root) {
    std::vector<IPlayerControlObject*> unnumbered;
    std::map<int, IPlayerControlObject*> numbered;
    breadthFirst(root, [&](IObject* o) {
        if (IPlayerControlObject* p = utilPcoOf(o)) {
            if (p->getPcoId() == -1) unnumbered.push_back(p);
            else numbered.emplace(p->getPcoId(), p);
        }
        return true;
    });
    std::size_t next = 0;
    for (int id = 0; next < unnumbered.size(); ++id) {
        if (numbered.count(id)) continue;
        unnumbered[next]->setPcoId(id);
        numbered.emplace(id, unnumbered[next]);
        ++next;
    }
}

void findPlayerInputObjects(IObject* obj, std::vector<IObject*>& list, bool stopAtFirst) {
    if (!obj) return;
    auto isInputPart = [](IObject* o) {
        switch (utilClassOf(o)) {
        case CID_CameraTemplate:
        case CID_WingTemplate:
        case CID_EngineTemplate:
        case CID_ForceObjectTemplate:
        case CID_FloatingBundleTemplate:
        case CID_RotationalBundleTemplate: return true;
        default: return false;
        }
    };
    if (isInputPart(obj)) {
        list.push_back(obj);
        if (stopAtFirst) return;
    }
    breadthFirst(obj, [&](IObject* o) {
        if (o == obj) return true;
        if (isInputPart(o)) {
            list.push_back(o);
            return true;
        }
        // Another seat's parts follow its own driver.
        return utilPcoOf(o) == nullptr;
    });
}

namespace {
void internalCollect(IPlayerControlObject* control, IObject* obj) {
    for (IObject* c = obj ? obj->getChild() : nullptr; c; c = c->getNextSibling()) {
        if (c->queryInterface(IID_IWeaponObject)) {
            control->addWeapon(c);
            continue;
        }
        if (utilPcoOf(c)) continue;
        internalCollect(control, c);
    }
}
} // namespace

void collectWeapons(IPlayerControlObject* control) {
    if (control) internalCollect(control, utilObjectOf(control));
}

int getWeaponIndex(IPlayerControlObject* control, IObject* obj) {
    if (!control) return -1;
    const std::vector<IObject*>& weapons = control->getWeapons();
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] == obj) return static_cast<int>(i);
    return -1;
}

IObject* getEntryPoint(IPlayerControlObject* control) {
    IObject* start = utilObjectOf(control);
    IObject* found = nullptr;
    breadthFirst(start, [&](IObject* o) {
        if (found) return false;
        if (o == start) return true;
        if (o->queryInterface(IID_IEntryPointObject)) {
            found = o;
            return false;
        }
        return utilPcoOf(o) == nullptr;
    });
    return found;
}

IPlayerControlObject* validateZQEntryPoint(IObject* obj, const Vec3& pos, float radius, bool useEntryRadius) {
    IPlayerControlObject* control = nullptr;
    for (IObject* o = obj; o && !control; o = o->getParent()) control = utilPcoOf(o);
    if (!control || control->isOccupied()) return nullptr;
    IObject* armoured = obj;
    while (armoured && !armoured->armorComp) armoured = armoured->getParent();
    if (!armoured || static_cast<IArmorGLComp*>(armoured->armorComp)->isDestroyed()) return nullptr;
    IObject* entry = getEntryPoint(control);
    if (!entry || utilClassOf(entry) != CID_EntryPointTemplate) return nullptr;
    const float reach = useEntryRadius ? utilEntryRadiusOf(entry) : radius;
    if ((obj->getAbsolutePosition() - pos).length() > reach) return nullptr;
    return control;
}

IPlayerControlObject* ZQfindEntryPoint(const Vec3& pos, float radius, int team, IPlayer* player,
                                       bool useEntryRadius, bool allowTakeFromBot, bool rayTest) {
    const bool isBot = player && player->getIsAIPlayer();
    if (isBot) {
        // The AI's choice of vehicle would narrow the seats; without an AI any seat will do.
        useEntryRadius = false;
        radius = BotEntryRadius;
    }
    std::vector<IObject*> candidates;
    utilCandidates(pos, radius, candidates);
    IPlayerControlObject* bestFree = nullptr;
    IPlayerControlObject* bestBot = nullptr;
    float freeDistance = 100000.0f, botDistance = 100000.0f;
    for (IObject* candidate : candidates) {
        IEntryPoint* entry = entryPointOf(candidate);
        if (!entry || utilClassOf(candidate) != CID_EntryPointTemplate) continue;
        IPlayerControlObject* linked = entry->getLinkedPlayerControlObject();
        if (!linked) continue;
        const float d = (candidate->getAbsolutePosition() - pos).length();
        if (d > (useEntryRadius ? utilEntryRadiusOf(candidate) : radius) || d > freeDistance) continue;
        if (utilWrecked(candidate)) continue;
        IObject* root = utilRootOf(utilObjectOf(linked));
        IPlayerControlObject* vehicle = utilPcoOf(root);
        if (!vehicle || (vehicle->getTeam() != team && vehicle->getTeam() != 0)) continue;
        if (!isBot && rayTest && checkIfRayHitAnyObject(pos, candidate->getAbsolutePosition(), root, true)) continue;
        for (const auto& [id, seat] : linked->getPcos()) {
            if (!seat->isOccupied()) {
                bestFree = seat;
                freeDistance = d;
                break;
            }
            IPlayer* sitting = seat->getOccupingPlayer();
            if (!isBot && allowTakeFromBot && sitting && sitting->getIsAIPlayer() && d < botDistance) {
                bestBot = seat;
                botDistance = d;
            }
        }
    }
    return bestFree ? bestFree : bestBot;
}

IPlayerControlObject* ZQfindPlayerControlObject(const Vec3& pos, float radius, IPlayer* player) {
    if (player && player->getIsAIPlayer()) radius = BotEntryRadius;
    std::vector<IObject*> candidates;
    utilCandidates(pos, radius, candidates);
    IPlayerControlObject* bestFree = nullptr;
    IPlayerControlObject* bestBot = nullptr;
    float freeDistance = 100000.0f, botDistance = 100000.0f;
    for (IObject* candidate : candidates) {
        const float d = (candidate->getAbsolutePosition() - pos).length();
        if (d > radius || d > freeDistance) continue;
        if (utilWrecked(candidate)) continue;
        IPlayerControlObject* vehicle = utilPcoOf(utilRootOf(candidate));
        if (!vehicle) continue;
        for (const auto& [id, seat] : vehicle->getPcos()) {
            if (!seat->isOccupied()) {
                bestFree = seat;
                freeDistance = d;
                break;
            }
            IPlayer* sitting = seat->getOccupingPlayer();
            if (sitting && sitting->getIsAIPlayer() && d < botDistance) {
                bestBot = seat;
                botDistance = d;
            }
        }
    }
    return bestFree ? bestFree : bestBot;
}

IObject* findHelicopterMainEngineObject(IObject* obj) {
    for (IObject* o = obj; o; o = o->getNextSibling()) {
        IObjectTemplate* t = o->getTemplate();
        if (t && t->getClassID() == CID_EngineTemplate) {
            auto* info = static_cast<IEngineTemplateInfo*>(t->queryInterface(IID_IEngineTemplateInfo));
            if (info && info->getEngineType() == EngineTypeHelicopter) return o;
        }
        if (IObject* found = findHelicopterMainEngineObject(o->getChild())) return found;
    }
    return nullptr;
}

namespace {
void switchSoldierPhysics(IObject* obj, bool seated) {
    if (!obj) return;
    if (seated && utilClassOf(obj) == CID_SoldierTemplate)
        if (auto* body = static_cast<ISoldierNetState*>(obj->queryInterface(IID_ISoldierNetState))) {
            body->setSpeedA(0.0f);
            body->setSpeedB(0.0f);
        }
    if (obj->physicsNode) obj->physicsNode->setHasSeparatePhysicsUpdate(seated);
    if (IResponsePhysics* r = obj->responsePhysics) {
        if (seated) r->addToCollisionGroup(SeatedSoldierGroups);
        else r->removeFromCollisionGroup(SeatedSoldierGroups);
        r->setSurfacePositionalSpeed(Vec3());
    }
    for (IObject* c = obj->getChild(); c; c = c->getNextSibling()) switchSoldierPhysics(c, seated);
}
} // namespace

void disablePhysicsOnSoldier(IObject* obj) { switchSoldierPhysics(obj, true); }
void reenablePhysicsOnSoldier(IObject* obj) { switchSoldierPhysics(obj, false); }

} // namespace kelo::ruv::world
