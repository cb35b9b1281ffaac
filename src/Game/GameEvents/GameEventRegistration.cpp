#include "Game/GameEvents/GameEventRegistration.h"

#include "Game/Common/GameEvent.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/DataBlockEvent.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/PythonCommandEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameEvents/SquadEvents.h"
#include "Game/GameEvents/StringBlockEvent.h"
#include "Game/GameEvents/VoiceVoteEvents.h"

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
    add<CreatePlayerEvent>(GECreatePlayer, "CreatePlayerEvent");
    add<DestroyPlayerEvent>(GEDestroyPlayer, "DestroyPlayerEvent");
    add<ChangePlayerNameEvent>(GEChangePlayerName, "ChangePlayerNameEvent");
    add<KilledByEvent>(GEKilledBy, "KilledByEvent");
    add<ToggleFreeCameraEvent>(GEToggleFreeCamera, "ToggleFreeCameraEvent");
    add<EndOfRoundEvent>(GEEndOfRound, "EndOfRoundEvent");
    add<RequestEvent>(GERequest, "RequestEvent");
    add<BeginRoundEvent>(GEBeginRound, "BeginRoundEvent");
    add<RankEvent>(GERank, "RankEvent");
    add<MedalEvent>(GEMedal, "MedalEvent");
    add<UnlockEvent>(GEUnlock, "UnlockEvent");
    add<VoipOnOffEvent>(GEVoipOnOff, "VoipOnOffEvent");
    add<VoipPlayerMuteEvent>(GEVoipPlayerMuteEvent, "VoipPlayerMuteEvent");
    add<VoteEvent>(GEVote, "VoteEvent");
    add<VoipSessionEvent>(GEVoipSession, "VoipSessionEvent");
    add<CreateObjectEvent>(GECreateObject, "CreateObjectEvent");
    add<DestroyObjectEvent>(GEDestroyObject, "DestroyObjectEvent");
    add<EnterVehicleEvent>(GEEnterVehicle, "EnterVehicleEvent");
    add<ExitVehicleEvent>(GEExitVehicle, "ExitVehicleEvent");
    add<HandleDropEvent>(GEHandleDrop, "HandleDropEvent");
    add<HandlePickupEvent>(GEHandlePickup, "HandlePickupEvent");
    add<CreateKitEvent>(GECreateKit, "CreateKitEvent");
    add<AmbientEffectAreaEvent>(GEAmbientEffectArea, "AmbientEffectAreaEvent");
    add<StickyProjectileEvent>(GEStickyProjectile, "StickyProjectileEvent");
    add<MissileInitEvent>(GEMissileInit, "MissileInitEvent");
    add<TargetDirectionEvent>(GETargetDirection, "TargetDirectionEvent");
    add<CreateSpawnGroupEvent>(GECreateSpawnGroupEvent, "CreateSpawnGroupEvent");
    add<RemoveSpawnGroupEvent>(GERemoveSpawnGroupEvent, "RemoveSpawnGroupEvent");
    add<CommanderEvent>(GECommander, "CommanderEvent");
    add<RadioMessageEvent>(GERadioMessage, "RadioMessageEvent");
    add<SpottedEvent>(GESpotted, "SpottedEvent");
    add<ArtilleryEvent>(GEArtillery, "ArtilleryEvent");
    add<CommanderCamEvent>(GECommanderCam, "CommanderCamEvent");
    add<SupplyDropEvent>(GESupplyDrop, "SupplyDropEvent");
    add<UAVEvent>(GEUAV, "UAVEvent");
    add<JoinSquadEvent>(GEJoinSquad, "JoinSquadEvent");
    add<LeaveSquadEvent>(GELeaveSquad, "LeaveSquadEvent");
    add<ChangeSquadNameEvent>(GEChangeSquadName, "ChangeSquadNameEvent");
    add<SetPrivateSquadEvent>(GESetPrivateSquad, "SetPrivateSquadEvent");
    add<IssueSquadOrderEvent>(GEIssueSquadOrder, "IssueSquadOrderEvent");
    add<InviteEvent>(GEInvite, "InviteEvent");
    add<SetAcceptOrderEvent>(GESetAcceptOrder, "SetAcceptOrderEvent");
    add<SetSquadLeaderEvent>(GESetSquadLeader, "SetSquadLeaderEvent");
}

} // namespace kelo::ruv
