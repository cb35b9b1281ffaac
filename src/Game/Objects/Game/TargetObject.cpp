#include "Game/Objects/Game/TargetObject.h"

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/TargetObjectTemplate.h"
#include "IO/Network/INetworkable.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned int TargetStateClassId = 39018;
constexpr TemplateMessage TargetPlayerExit = TemplateMessage(3);

// The player-controlled part with the lowest id in the object's hierarchy, or null.
IPlayerControlObject* firstPart(IObject* object) {
    IPlayerControlObject* best = nullptr;
    auto visit = [&best](auto& self, IObject* o) -> void {
        if (auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)))
            if (!best || pco->getPcoId() < best->getPcoId()) best = pco;
        for (IObject* c = o->getChild(); c; c = c->getNextSibling()) self(self, c);
    };
    if (object) visit(visit, object);
    return best;
}

} // namespace

TargetObject::TargetObject(const TargetObjectTemplate* tmpl) : Bundle(tmpl), m_template(tmpl) {}

TargetObject::~TargetObject() = default;

IBase* TargetObject::queryInterface(unsigned int iid) {
    if (iid == IID_ITargetObjectNetState) return static_cast<ITargetObjectNetState*>(this);
    return Bundle::queryInterface(iid);
}

TargetType TargetObject::getTargetType() const { return m_template->targetType; }

void TargetObject::init() {
    Bundle::init();
    if (objectManager) objectManager->postMessage(this, TMGameRuleUpdate, 0.0f);
}

void TargetObject::destroy(bool removeFromParent) {
    if (m_registered) {
        m_registered = false;
        if (gameRuleLogic) gameRuleLogic->removeTargetObject(m_targetId, this);
    }
    if (objectManager) objectManager->removeAllMessagesTo(this);
    Bundle::destroy(removeFromParent);
}

void TargetObject::initNetworkableComp() {
    if (!objectTemplate || objectTemplate->getNetworkableInfo().empty()) return;
    if (!setNetworkableComp(this, TargetStateClassId)) KZR_LOG << "Failed to create TargetObjectNetworkable";
}

bool TargetObject::initTargetId() {
    if (m_targetId != -1) return true;
    io::INetworkable* n = getNetworkable();
    if (!n) {
        IObject* root = getRootParent(this);
        n = root ? root->getNetworkable() : nullptr;
    }
    if (n && n->netId != 0) {
        m_targetId = n->netId;
    } else if (gameRuleLogic) {
        m_targetId = gameRuleLogic->takeLocalTargetCounter() + FirstLocalTargetId;
    }
    return m_targetId != -1;
}

void TargetObject::setTargetActive(bool active, bool hold) {
    if (m_targetId == -1) initTargetId();
    m_held = hold;
    if (active) {
        if (!m_registered) {
            m_registered = true;
            if (gameRuleLogic) gameRuleLogic->addTargetObject(m_targetId, this);
        }
        if (rules::isServer()) {
            m_activationTick = WorldPref::getTickCount();
            if (m_template->getTimeToLive() != -1.0f) updateFlags(OFHasUpdate, 0);
        }
    } else {
        if (m_registered) {
            m_registered = false;
            if (gameRuleLogic) gameRuleLogic->removeTargetObject(m_targetId, this);
        }
        if (m_template->disableWhenEmptyVehicle || m_template->disableWhenWreck) updateFlags(0, OFHasUpdate);
    }
    m_active = active;
    m_emptySince = 0;
}

bool TargetObject::getTargetActive() {
    IObject* root = getRootParent(this);
    return m_active && !(root && (root->flags & OFDisabled));
}

void TargetObject::handleUpdate(float, unsigned int) {
    const float ttl = m_template->getTimeToLive();
    if (ttl == -1.0f || !m_active || !(ttl > 0.0f)) return;
    const std::uint32_t expiry = static_cast<std::uint32_t>(m_template->getTimeToLiveTicks()) + m_activationTick;
    if (expiry < WorldPref::getTickCount()) setTargetActive(false, true);
}

void TargetObject::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    if (message == TMGameRuleUpdate) initTargetId();
    updateActiveStatus(message, player);
    Bundle::handleMessage(message, player, flag);
}

void TargetObject::updateActiveStatus(TemplateMessage message, IPlayer* player) {
    if (!rules::logicIsServer() && !m_template->getNetworkableInfo().empty()) return;
    if (message == TMTargetOff) setTargetActive(false, true);
    bool result = true;
    bool wreck = false;
    if (m_template->disableWhenWreck) {
        IArmorGLComp* armor = findArmor(this);
        if (armor && armor->getStatus() == 1) {
            result = false;
            wreck = true;
        }
    }
    if (!wreck && m_template->disableWhenEmptyVehicle) {
        IPlayerControlObject* part = firstPart(getRootParent(this));
        IPlayer* occupant = part ? part->getOccupingPlayer() : nullptr;
        if (occupant && message == TargetPlayerExit && occupant == player) occupant = nullptr;
        if (!part || occupant) {
            m_emptySince = 0;
        } else if (!m_active) {
            result = false;
        } else {
            const std::uint32_t now = WorldPref::getTickCount();
            if (m_emptySince == 0) m_emptySince = now;
            const float limit = static_cast<float>(m_emptySince) + 30.0f * m_template->disableWhenEmptyVehicleDelay;
            if (static_cast<float>(now) > limit) {
                result = false;
            } else if (objectManager) {
                objectManager->postMessage(this, TMTargetRecheck, EmptyRecheckDelay);
            }
        }
    }
    if (result == m_active) return;
    if (!m_active && m_held) return;
    setTargetActive(result, false);
}

} // namespace kelo::ruv::world
