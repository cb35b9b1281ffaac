#include "Game/Objects/Base/SimpleSoundTemplate.h"

#include "Game/Objects/Base/ScriptText.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

SimpleSoundTemplate::~SimpleSoundTemplate() {
    releaseSoundScript();
    m_soundScripts.clear();
}

bool SimpleSoundTemplate::makeScript(io::IStream* stream, const std::string& templateName) const {
    const std::string path =
        objectTemplateManager ? objectTemplateManager->getWorkingFolderAndFile(templateName) : std::string();
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string s;
    if (m_attachToListener && !m_soundScripts.empty()) s += "ObjectTemplate.setAttachToListener 1\n";
    for (const std::string& name : m_soundScripts) {
        // A name outside the template's folder is written as it is.
        const bool inFolder = name.size() >= folder.size() && name.compare(0, folder.size(), folder) == 0;
        s += "ObjectTemplate.loadSoundScript " + (inFolder ? name.substr(folder.size()) : name) + "\n";
    }
    return script::writeAll(stream, s);
}

} // namespace kelo::ruv::world
