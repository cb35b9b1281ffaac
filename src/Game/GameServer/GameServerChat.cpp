// Chat and radio on the game server: messages enter from clients (chat strings and radio
// events), from the game rules and bots (radio by name) and from the administrator (say);
// client radio waits in a bounded queue and goes on at most two per frame while a round is
// played; each message is routed by its channel to the connections, the server's own
// player and, for radio, the bots; every chat line also reaches the scripts.
#include <cstring>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/WorldPref.h"
#include "Game/Common/StringManager.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/IVoiceMessages.h"
#include "Game/GameServer/GameServer.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

namespace {

constexpr int NoSender = -1;
constexpr int NoRadioSender = 255;
// The HUD notice that a message is for laser-guided weapon operators.
constexpr unsigned int HudLaserTarget = 57;
constexpr std::int32_t HudLaserTargetValue = 66;
// The AI event that a bot heard a radio message.
constexpr unsigned int AIERadioMessage = 10;

GameServer::HealingCheck g_healingCheck = nullptr;

world::IPlayer* playerById(int id) { return playerManager ? playerManager->getPlayerFromId(id) : nullptr; }
world::IPlayer* localHuman() { return playerManager ? playerManager->getLocalHumanPlayer() : nullptr; }

// The sender of a routed message: -1 is the server's own player, others by id.
world::IPlayer* senderOf(int id) { return id == NoSender ? localHuman() : playerById(id); }

bool isDead(world::IPlayer* p) { return !p->getIsAlive() || p->getIsManDown(); }

class RadioMessageEW : public GameServer::IEventWrapper {
public:
    RadioMessageEW(GameServer& server, RadioMessageReceivedEvent& e) : m_server(server), m_event(e) {}
    int getSenderId() const override { return m_event.source; }
    TargetChannel getChannel() const override { return m_event.channel; }
    unsigned int getFlags() const override { return m_event.flags; }
    void sendMessage(ServerConnection* connection) override {
        world::IPlayer* p = connection ? connection->getPlayer() : nullptr;
        if (!p) return;
        m_server.sendGameEventIfPlaying(static_cast<unsigned int>(p->getId()),
                                        new RadioMessageEvent(m_event.messageId, m_event.source, m_event.team,
                                                              m_event.flags, m_event.channel, m_event.messageType));
    }

protected:
    GameServer& m_server;
    RadioMessageReceivedEvent& m_event;
};

class ServerRadioMessageEW : public RadioMessageEW {
public:
    using RadioMessageEW::RadioMessageEW;
    void sendMessage(ServerConnection*) override {
        m_server.playbackRadioMessage(m_event.channel, m_event.messageType, m_event.team, m_event.player,
                                      m_event.messageId);
    }
};

// A chat line's flags travel in its first extra value, as a connection's string carries them.
class StringMessageEW : public GameServer::IEventWrapper {
public:
    StringMessageEW(StringReceivedEvent& e, const std::string& text) : m_event(e), m_text(text) {}
    int getSenderId() const override { return m_event.sender; }
    TargetChannel getChannel() const override { return m_event.channel; }
    unsigned int getFlags() const override { return m_event.first; }
    void sendMessage(ServerConnection* connection) override {
        if (IStringManager* strings = connection ? connection->getStringManager() : nullptr)
            strings->enqueueString(m_event.channel, m_event.messageType, m_event.sender, m_text,
                                   static_cast<int>(m_event.first), 0);
    }

protected:
    StringReceivedEvent& m_event;
    const std::string& m_text; // the line's text, made once per routing
};

class ServerStringMessageEW : public StringMessageEW {
public:
    ServerStringMessageEW(GameServer& server, StringReceivedEvent& e, const std::string& text)
        : StringMessageEW(e, text), m_server(server) {}
    void sendMessage(ServerConnection*) override {
        m_server.outputChatString(m_event.channel, m_event.messageType, m_event.sender,
                                  static_cast<int>(m_event.second), m_text);
    }

private:
    GameServer& m_server;
};

} // namespace

