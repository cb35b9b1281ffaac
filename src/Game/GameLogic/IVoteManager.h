#pragma once
// The vote rules behind the vote event: the server's manager takes each vote with its
// sender (the caster), the client's with none. Null while the game rules have none.
namespace kelo::ruv {

class VoteEvent;

class IVoteManager {
public:
    virtual void receiveVote(int sender, const VoteEvent& vote) = 0;

protected:
    ~IVoteManager() = default;
};

inline IVoteManager* serverVoteManager = nullptr;
inline IVoteManager* clientVoteManager = nullptr;

} // namespace kelo::ruv
