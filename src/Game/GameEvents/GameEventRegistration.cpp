#include "Game/GameEvents/GameEventRegistration.h"

#include "Game/Common/GameEvent.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/DataBlockEvent.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/PythonCommandEvent.h"
#include "Game/GameEvents/StringBlockEvent.h"

namespace kelo::ruv {

namespace {
bool m_gameEventsRegistered = false;

template <class T>
void add(unsigned int id, const char* name) {
    gameEventRegistry.registerEventMaker(id, name, &GameEventMakerMaker<T>::m_registerThis);
}
} // namespace

void registerGameEvents() {
    if (m_gameEventsRegistered) return;
    m_gameEventsRegistered = true;
    add<ChallengeEvent>(GEChallenge, "ChallengeEvent");
    add<ChallengeResponseEvent>(GEChallengeResponse, "ChallengeResponseEvent");
    add<ConnectionTypeEvent>(GEConnectionType, "ConnectionTypeEvent");
    add<DataBlockEvent>(GEDataBlock, "DataBlockEvent");
    add<PostRemoteEvent>(GEPostRemote, "PostRemoteEvent");
    add<StringBlockEvent>(GEStringBlock, "StringBlockEvent");
    add<ContentCheckEvent>(GEContentCheck, "ContentCheckEvent");
    add<PythonCommandEvent>(GEPythonCommand, "PythonCommandEvent");
    add<KickBanEvent>(GEKickBan, "KickBanEvent");
}

} // namespace kelo::ruv