void GameServer::setHealingCheck(HealingCheck check) { g_healingCheck = check; }

const char* GameServer::channelScriptName(int channel) {
    static const char* const names[] = {"Global",      "Team",          "Commander",          "Squad",
                                        "SquadLeader", "SquadId",       "LocalTeamMedic",     "LocalGroundVehicle",
                                        "LocalAirVehicle", "Local",     "LocalTeam",          "Vehicle",
                                        "ServerMessage", "ServerTeamMessage", "Player",       "LocalRevive",
                                        "LocalRevive", "TeamAndLocalEnemies", "SquadAndLocalEnemies", "Invalid"};
    return channel >= 0 && channel < 20 ? names[channel] : "(unknown)";
}

// ---------------------------------------------------------------------------------------
// Chat

bool GameServer::say(const std::string& text) {
    return say(text, m_currentChannel, m_currentType, 0, static_cast<unsigned int>(m_currentFlags));
}

bool GameServer::say(const std::string& text, TargetChannel channel, ChannelMessageType type, unsigned int extra,
                     unsigned int flags) {
    world::IPlayer* local = localHuman();
    auto* e = new StringReceivedEvent();
    e->sender = local ? local->getId() : NoSender;
    e->first = flags;
    e->second = extra;
    e->channel = channel;
    e->messageType = type;
    e->textLength = static_cast<std::uint32_t>(text.size());
    e->text = new char[text.size() + 1];
    std::memcpy(e->text, text.data(), text.size());
    e->text[text.size()] = 0;
    if (eventManager) eventManager->postEvent(EC_Network, e, 0.0f);
    else e->release();
    return true;
}

void GameServer::sayAll(const std::string& text) {
    say(text, TCServerMessage, 1, 0, static_cast<unsigned int>(m_currentFlags));
}

void GameServer::sayTeam(int team, const std::string& text) {
    setCurrentFlags(team);
    say(text, TCServerTeamMessage, 1, 0, static_cast<unsigned int>(team));
}

bool GameServer::sentByClient(int sender) {
    if (sender < 0 || sender > 255) return false;
    world::IPlayer* local = localHuman();
    return !(local && local->getId() == sender) && getClient(sender) != nullptr;
}

void GameServer::handleStringReceivedEvent(StringReceivedEvent* event, void*) {
    if (!event) return;
    const int channel = static_cast<int>(event->channel);
    // Clients may not speak on the server's own channels nor on channels that do not exist.
    if (sentByClient(event->sender) &&
        (channel < 0 || channel > TCSquadAndLocalEnemies || channel == TCServerMessage ||
         channel == TCServerTeamMessage)) {
        KZR_LOG << "chat from connection " << event->sender << " on channel " << channel << " dropped";
        return;
    }
    const std::int32_t sender = event->sender;
    const std::string text(event->text ? event->text : "", event->text ? event->textLength : 0);
    if (channel == TCServerMessage || channel == TCServerTeamMessage) event->sender = NoSender;
    StringMessageEW toClients(*event, text);
    playerMessageEvent(toClients);
    ServerStringMessageEW toServer(*this, *event, text);
    serverPlayerMessageEvent(toServer);
    event->sender = sender;
    python::PyRef args = python::buildArgs(static_cast<int>(sender), text, std::string(channelScriptName(channel)),
                                           static_cast<int>(event->first));
    if (args) python::pythonHost()->handleEvent(python::SEChatMessage, args.get());
}

// ---------------------------------------------------------------------------------------
// Radio

void GameServer::postRadioMessage(int sender, int messageId, world::IPlayer* player, int team, unsigned int flags,
                                  TargetChannel channel, ChannelMessageType type) {
    auto* e = new RadioMessageReceivedEvent();
    e->source = static_cast<std::uint8_t>(sender);
    e->messageId = static_cast<std::uint8_t>(messageId);
    e->player = static_cast<std::uint8_t>(player ? player->getId() : 0);
    e->team = static_cast<std::uint8_t>(team);
    e->flags = static_cast<std::uint8_t>(flags);
    e->channel = channel;
    e->messageType = type;
    if (eventManager) eventManager->postEvent(EC_Network, e, 0.0f);
    else e->release();
}

