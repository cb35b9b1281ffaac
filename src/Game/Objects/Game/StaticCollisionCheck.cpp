#include "Game/Objects/Game/StaticCollisionCheck.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "IO/File/IFileSystem.h"
#include "Physics/Collision/CollisionFace.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectPredicator.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"

namespace kelo::ruv::world {

namespace {

// Static objects with a collision mesh: no physics node, or one that does not move.
class NoMobilePredicate : public ObjectPredicator {
public:
    bool predicate(IObject* o) override {
        return o->collisionMesh && (!o->physicsNode || !o->physicsNode->getIsMobile());
    }
    unsigned int getFlags() override { return 0x1000000; }
    bool performCulling(IObject*) override { return true; }
};

void writeVertex(std::ostream& out, const Vec3& v) { out << v.x << '/' << v.y << '/' << v.z; }

// The object's part of the report; adds its faulty edges to errors.
void checkObject(IObject* o, int lod, std::unordered_map<std::uint32_t, int>& edges, std::ostream& out,
                 int& errors) {
    IObjectTemplate* t = o->getTemplate();
    out << "\nChecking collision mesh " << (t ? t->getName() : std::string()) << " on lodlevel " << lod << "\n";
    ICollisionMesh* mesh = o->collisionMesh;
    if (lod < 0 || !mesh->hasLod(lod)) {
        out << "Skipped: the collision mesh has no lodlevel " << lod << "\n";
        return;
    }
    const int faceCount = mesh->getFaceCount(lod);
    const int vertexCount = mesh->getVertexCount(lod);
    const CollisionFace* faces = mesh->getFaceVector(lod);
    const Vec3* vertices = mesh->getVertexVector(lod);
    if (faceCount > 0 && (!faces || !vertices)) {
        out << "Skipped: the collision mesh holds no faces on lodlevel " << lod << "\n";
        return;
    }
    for (int f = 0; f < faceCount; ++f)
        for (int i = 0; i < 3; ++i)
            if (faces[f].v[i] >= vertexCount) {
                out << "Skipped: face " << f << " names vertex " << faces[f].v[i] << " of " << vertexCount << "\n";
                return;
            }
    edges.clear();
    for (int f = 0; f < faceCount; ++f) {
        int previous = faces[f].v[2];
        for (int i = 0; i < 3; ++i) {
            const int current = faces[f].v[i];
            const std::uint32_t lo = static_cast<std::uint32_t>(current < previous ? current : previous);
            const std::uint32_t hi = static_cast<std::uint32_t>(current < previous ? previous : current);
            const int count = ++edges[lo << 16 | hi];
            if (count > 2) {
                out << "ERROR: " << count << " found using edge ";
                writeVertex(out, vertices[current]);
                out << "\t\t";
                writeVertex(out, vertices[previous]);
                out << "\n";
                ++errors;
            }
            previous = current;
        }
    }
}

} // namespace

std::string collisionCheckReport(const ObjectIdMap& objects, int lod) {
    std::ostringstream out;
    int errors = 0;
    NoMobilePredicate isStatic;
    std::unordered_map<std::uint32_t, int> edges;
    for (const auto& entry : objects)
        if (entry.second && !entry.second->getParent() && isStatic.predicate(entry.second))
            checkObject(entry.second, lod, edges, out, errors);
    out << "\nTotal number of errors: " << errors << "\n";
    return out.str();
}

void checkStaticCollisionMeshes(int lod) {
    const std::string level = settings ? settings->stringGet("GSLevelDirectory", "") + settings->stringGet("GSLoadLevel", "")
                                       : std::string();
    const std::string path = (level.empty() ? std::string() : level + "/") + collisionCheckReportName;
    if (!tool::isConfinedToolPath(path)) {
        KZR_LOG << "CollisionCheck.checkStaticCollisionMeshes: the report " << path
                << " lies outside the mod's directory, refused";
        return;
    }
    ObjectIdMap objects; // a copy: the check runs over the world as it was when it began
    if (objectManager) objects = objectManager->getAllObjectsFromGrid();
    const std::string report = collisionCheckReport(objects, lod);
    if (!io::fileManager ||
        !io::fileManager->writeFile(path, report.data(), static_cast<unsigned int>(report.size()), true))
        KZR_LOG << "CollisionCheck.checkStaticCollisionMeshes: could not write the report " << path;
}

} // namespace kelo::ruv::world
