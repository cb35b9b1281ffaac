// The editing side of the template administration: layers, the active object and
// template, creating and deleting, re-running creation scripts, and the text reports.
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"

#include <algorithm>
#include <list>
#include <vector>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"
#include "IO/MemStream.h"
#include "Math/Matrix.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::tool {

using world::IObject;
using world::IObjectTemplate;

const char* const DefaultLayer = "main";
const std::string ObjectTemplateAdm::mDefaultSaveObjectFile = "level/Objects.con";
const std::string ObjectTemplateAdm::mDefaultSaveObjectTemplateFile = "object/ObjectTemplates.con";
std::string ObjectTemplateAdm::mActiveLayer = "None";
int ObjectTemplateAdm::mActiveLayerId = -1;

ObjectTemplateAdm objectTemplateAdm;

namespace {
// The grid's roots made from t, collected first: the callers destroy or create objects.
std::vector<IObject*> gridObjectsOf(const IObjectTemplate* t) {
    std::vector<IObject*> found;
    if (!world::objectManager) return found;
    for (auto& [id, o] : world::objectManager->getAllObjectsFromGrid())
        if (o->getTemplate() == t) found.push_back(o);
    return found;
}

std::vector<IObject*> allGridObjects() {
    std::vector<IObject*> found;
    if (!world::objectManager) return found;
    for (auto& [id, o] : world::objectManager->getAllObjectsFromGrid()) found.push_back(o);
    return found;
}

void sendMessage(IObject* o, int message) {
    if (o) o->handleMessage(static_cast<world::TemplateMessage>(message), nullptr, false);
}
} // namespace

ObjectTemplateAdm::ObjectTemplateAdm() { m_layers[0].name = DefaultLayer; }

ObjectTemplateAdm::~ObjectTemplateAdm() {
    if (m_memStream) m_memStream->release();
}

IObject* ObjectTemplateAdm::getObjectFromName(const std::string& name) const {
    if (!world::objectManager) return nullptr;
    if (name.empty()) return world::objectManager->getActiveObject();
    return world::objectManager->getObjectFromNameHash(name);
}

IObjectTemplate* ObjectTemplateAdm::getTemplateFromName(const std::string& name) const {
    if (!world::objectTemplateManager) return nullptr;
    if (name.empty()) return world::objectTemplateManager->getActiveObjectTemplate();
    return world::objectTemplateManager->getTemplate(name);
}

bool ObjectTemplateAdm::activateObject(IObject* o, bool toggle) {
    if (!world::objectManager) return false;
    if (o && !o->getTemplate()) return false;
    if (toggle && o && world::objectManager->getActiveObject() == o) {
        world::objectManager->setActiveObject(nullptr);
        return true;
    }
    world::objectManager->setActiveObject(o);
    if (o && world::objectTemplateManager) world::objectTemplateManager->setActiveObjectTemplate(o->getTemplate());
    return true;
}

IObjectTemplate* ObjectTemplateAdm::setActiveObjectTemplate(const IObjectTemplate* t) {
    if (!world::objectTemplateManager) return nullptr;
    world::objectTemplateManager->setActiveObjectTemplate(t);
    return world::objectTemplateManager->getActiveObjectTemplate();
}

IObjectTemplate* ObjectTemplateAdm::setActiveObjectTemplate(const std::string&, const IObjectTemplate* t) {
    return setActiveObjectTemplate(t);
}

IObject* ObjectTemplateAdm::createObject(const IObjectTemplate* t, const Vec3& position, const Vec3& rotation) {
    if (!t || !world::objectTemplateManager) {
        if (world::objectManager) world::objectManager->setActiveObject(nullptr);
        return nullptr;
    }
    world::objectTemplateManager->setActiveObjectTemplate(t);
    IObjectTemplate* active = world::objectTemplateManager->getActiveObjectTemplate();
    IObject* o = active ? active->createObject() : nullptr;
    if (!o) {
        if (world::objectManager) world::objectManager->setActiveObject(nullptr);
        return nullptr;
    }
    o->setAbsolutePosition(position);
    const bool child = o->getParent() != nullptr;
    Mat4 m = child ? o->getRelativeTransformation() : o->getAbsoluteTransformation();
    setRotationZXY(m, -rotation.z, -rotation.y, -rotation.x);
    if (child)
        o->setRelativeTransformation(m);
    else
        o->setAbsoluteTransformation(m);
    // Only objects with this flag are written back by saveAllObjects.
    o->updateFlags(0x20000, 0);
    o->init();
    activateObject(o, false);
    return o;
}

void ObjectTemplateAdm::deleteObject(IObject* o) {
    if (!o) return;
    const bool wasActive = world::objectManager && world::objectManager->getActiveObject() == o;
    world::destroyObjectInGame(o);
    if (wasActive) world::objectManager->setActiveObject(nullptr);
}

void ObjectTemplateAdm::deleteAllObjects() {
    if (!world::objectManager) return;
    world::objectManager->setActiveObject(nullptr);
    for (IObject* o : allGridObjects()) world::destroyObjectInGame(o);
}

