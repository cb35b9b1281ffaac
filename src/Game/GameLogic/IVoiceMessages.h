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

protected:
    ~IVoiceMessages() = default;
};

inline IVoiceMessages* voiceMessages = nullptr;

} // namespace kelo::ruv