namespace {

// The id of a voice message by name; -1 when there is no table or the name is unknown.
int voiceMessageId(const std::string& name) {
    int id = -1;
    if (!voiceMessages || !voiceMessages->namesToIds(&id, nullptr, nullptr, name, "", "")) return -1;
    return id;
}

// Radio spam: a player whose filter blocks the message loses it (the first block starts the
// blocked timer); true when the message may go.
bool passesSpamFilter(world::IPlayer* p) {
    if (!p->getIsThisASpam()) return true;
    if (p->getRadioSpamBlockedFlagCount() == 0)
        p->setRadioSpamFilterFlagTimer(static_cast<float>(WorldPref::getWorldTime()));
    p->setRadioSpamBlockedFlagCount(p->getRadioSpamBlockedFlagCount() + 1);
    return false;
}

void countSentRadio(world::IPlayer* p) {
    if (p->getRadioSpamFilterFlagTimer() < 0.0f)
        p->setRadioSpamFilterFlagTimer(static_cast<float>(WorldPref::getWorldTime()));
    p->setRadioSpamFlagCount(p->getRadioSpamFlagCount() + 1);
}

} // namespace

void GameServer::radioMessage(TargetChannel channel, const std::string& message, world::IPlayer* player,
                              unsigned int flags, bool, bool ignoreSpam) {
    if (!player) return;
    const int id = voiceMessageId(message);
    if (id < 0) return;
    if (!ignoreSpam && !passesSpamFilter(player)) return;
    postRadioMessage(NoRadioSender, id, player, player->getTeam(), flags, channel, 3);
    if (!ignoreSpam) countSentRadio(player);
}

bool GameServer::radioMessageFromPlayer(TargetChannel channel, const std::string& message, unsigned int playerId,
                                        unsigned int flags, bool, bool ignoreSpam) {
    world::IPlayer* player = playerById(static_cast<int>(playerId));
    if (!player) return true;
    const int id = voiceMessageId(message);
    if (id < 0) return true;
    if (!ignoreSpam && !passesSpamFilter(player)) return true;
    // A bot speaks as itself, so its messages route on every channel.
    const int sender = player->getIsAIPlayer() ? player->getId() : NoRadioSender;
    postRadioMessage(sender, id, player, player->getTeam(), flags, channel, 3);
    if (!ignoreSpam) countSentRadio(player);
    return true;
}

bool GameServer::gameInfoMessage(TargetChannel channel, const std::string& message, unsigned int playerId,
                                 unsigned int value, bool) {
    const int id = voiceMessageId(message);
    if (id < 0) return true;
    auto* e = new RadioMessageReceivedEvent();
    e->source = NoRadioSender;
    e->messageId = static_cast<std::uint8_t>(id);
    e->player = static_cast<std::uint8_t>(playerId);
    e->team = static_cast<std::uint8_t>(value);
    e->flags = static_cast<std::uint8_t>(value);
    e->channel = channel;
    e->messageType = 0;
    if (eventManager) eventManager->postEvent(EC_Network, e, 0.0f);
    else e->release();
    return true;
}

void GameServer::enqueueRadioMessage(EventNode* node) {
    if (!node) return;
    auto* radio = node->getType() == RadioMessageReceivedEvent::EventId ? static_cast<RadioMessageReceivedEvent*>(node)
                                                                         : nullptr;
    if (!radio) {
        node->release();
        return;
    }
    if (m_radioQueue.size() >= MaxRadioQueue) {
        m_radioQueue.front()->release();
        m_radioQueue.pop_front();
    }
    m_radioQueue.push_back(radio);
}

void GameServer::removeAllEnquedRadioMessages() {
    for (RadioMessageReceivedEvent* e : m_radioQueue) e->release();
    m_radioQueue.clear();
}