void ObjectTemplateAdm::deleteTemplate(IObjectTemplate* t) {
    if (!t || !world::objectTemplateManager) return;
    for (IObject* o : gridObjectsOf(t)) world::destroyObjectInGame(o);
    // Objects still alive hold references of their own; the manager forgets every name
    // and id of the template, and clears the active template when it was this one.
    world::objectTemplateManager->deleteTemplate(t);
    if (world::objectTemplateManager->getActiveObjectTemplate() == t)
        world::objectTemplateManager->setActiveObjectTemplate(nullptr);
}

void ObjectTemplateAdm::deleteAllTemplates() {
    if (!world::objectTemplateManager) return;
    // Emptying the list, the names, the ids and the file map together: none of them may
    // keep designating a released template. Live objects keep their own references.
    world::objectTemplateManager->deleteAll(false);
    world::objectTemplateManager->setActiveObjectTemplate(nullptr);
}

void ObjectTemplateAdm::start(IObject* o) { sendMessage(o, 0); }
void ObjectTemplateAdm::stop(IObject* o) { sendMessage(o, 1); }
void ObjectTemplateAdm::forceStart(IObject* o) { sendMessage(o, 64); }
void ObjectTemplateAdm::forceStop(IObject* o) { sendMessage(o, 65); }

void ObjectTemplateAdm::recreateFromScript(IObject* o) {
    initMemStream();
    if (!m_memStream || !makeConsoleScript(o, m_memStream)) return;
    const std::string script = getAsString(m_memStream);
    if (io::mainConsole) io::mainConsole->executeLine(script, io::Console::ignoredString_, false, false, false, false);
}

void ObjectTemplateAdm::updateTemplate(const IObjectTemplate* t) {
    if (!t) return;
    // The scripts create objects: walk a copy of the grid's list.
    for (IObject* o : gridObjectsOf(t)) recreateFromScript(o);
    if (world::objectManager) world::objectManager->setActiveObject(nullptr);
}

bool ObjectTemplateAdm::updateAllTemplates() {
    // The grid holds roots only, so no object with a parent is found: nothing is re-created.
    for (IObject* o : allGridObjects())
        if (o->getTemplate() && o->getParent()) recreateFromScript(o);
    if (world::objectManager) world::objectManager->setActiveObject(nullptr);
    return true;
}

int ObjectTemplateAdm::getLayerId(const std::string& name) const {
    for (int i = 0; i < LayerCount; ++i)
        if (m_layers[i].name == name) return i;
    return -1;
}

bool ObjectTemplateAdm::getLayerName(int index, std::string& out) const {
    if (index < 0 || index >= LayerCount) return false;
    out = m_layers[index].name;
    return true;
}

void ObjectTemplateAdm::setActiveLayer(const std::string& name) {
    const int id = getLayerId(name);
    if (id < 0) return;
    mActiveLayer = name;
    mActiveLayerId = id;
}

void ObjectTemplateAdm::setActiveLayerId(int index) {
    if (index < 0 || index >= LayerCount || m_layers[index].name.empty()) return;
    mActiveLayer = m_layers[index].name;
    mActiveLayerId = index;
}

void ObjectTemplateAdm::createNewLayer(const std::string& name) {
    if (getLayerId(name) > 0) return;
    for (int i = 0; i < LayerCount; ++i) {
        if (!m_layers[i].name.empty()) continue;
        m_layers[i].name = name;
        m_layers[i].hidden = false;
        setActiveLayerId(i);
        return;
    }
}

void ObjectTemplateAdm::removeLayer(const std::string& name) {
    const int id = getLayerId(name);
    if (id > 0) m_layers[id].name.clear();
}

void ObjectTemplateAdm::renameLayer(const std::string& newName, const std::string& oldName) {
    const int id = getLayerId(oldName);
    if (id > 0) m_layers[id].name = newName;
}

void ObjectTemplateAdm::hideLayer(const std::string& name) {
    const int id = getLayerId(name);
    if (id >= 0) m_layers[id].hidden = true;
}

void ObjectTemplateAdm::showLayer(const std::string& name) {
    const int id = getLayerId(name);
    if (id >= 0) m_layers[id].hidden = false;
}

bool ObjectTemplateAdm::isLayerHidden(int index) const {
    return index >= 0 && index < LayerCount && m_layers[index].hidden;
}

void ObjectTemplateAdm::activateNextLayer() {
    for (int i = mActiveLayerId + 1; i < LayerCount; ++i)
        if (!m_layers[i].name.empty()) return setActiveLayerId(i);
    for (int i = 0; i < mActiveLayerId; ++i)
        if (!m_layers[i].name.empty()) return setActiveLayerId(i);
}

void ObjectTemplateAdm::deleteAllLayers() {
    for (Layer& layer : m_layers) layer.name.clear();
}

