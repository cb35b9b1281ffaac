#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

#include <cstdint>
#include <vector>

#include "Core/IClassManager.h"
#include "IO/Stream.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {

bool g_isPreCaching = false;

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool readU32(io::IStream* stream, std::uint32_t& v) {
    unsigned char b[4];
    if (stream->read(b, 4) != 4) return false;
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

// A length-prefixed text. Read in bounded steps so that a length past the stream's end
// allocates no more than the stream holds; a short read gives an empty text.
bool readText(io::IStream* stream, std::string& text) {
    text.clear();
    std::uint32_t raw = 0;
    if (!readU32(stream, raw)) return false;
    const auto length = static_cast<std::int32_t>(raw);
    if (length <= 0) return true;
    std::string buffer;
    char chunk[4096];
    std::int32_t left = length;
    while (left > 0) {
        const unsigned int step = left < int(sizeof chunk) ? unsigned(left) : unsigned(sizeof chunk);
        const unsigned int got = stream->read(chunk, step);
        buffer.append(chunk, got);
        if (got != step) return false;
        left -= std::int32_t(step);
    }
    text.swap(buffer);
    return true;
}

struct FlagLine {
    std::uint32_t flag;
    const char* line;
};
const FlagLine kFlagLines[] = {
    {TFSaveInSeparateFile, "ObjectTemplate.saveInSeparateFile 1\n"},
    {TFCreateNotInGrid, "ObjectTemplate.createNotInGrid 1\n"},
    {TFCreateInvisible, "ObjectTemplate.createInvisible 1\n"},
    {TFCreateVisibleInEditor, "ObjectTemplate.createVisibleInEditor 1\n"},
    {TFIsNotSaveable, "ObjectTemplate.isNotSaveable 1\n"},
    {TFCreatedInEditor, "ObjectTemplate.createdInEditor 1\n"},
    {TFIsDestructable, "ObjectTemplate.isDestructable 1\n"},
    {TFCastsDynamicShadow, "ObjectTemplate.castsDynamicShadow 1\n"},
    {TFHasRelativeOffset, "ObjectTemplate.hasRelativeOffset 1\n"},
};

bool writeAll(io::IStream* stream, const std::string& text) {
    return stream->write(text.data(), static_cast<unsigned int>(text.size())) == text.size();
}

} // namespace

void ObjectTemplate::setIsPreCaching(bool on) { g_isPreCaching = on; }
bool ObjectTemplate::getIsPreCaching() { return g_isPreCaching; }

ObjectTemplate::~ObjectTemplate() {
    for (auto& [iid, component] : m_components) component->release();
    m_components.clear();
    detachWeakPtr();
}

bool ObjectTemplate::writeBinary(io::IStream* stream) {
    if (!stream) return false;
    std::string out;
    putU32(out, static_cast<std::uint32_t>(m_networkableInfo.size()));
    out += m_networkableInfo;
    putU32(out, m_flags);
    writeAll(stream, out);
    return true;
}

// False when the stream ends before the form does (what was read stays read).
bool ObjectTemplate::readBinary(io::IStream* stream) {
    if (!stream) return false;
    if (!readText(stream, m_networkableInfo)) return false;
    std::uint32_t flags = 0;
    if (!readU32(stream, flags)) return false;
    m_flags = flags;
    return true;
}

void ObjectTemplate::setComponent(unsigned int iid, IBase* component) {
    if (!component) {
        auto it = m_components.find(iid);
        if (it != m_components.end()) {
            IObjectTemplateComponent* old = it->second;
            m_components.erase(it);
            old->release();
        }
        return;
    }
    auto* view = static_cast<IObjectTemplateComponent*>(component->queryInterface(IID_IObjectTemplateComponent));
    if (!view) return;
    view->setTemplate(this);
    view->addRef();
    auto [it, inserted] = m_components.emplace(iid, view);
    if (!inserted) {
        IObjectTemplateComponent* old = it->second;
        it->second = view;
        old->release();
    }
}

