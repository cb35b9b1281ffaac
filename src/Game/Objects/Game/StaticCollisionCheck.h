#pragma once
// A content check of the loaded world: for every static object with a collision mesh it
// reports, at one level of detail, each edge that more than two faces share. The report
// goes to "collisionCheck.txt" in the level's directory and ends with the total.
#include <map>
#include <string>

namespace kelo::ruv::world {

class IObject;
using ObjectIdMap = std::map<unsigned int, IObject*>;

// The report's file name inside the level's directory.
inline constexpr const char* collisionCheckReportName = "collisionCheck.txt";

// The report over the objects (roots of the grid, by id), in ascending id order: a heading
// per static object with a collision mesh, an error line per edge use beyond two, and the
// total. An object whose mesh lacks the level of detail is skipped with a note.
std::string collisionCheckReport(const ObjectIdMap& objects, int lod);

// Builds the report and writes it into the level's directory ("GSLevelDirectory" followed
// by "GSLoadLevel"); a level path that leaves the mod's directory is refused with a log
// line, and a report that cannot be written is logged. The world is not changed.
void checkStaticCollisionMeshes(int lod);

} // namespace kelo::ruv::world