std::string ObjectTemplateAdm::listLayers() const {
    std::string out;
    for (int i = 0; i < LayerCount; ++i) {
        if (m_layers[i].name.empty()) continue;
        out += std::to_string(i) + " " + m_layers[i].name + (m_layers[i].hidden ? " is hidden " : " ");
        if (i == mActiveLayerId) out += "is active";
        out += "\n";
    }
    return out;
}

std::string ObjectTemplateAdm::listTemplates(const std::string& prefix) const {
    std::string out;
    if (!world::objectTemplateManager) return out;
    for (IObjectTemplate* t : world::objectTemplateManager->getGlobalTemplateList())
        if (equalsIgnoreCase(t->getName(), prefix, prefix.size())) out += t->getName() + "\n";
    return out;
}

std::string ObjectTemplateAdm::listAllVehicles() const {
    std::string out;
    if (!world::objectTemplateManager) return out;
    for (IObjectTemplate* t : world::objectTemplateManager->getGlobalTemplateList())
        if (t->queryInterface(world::IID_IPlayerControlObjectTemplate)) out += t->getName() + "\n";
    return out;
}

std::string ObjectTemplateAdm::listObjectsOfTemplate(const IObjectTemplate* t) const {
    std::string out;
    for (IObject* o : gridObjectsOf(t)) out += getObjectInfo(o) + "\n";
    return out;
}

std::string ObjectTemplateAdm::listObjects() const {
    std::string out;
    for (IObject* o : allGridObjects())
        if (o->getTemplate()) out += getObjectInfo(o) + "\n";
    return out;
}

namespace {
std::string listFiles(const std::string& folder, bool cutExtension) {
    std::string out;
    if (!io::fileManager) return out;
    std::list<io::FileInfo> files;
    io::fileManager->findFiles(folder, true, files);
    for (const io::FileInfo& f : files) {
        if (f.isDirectory) continue;
        std::string name = f.name;
        if (cutExtension) name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
        out += name + "\n";
    }
    return out;
}
} // namespace

std::string ObjectTemplateAdm::listMeshes() const { return listFiles("mesh/", true); }
std::string ObjectTemplateAdm::listTextures() const { return listFiles("texture/", false); }

std::string ObjectTemplateAdm::getObjectInfo(IObject* o) const {
    if (!o) return "No object";
    const std::string& name = o->getName();
    return "\"" + (name.empty() ? std::string("Untitled") : name) + "\" with ID " + std::to_string(o->getId()) +
           " of template " + getObjectTemplateInfo(o->getTemplate());
}

std::string ObjectTemplateAdm::getObjectTemplateInfo(const IObjectTemplate* t) const {
    if (!t) return "No object template";
    return "\"" + t->getName() + "\" of primitive " + getTemplateType(t);
}

std::string ObjectTemplateAdm::getTemplateType(const IObjectTemplate* t) const {
    if (!t) return "No object template";
    if (!world::objectTemplateManager) return {};
    return world::objectTemplateManager->getClassNameFromTemplateClassID(
        const_cast<IObjectTemplate*>(t)->getClassID());
}

void ObjectTemplateAdm::initMemStream() {
    if (m_memStream) {
        m_memStream->clear();
        return;
    }
    m_memStream = static_cast<io::IMemStream*>(createInstanceByClassId(io::CID_MemStream, io::IID_IMemStream));
    if (!m_memStream) m_memStream = new io::MemStream(); // a registry without the class (tools, tests)
}

std::string ObjectTemplateAdm::printTemplateCreationScript(const IObjectTemplate* t) {
    initMemStream();
    if (!m_memStream) return {};
    makeConsoleScript(t, m_memStream);
    return getAsString(m_memStream);
}

std::string ObjectTemplateAdm::printObjectCreationScript(IObject* o) {
    initMemStream();
    if (!m_memStream) return {};
    makeConsoleScript(o, m_memStream);
    return getAsString(m_memStream);
}

Vec3 ObjectTemplateAdm::setObjectToGround(IObject* o) const {
    return o ? o->getAbsolutePosition() : Vec3(0, 0, 0);
}

Mat4 ObjectTemplateAdm::getMoveObjectToCameraMatrix(IObject* o) const {
    // The server has no camera: the camera transformation is the identity.
    Mat4 m;
    const float radius = o ? o->getVisualBoundingRadius() : 0.0f;
    m.setTranslation(Vec3(0, 0, 3.0f * radius));
    return m;
}

bool ObjectTemplateAdm::setShowEntryPoints(bool show) {
    // Entry points would be drawn as scaled dummy spheres; this program draws nothing and
    // has no geometry to give them, so only the visible flag is set.
    if (!world::objectManager) return show;
    for (auto& [id, o] : world::objectManager->getAllRegisteredObjects())
        if (o->queryInterface(world::IID_IEntryPointObject)) o->updateFlags(world::OFVisible, 0);
    return show;
}

void ObjectTemplateAdm::quickReloadTemplate(const IObjectTemplate*) { KZR_LOG << "Tool removed"; }
void ObjectTemplateAdm::quickReloadActiveTemplate(const IObjectTemplate*) { KZR_LOG << "Tool removed"; }

} // namespace kelo::ruv::tool