IObjectTemplateComponent* ObjectTemplate::queryComponent(unsigned int iid) const {
    auto it = m_components.find(iid);
    return it == m_components.end() ? nullptr : it->second;
}

IObjectTemplateComponent* ObjectTemplate::getComponentFromClassID(unsigned int cid) const {
    for (auto& [iid, component] : m_components)
        if (component->getClassID() == cid) return component;
    return nullptr;
}

void ObjectTemplate::objectCreated(IObject* object) {
    if (!object) return;
    // A copy: a component's callbacks may change the template's map.
    std::vector<IObjectTemplateComponent*> components;
    for (auto& [iid, c] : m_components) components.push_back(c);
    for (IObjectTemplateComponent* c : components) {
        c->objectCreated(object);
        IBase* created = c->createComponent();
        if (!created) continue;
        unsigned int iid = c->getInterfaceID();
        if (auto* oc = static_cast<IObjectComponent*>(created->queryInterface(IID_IObjectComponent)))
            iid = oc->getInterfaceID();
        object->setComponent(iid, created);
        created->release();
    }
}

void ObjectTemplate::objectDestroyed(IObject* object) {
    if (!object) return;
    std::vector<IObjectTemplateComponent*> components;
    for (auto& [iid, c] : m_components) components.push_back(c);
    for (IObjectTemplateComponent* c : components) {
        c->objectDestroyed(object);
        if (auto* shared = static_cast<IObjectComponent*>(c->queryInterface(IID_IObjectComponent)))
            object->setComponent(shared->getInterfaceID(), nullptr);
    }
}

void ObjectTemplate::preCache() {
    if (m_flags & TFObjectCreated) return;
    IObject* object = createObject();
    if (!object) return;
    object->init();
    object->forceDestroy();
}

void ObjectTemplate::removePhysicsNodeComponent(IObject* object) {
    if (!object || !object->physicsNode) return;
    if (physicsNodeManager) physicsNodeManager->removePhysicsNode(object->physicsNode);
    object->setComponent(IID_IPhysicsNode, nullptr);
}

void ObjectTemplate::removeResponsePhysicsComponent(IObject* object) {
    if (!object || !object->responsePhysics) return;
    if (responsePhysicsManager) responsePhysicsManager->removeObject(object);
    object->setComponent(IID_IResponsePhysics, nullptr);
}

bool ObjectTemplate::makeScript(io::IStream* stream) {
    if (!stream) return false;
    static const std::string unknown = "UnknownTemplateClass";
    const std::string& className =
        objectTemplateManager ? objectTemplateManager->getClassNameFromTemplateClassID(getClassID()) : unknown;
    const bool create = (m_flags & TFCreatedInEditor) && !(m_flags & TFSaveInSeparateFile) &&
                        !(m_flags & TFActivateInScript);
    std::string text = create ? "ObjectTemplate.create " : "ObjectTemplate.activeSafe ";
    text += className + " " + m_name + "\n";
    if (!m_networkableInfo.empty()) text += "ObjectTemplate.setNetworkableInfo " + m_networkableInfo + "\n";
    for (const FlagLine& f : kFlagLines)
        if (m_flags & f.flag) text += f.line;
    if (!writeAll(stream, text)) return false;

    for (auto& [iid, component] : m_components) {
        if (!component->queryInterface(IID_IObjectTemplateComponent)) continue;
        auto* saveable = static_cast<io::IConsoleSaveable*>(component->queryInterface(io::IID_IConsoleSaveable));
        if (!saveable) continue;
        std::string name;
        if (!classManager || !classManager->getClassName(component->getClassID(), name)) continue;
        const std::string shortName = name.substr(name.rfind('.') + 1);
        if (!writeAll(stream, "rem ---BeginComp:" + shortName + " ---\nObjectTemplate.createComponent " + shortName +
                                  "\n"))
            return false;
        if (!saveable->makeScript(stream)) return false;
        if (!writeAll(stream, "rem ---EndComp ---\n")) return false;
    }
    return true;
}

} // namespace kelo::ruv::world
