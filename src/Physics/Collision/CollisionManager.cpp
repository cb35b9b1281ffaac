#include "Physics/Collision/CollisionManager.h"

#include "Core/Debug.h"
#include "Core/LoadStat.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"
#include "Physics/Collision/CollisionDebugFaces.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"
#include "Physics/Debug/CollisionDebugTools.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

CollisionManager* collisionManager = nullptr;

namespace {

constexpr unsigned EventDrawDebugPrimitives = 0;
constexpr unsigned EventPreLoad = 2;
constexpr unsigned EventPostLoad = 3;
constexpr unsigned EventUpdateLoadStats = 4;
constexpr unsigned EventLoadingText = 7;
const char* const SoldierMeshName = "Soldier_CollisionMesh";
const char* const LoadingText = "Loading Collision Meshes..";
const char* const LoadPartName = "Collision";

std::string workingMeshPath() {
    std::string path = io::mainConsole ? io::mainConsole->getWorkingPath() : std::string();
    return path + "Meshes/";
}

} // namespace

CollisionManager::CollisionManager() {
    if (!collisionManager) collisionManager = this;
    if (!eventManager) return;
    eventManager->registerEvent(EC_Physics, EventDrawDebugPrimitives, "ECPhysicsEDrawDebugPrimitives");
    if (!eventManager->registerEventHandler(EC_Physics, this, 0))
        KZR_ERROR << "Failed to register CollisionManager as event handler for ECPhysics.";
    if (!eventManager->registerEventHandler(EC_Core, this, 0))
        KZR_ERROR << "Failed to register CollisionManager as event handler for ECCore.";
    m_listening = true;
}

CollisionManager::~CollisionManager() {
    if (m_listening && eventManager) {
        eventManager->unregisterEvent(EC_Physics, EventDrawDebugPrimitives);
        eventManager->unregisterEventHandler(EC_Physics, this);
        eventManager->unregisterEventHandler(EC_Core, this);
    }
    for (auto& [name, list] : m_collisionMeshes) releaseAll(list);
    if (collisionManager == this) collisionManager = nullptr;
}

IBase* CollisionManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_ICollisionManager) return this;
    return nullptr;
}

void CollisionManager::releaseAll(TemplateList& list) {
    // Instances keep their own reference: a template in use lives on (unloaded or not)
    // until its last instance is gone.
    for (CollisionMeshTemplate*& t : list) {
        if (t) t->release();
        t = nullptr;
    }
    list.clear();
}

void CollisionManager::init() {
    m_drawDistance = 200.0f;
    m_geometry = false;
    m_activeLod = 0;
    m_drawOnlyRoot = m_drawMeshes = m_drawBoundingBoxes = m_drawPivots = m_drawNormals = false;
    m_drawTestedFaces = m_drawIntersectFaces = m_drawSoldierMesh = m_drawPrimitives = m_drawForces = false;
    m_postFrameMeshes.clear();
}

void CollisionManager::create(const std::string& name) {
    if (m_collisionMeshes.count(name)) return;
    auto* t = new CollisionMeshTemplate;
    t->m_name = name;
    t->m_path = workingMeshPath();
    t->m_objectTemplate = objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
    TemplateList& list = m_collisionMeshes[name];
    list.push_back(t);
    if (!m_useDeferredLoading) {
        t->m_requested = true;
        load(list);
    }
}

CollisionMeshTemplate* CollisionManager::getCollisionMeshTemplate(const std::string& name) const {
    auto it = m_collisionMeshes.find(name);
    if (it == m_collisionMeshes.end() || it->second.empty()) return nullptr;
    return it->second[0];
}

CollisionMesh* CollisionManager::getCollisionMeshPart(const std::string& name, int part) {
    if (part < 0) return nullptr;
    auto it = m_collisionMeshes.find(name);
    if (it == m_collisionMeshes.end()) return nullptr;
    TemplateList& list = it->second;
    if (static_cast<std::size_t>(part) >= list.size()) list.resize(part + 1, nullptr);
    if (!list[part]) list[part] = new CollisionMeshTemplate;
    list[part]->m_requested = true;
    return new CollisionMesh(list[part]);
}

void CollisionManager::deleteCollisionMesh(const std::string& name) {
    auto it = m_collisionMeshes.find(name);
    if (it == m_collisionMeshes.end()) return;
    releaseAll(it->second);
    m_collisionMeshes.erase(it);
}

void CollisionManager::addToPostFrameUpdate(ICollisionMesh* mesh) {
    if (mesh) m_postFrameMeshes.push_back(mesh->getWeakPtr());
}

void CollisionManager::postFrameUpdate() {
    for (WeakPtr<ICollisionMesh>& w : m_postFrameMeshes)
        if (ICollisionMesh* mesh = w.get()) mesh->executeSetGeometry(false);
    m_postFrameMeshes.clear();
    // Nothing on the server draws the debug primitives: they last one frame.
    m_lines.clear();
    m_lineColors.clear();
    m_triangles.clear();
    m_triangleColors.clear();
}

void CollisionManager::drawLine(const Vec3& from, const Vec3& to, unsigned color) {
    if (!m_drawPrimitives) return;
    m_lines.push_back(from);
    m_lines.push_back(to);
    m_lineColors.push_back(color);
}

void CollisionManager::drawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, unsigned color) {
    if (!m_drawPrimitives) return;
    m_triangles.push_back(a);
    m_triangles.push_back(b);
    m_triangles.push_back(c);
    m_triangleColors.push_back(color);
}

void CollisionManager::drawForce(const Vec3& position, const Vec3& force, unsigned color) {
    if (!m_drawPrimitives || !m_drawForces) return;
    drawLine(position, position + force, color);
    drawLine(position + force * 0.9f, position + force, 0xFF0000FFu);
}