void GameServer::processEnqueuedRadioMessages() {
    if (gameLogic && gameLogic->getGameStatus() != GSPlaying) {
        removeAllEnquedRadioMessages();
        return;
    }
    for (int n = 0; n < m_radioMessagesPerUpdate && !m_radioQueue.empty(); ++n) {
        RadioMessageReceivedEvent* e = m_radioQueue.front();
        m_radioQueue.pop_front();
        if (eventManager) eventManager->postEvent(EC_Network, e, 0.0f);
        else e->release();
    }
}

void GameServer::handleRadioMessageReceivedEvent(RadioMessageReceivedEvent* event, void*) {
    if (!event) return;
    const std::uint8_t sender = event->source;
    if (event->channel == TCServerMessage || event->channel == TCServerTeamMessage) event->source = NoRadioSender;
    RadioMessageEW toClients(*this, *event);
    playerMessageEvent(toClients);
    ServerRadioMessageEW toServer(*this, *event);
    serverPlayerMessageEvent(toServer);
    if (ai::aiInstance && ai::aiInstance->isInitialized()) sendRadioMessageToAI(toClients, event->messageId);
    event->source = sender;
}

// ---------------------------------------------------------------------------------------
// Routing

void GameServer::playerMessageEvent(IEventWrapper& message) {
    const TargetChannel channel = message.getChannel();
    const bool serverChannel = channel == TCServerMessage || channel == TCServerTeamMessage;
    world::IPlayer* sender = senderOf(message.getSenderId());
    if (!sender && !serverChannel) return;
    // A dead sender (man-down counts, except when calling for revival) reaches the dead only.
    const bool senderDead =
        sender && (!sender->getIsAlive() ||
                   (sender->getIsManDown() && channel != TCLocalRevive && channel != TCAutoLocalRevive));
    for (auto& [id, c] : m_clients) {
        world::IPlayer* receiver = c->getConnectionState() > 0 ? c->getPlayer() : nullptr;
        if (!receiver) continue;
        if (!serverChannel && senderDead && !isDead(receiver)) continue;
        if (filterMessage(message, sender, receiver)) message.sendMessage(c);
    }
}

void GameServer::serverPlayerMessageEvent(IEventWrapper& message) {
    const TargetChannel channel = message.getChannel();
    world::IPlayer* sender = senderOf(message.getSenderId());
    world::IPlayer* receiver = localHuman();
    if (!sender || !receiver) return;
    const bool senderDead =
        !sender->getIsAlive() || (sender->getIsManDown() && channel != TCLocalRevive && channel != TCAutoLocalRevive);
    if (senderDead && !isDead(receiver)) return;
    if (filterMessage(message, sender, receiver)) message.sendMessage(nullptr);
}

