#pragma once
// The loaded level's radio voice-message table: message, voice and filter names to ids, the
// radio playback and the speech text of a message. Null while the game rules offer none
// (then a radio message by name is not sent).
#include <string>

namespace kelo::ruv {

namespace world {
class IObject;
}

class IVoiceMessages {
public:
    // Writes the ids of the names where a pointer is given; false when a name is unknown.
    virtual bool namesToIds(int* message, int* voice, int* filter, const std::string& messageName,
                            const std::string& voiceName, const std::string& filterName) = 0;
    virtual int getDefaultFilter() = 0;
    // A sound index, or negative when the team has no voice set.
    virtual int playRadioMessage(int team, int messageId, int voice, int filter) = 0;
    virtual int playSoldierVO(int team, int messageId, int voice, const float (&listener)[3],
                              world::IObject* speaker) = 0;
    // The text that the message of a sound index says.
    virtual std::string getSpeech(int index) = 0;

    // What the level's voice scripts fill and play ("GameLogic.messages.*"); the bodies are
    // the answers of a table that takes nothing.
    virtual void setVolumes(float /*radio*/, float /*help*/) {}
    // The new message's id, -1 once the table is full.
    virtual int addMessage(const std::string&) { return -1; }
    // A spoken variant of the message added last; the new speech index or -1.
    virtual int addRadioVoice(const std::string& /*voice*/, const std::string& /*sound*/,
                              const std::string& /*speech*/, const std::string& /*secondSound*/, int /*flag*/) {
        return -1;
    }
    virtual int addRadioFilter(const std::string& /*name*/, const std::string& /*effect*/) { return -1; }
    virtual int addHelpMessage(const std::string& /*name*/, const std::string& /*sound*/) { return -1; }
    // The speech id played, -1 for an unknown name or a team other than 1 and 2.
    virtual int playRadioMessage(int /*team*/, const std::string& /*message*/, const std::string& /*voice*/,
                                 const std::string& /*filter*/) {
        return -1;
    }
    // The help message's id, -1 for an unknown name.
    virtual int playHelpMessage(const std::string&) { return -1; }

protected:
    ~IVoiceMessages() = default;
};

inline IVoiceMessages* voiceMessages = nullptr;

} // namespace kelo::ruv