void CollisionManager::handleEvent(EventCategory category, unsigned int eventId, EventNode*, void*) {
    if (category == EC_Core && eventId == EventPreLoad) preLevelLoad();
    else if (category == EC_Core && eventId == EventPostLoad) postLevelLoad();
    else if (category == EC_Physics && eventId == EventDrawDebugPrimitives) drawDebug();
}

void CollisionManager::drawDebug() {
    CollisionDebugState s;
    s.drawMeshes = m_drawMeshes;
    s.drawBoundingBoxes = m_drawBoundingBoxes;
    s.drawPivots = m_drawPivots;
    s.drawSoldierMesh = m_drawSoldierMesh;
    s.drawTestedFaces = m_drawTestedFaces;
    s.drawIntersectFaces = m_drawIntersectFaces;
    s.drawPrimitives = m_drawPrimitives;
    s.drawForces = m_drawForces;
    s.activeLod = m_activeLod;
    s.geometry = m_geometry ? 1 : 0;
    s.drawDistance = m_drawDistance;
    s.lines.swap(m_lines);
    s.lineColors.swap(m_lineColors);
    s.triangles.swap(m_triangles);
    s.triangleColors.swap(m_triangleColors);
    // The server registers no line drawer: the primitives are only emptied.
    drawDebugPrimitives(s, nullptr, testedFaces, intersectFaces, nullptr, nullptr);
    drawDebugCollisionMeshes(s);
}

void CollisionManager::preLevelLoad() {
    init();
    for (auto& [name, list] : m_collisionMeshes)
        if (!list.empty() && list[0]) list[0]->m_requested = false;
}

void CollisionManager::postLevelLoad() {
    if (!m_useDeferredLoading) return;
    if (eventManager)
        eventManager->postEvent(EC_Engine, EventLoadingText, const_cast<char*>(LoadingText), 0.0f);
    for (auto it = m_collisionMeshes.begin(); it != m_collisionMeshes.end();) {
        const TemplateList& list = it->second;
        if (!list.empty() && list[0] && list[0]->m_requested) {
            ++it;
            continue;
        }
        releaseAll(it->second);
        it = m_collisionMeshes.erase(it);
    }
    // One file key per file: directory (with '/') and name, lower case, ".." folded.
    std::map<std::string, TemplateList*, NoCaseStringCompare> keys;
    for (auto& [name, list] : m_collisionMeshes) {
        const CollisionMeshTemplate* t0 = list.empty() ? nullptr : list[0];
        if (!t0) continue;
        std::string key = getLowerCase(getFixPath(t0->m_path, '/') + t0->m_name);
        goUpInPath(key);
        keys.emplace(key, &list);
    }
    NextLoadPart part{static_cast<std::uint32_t>(keys.size()), 0.5f, LoadPartName};
    if (eventManager) eventManager->postEvent(EC_Core, EventUpdateLoadStats, &part, 0.0f);
    for (auto& [key, list] : keys) load(*list);
}

void CollisionManager::load(TemplateList& list) {
    if (list.empty() || !list[0]) return;
    CollisionMeshTemplate* t0 = list[0];
    if (t0->m_loaded) return;
    if (t0->m_name == SoldierMeshName) {
        t0->load(nullptr, t0->m_objectTemplate, false);
        t0->m_requested = false;
        return;
    }
    const std::string fileName = t0->m_path + t0->m_name + ".collisionMesh";
    if (!io::fileManager) return;
    io::IStream* stream = io::fileManager->open(fileName, io::FM_Open, io::FA_Read, 0);
    if (!stream) return;
    std::string data;
    const bool whole = readWholeStream(stream, data);
    stream->release();
    if (!whole) {
        KZR_LOG << "Collision mesh " << fileName << " could not be read";
        return;
    }
    MeshReader in(data.data(), data.size());
    std::uint32_t major = 0, minor = 0, count = 0;
    if (!in.u32(major) || !in.u32(minor) || !in.u32(count) || !in.fits(count, 4)) {
        KZR_LOG << "Collision mesh " << fileName << " refused: "
                << (in.ok() ? std::string("the template count exceeds the file") : in.reason());
        return;
    }
    if (count > list.size()) list.resize(count, nullptr);
    int failMark = -1;
    bool anyGeom0 = false;
    bool refused = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        bool ok = false;
        if (!refused) {
            if (!list[i]) list[i] = new CollisionMeshTemplate;
            CollisionMeshTemplate* t = list[i];
            t->setVersionToLoad(major, minor);
            ok = t->load(&in, t0->m_objectTemplate, true);
            t->m_requested = false;
            if (t->isGeomValid(0)) anyGeom0 = true;
            if (i == 0) t->verifyPivot();
            if (!t->getLoadError().empty()) {
                // The stream stands inside the refused body: what follows cannot be read.
                KZR_LOG << "Collision mesh " << fileName << ": template " << i
                        << " refused: " << t->getLoadError();
                refused = true;
            }
        }
        if (ok) failMark = -1;
        else if (failMark == -1) failMark = static_cast<int>(i);
    }
    if (failMark >= 1) {
        for (std::size_t i = static_cast<std::size_t>(failMark); i < list.size(); ++i)
            if (list[i]) {
                list[i]->release();
                list[i] = nullptr;
            }
        list.resize(static_cast<std::size_t>(failMark));
        count = static_cast<std::uint32_t>(failMark);
    }
    if (!anyGeom0)
        for (std::uint32_t i = 0; i < count; ++i)
            if (list[i]) list[i]->setUseCollisionAsFirstPerson();
    if (list[0]) list[0]->buildEdgeInfo();
}

} // namespace kelo::ruv::world