bool GameServer::filterMessage(IEventWrapper& message, world::IPlayer* sender, world::IPlayer* receiver) {
    if (!receiver) return false;
    const int channel = static_cast<int>(message.getChannel());
    const unsigned int flags = message.getFlags();
    world::IObject* sv = sender ? sender->getVehicle() : nullptr;
    world::IObject* rv = receiver->getVehicle();
    // The rules that need the two players' vehicles: a sender other than the receiver, both
    // in a vehicle (a soldier on foot is its own).
    const bool pair = sender && sender != receiver && sv && rv;
    auto distance = [&] {
        const Vec3 d = sv->getAbsolutePosition() - rv->getAbsolutePosition();
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    auto within = [&](float range) { return pair && distance() <= range; };
    const bool sameTeam = sender && sender->getTeam() == receiver->getTeam();
    // The team rule with the laser-guided flag: flagged messages reach operators of such
    // weapons only, who also get the HUD notice.
    auto teamRule = [&] {
        if (!sameTeam) return false;
        if (!(flags & 1u)) return true;
        if (!playerControlsLaserGuidedWeapon(receiver)) return false;
        sendGameEventIfPlaying(static_cast<unsigned int>(receiver->getId()),
                               new PostRemoteEvent(EventCategory(2), HudLaserTarget, false, &HudLaserTargetValue,
                                                   sizeof HudLaserTargetValue, 0.0f));
        return true;
    };
    auto deadRule = [&] { return !(sender && isDead(sender) && !isDead(receiver)); };
    switch (channel) {
    case TCGlobal: return receiver != sender;
    case TCTeam:
    case TCTeamAndLocalEnemies:
        if (!pair) return false;
        if (channel == TCTeamAndLocalEnemies && distance() <= NearRange) return true;
        return teamRule();
    case TCCommander:
        return receiver != sender && (receiver->getIsCommander() || receiver->getIsSquadLeader()) &&
               (!sender || sameTeam);
    case TCSquad:
    case TCSquadAndLocalEnemies:
        if (!pair) return false;
        if (channel == TCSquadAndLocalEnemies && distance() <= NearRange) return true;
        if (receiver->getIsCommander() || sender->getSquadId() != receiver->getSquadId()) return false;
        return teamRule();
    case TCSquadLeader:
    case TCSquadId:
        return deadRule() && receiver != sender && receiver->getSquadId() == flags && sameTeam &&
               (channel == TCSquadId || receiver->getIsSquadLeader());
    case TCPlayer: return deadRule() && receiver != sender && receiver->getId() == static_cast<int>(flags);
    case TCLocalGroundVehicle:
    case TCLocalAirVehicle: {
        if (!pair) return false;
        if (channel == TCLocalGroundVehicle && distance() <= NearRange) return true;
        if (!sameTeam) return false;
        if (sender->getSquadId() != 0 && sender->getSquadId() == receiver->getSquadId()) return true;
        if (rv == receiver->getDefaultVehicle()) return false; // on foot
        world::IObjectTemplate* t = rv->getTemplate();
        auto* pco = t ? static_cast<world::IPlayerControlObjectTemplate*>(
                            t->queryInterface(world::IID_IPlayerControlObjectTemplate))
                      : nullptr;
        if (!pco) return false;
        switch (pco->getVehicleCategory()) {
        case world::VCLand: return distance() <= LandRange;
        case world::VCAir:
        case world::VCHelicopter: return distance() <= AirRange;
        default: return false;
        }
    }
    case TCVehicle: return pair && world::getRootParent(sv) == world::getRootParent(rv);
    case TCServerMessage: return true;
    case TCServerTeamMessage: return receiver->getTeam() == static_cast<int>(flags);
    case TCLocal: return within(LocalRange);
    case TCLocalTeam: return within(sameTeam ? LocalRange : NearRange);
    case TCAutoLocalRevive: return within(NearRange);
    case TCLocalTeamMedic:
    case TCLocalRevive: {
        if (!sender || sender == receiver) return false;
        bool healer = false;
        if (sameTeam && g_healingCheck) {
            world::IObject* body = receiver->getDefaultVehicle();
            auto* soldier = body ? static_cast<world::ISoldier*>(body->queryInterface(world::IID_ISoldier)) : nullptr;
            world::IObject* kit = soldier ? soldier->getKit() : nullptr;
            healer = kit && g_healingCheck(kit);
        }
        return within(healer ? LocalRange : NearRange);
    }
    default: return false;
    }
}

void GameServer::sendRadioMessageToAI(IEventWrapper& message, int messageId) {
    world::IPlayer* sender = senderOf(message.getSenderId());
    if (!sender || !sender->getIsAlive() || !playerManager || !eventManager) return;
    for (world::IPlayer* bot : playerManager->getPlayers()) {
        if (!bot || !bot->getIsAlive() || !bot->getIsAIPlayer() || !filterMessage(message, sender, bot)) continue;
        std::int32_t record[3] = {messageId, sender->getId(), bot->getId()};
        eventManager->postEvent(EC_AI, AIERadioMessage, record, 0.0f);
    }
}

} // namespace kelo::ruv
