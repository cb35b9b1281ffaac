#pragma once
// The sound scripts a template loads and whether its sounds follow the listener, written
// back as script lines. The server plays no sound: loading a sound script does nothing, so
// the list stays empty.
#include <string>
#include <vector>

namespace kelo::ruv::io {
class IStream;
}

namespace kelo::ruv::world {

class SimpleSoundTemplate {
public:
    ~SimpleSoundTemplate();

    void loadSoundScript(const std::string&) {}
    void releaseSoundScript() {}
    void reloadSoundScript() {}
    void setAttachToListener(bool on) { m_attachToListener = on; }
    bool getAttachToListener() const { return m_attachToListener; }
    const std::vector<std::string>& getSoundScripts() const { return m_soundScripts; }

    // The lines of the template named templateName; true when the stream took them all.
    bool makeScript(io::IStream* stream, const std::string& templateName) const;

protected:
    std::vector<std::string> m_soundScripts;

private:
    bool m_attachToListener = false;
};

} // namespace kelo::ruv::world
