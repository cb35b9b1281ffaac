#include "Game/GameLogic/ScoreSystem/ScoreManager.h"

#include "Core/Debug.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ScoreSystem/ScoreManagerNetState.h"

namespace kelo::ruv::world {

void setScoreManager(unsigned int classId) {
    if (scoreManager) {
        scoreManager->release();
        scoreManager = nullptr;
    }
    IBase* made = createInstanceByClassId(classId, IID_IScoreManager);
    scoreManager = made ? static_cast<IScoreManager*>(made) : nullptr;
}

IBase* ScoreManager::create(unsigned int iid, IBase* outer) { return createInstanceOf<ScoreManager>(iid, outer); }

ScoreManager::ScoreManager() {
    m_teams[0].team = 1;
    m_teams[1].team = 2;
}

ScoreManager::~ScoreManager() {
    removeAll();
    if (scoreManager == this) scoreManager = nullptr;
}

IBase* ScoreManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IScoreManager) return static_cast<IScoreManager*>(this);
    if (iid == io::IID_INetworkable) return static_cast<io::INetworkable*>(this);
    return nullptr;
}

TeamScore& ScoreManager::getTeamScore(unsigned int team) {
    if (team != 1 && team != 2) {
        // A caller's broken team number: logged, and answered with team 1's record rather
        // than memory outside the two records.
        KZR_LOG << "RQX: Incorrect team number " << team;
        return m_teams[0];
    }
    return m_teams[team - 1];
}

void ScoreManager::setWinner(unsigned char winner) {
    if (gameLogic) {
        const int status = gameLogic->getGameStatus();
        if (status == GSEndGame || status == GSRestart) return;
    }
    m_winner = winner;
    if (winner == 1 || winner == 2) ++m_teams[winner - 1].roundsWon;
}

void ScoreManager::reset() {
    for (TeamScore& t : m_teams) {
        for (int c : {1, 2, 3, 6, 8, 9, 10, 11, 12, 13}) t.counters[c - 1] = 0;
        t.setTickets(0);
    }
    m_victoryType = 4;
    m_winner = 0;
}

} // namespace kelo::ruv::world
