// The saving side of the template administration: templates and placed objects written
// back as console scripts, the spawn files of a level, the flattened file of all used
// templates, loading, and restoring an archive into the working directory.
#include <cmath>
#include <list>
#include <set>
#include <unordered_map>
#include <vector>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "IO/Console/Console.h"
#include "IO/File/File.h"
#include "IO/File/IFileSystem.h"
#include "IO/MemStream.h"
#include "IO/Network/NetworkableInfo.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::tool {

using world::IObject;
using world::IObjectTemplate;

namespace {
constexpr unsigned int IID_ICameraObject = 50023;
constexpr unsigned int CID_EffectBundleTemplate = 38004;
constexpr unsigned int CID_WheelEffectBundle = 38020;
constexpr unsigned int CID_AirDraftEffectBundleTemplate = 38021;
constexpr unsigned int CID_GroundEffectBundleTemplate = 38022;
constexpr unsigned int CID_FloatingBundleTemplate = 38008;
constexpr unsigned int CID_WingTemplate = 38019;
constexpr std::uint32_t OFCreatedByTool = 0x20000;
// Bundles nest at most this deep; a deeper chain is a cycle in the content.
constexpr int MaxHierarchyDepth = 64;
// Includes nest at most this deep in addFile.
constexpr int MaxIncludeDepth = 16;

unsigned int classOf(const IObjectTemplate* t) { return const_cast<IObjectTemplate*>(t)->getClassID(); }

bool isEffectBundle(const IObjectTemplate* t) {
    const unsigned int c = classOf(t);
    return c == CID_EffectBundleTemplate || c == CID_WheelEffectBundle || c == CID_AirDraftEffectBundleTemplate ||
           c == CID_GroundEffectBundleTemplate;
}

world::IBundleTemplate* bundleOf(const IObjectTemplate* t) {
    return static_cast<world::IBundleTemplate*>(
        const_cast<IObjectTemplate*>(t)->queryImplementation(world::IID_IBundleTemplate));
}

void writeText(io::IStream* stream, const std::string& text) {
    if (stream && !text.empty()) stream->write(text.data(), static_cast<unsigned int>(text.size()));
}

bool openForWriting(io::File& file, const std::string& name) { return file.open(name, io::FM_Create, io::FA_Write); }

// A template name that becomes part of a file name must not move out of its folder.
bool usableInPath(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// A relative name of the working directory: no root, no drive, no ".." above its start.
// The folded name, or empty when the name leaves.
std::string foldRelative(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return {};
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (part == "..") {
                if (parts.empty()) return {};
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += name[i];
        }
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(const std::string& path) {
    std::string::size_type cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void addFileAt(const std::string& path, io::File& out, int depth, std::set<std::string>& chain) {
    if (path.empty()) return;
    if (depth > MaxIncludeDepth || chain.count(path)) {
        KZR_LOG << "addFile: include cycle or too deep nesting at " << path;
        return;
    }
    io::File in;
    if (!in.open(path, io::FM_Open, io::FA_Read)) return;
    chain.insert(path);
    const std::string dir = folderOf(path);
    const std::string workingPath = "console.workingPath " + dir + "\r\n";
    out.write(workingPath);
    int failures = 0;
    std::string line;
    while (failures < 5) {
        line.clear();
        if (!in.read(line, '\n')) {
            ++failures;
            continue;
        }
        failures = 0;
        if (equalsIgnoreCase(line.c_str(), "rem", 3) || line == "\r") continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (equalsIgnoreCase(line.c_str(), "include", 7)) {
            // "include <file>": the file relative to this one's folder; a bare "include"
            // names nothing.
            if (line.size() > 8) {
                addFileAt(dir + line.substr(8), out, depth + 1, chain);
                out.write(workingPath);
            }
            continue;
        }
        out.write(line + "\r\n");
    }
    chain.erase(path);
}

// Grid order key of positions closer than 0.3: cells of 0.3 a side.
struct CellKey {
    const IObjectTemplate* t;
    long long x, y, z;
    bool operator==(const CellKey& o) const { return t == o.t && x == o.x && y == o.y && z == o.z; }
};
struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        std::size_t h = std::hash<const void*>()(k.t);
        for (long long v : {k.x, k.y, k.z}) h = h * 1000003u ^ std::hash<long long>()(v);
        return h;
    }
};

long long cellOf(float v) {
    const double c = std::floor(static_cast<double>(v) / 0.3);
    // Far-off or non-finite positions share the edge cells; the distance test still decides.
    if (!(c > -4.0e15)) return -4000000000000000LL;
    if (!(c < 4.0e15)) return 4000000000000000LL;
    return static_cast<long long>(c);
}
} // namespace

void makeDirectory(const std::string& path) {
    // Creates nothing: reports once per separator level, as it always has.
    std::string rest = path;
    for (int level = 0; level < 256; ++level) {
        KZR_LOG << "vyr: this a broken function--don't use it";
        std::string::size_type cut = rest.find('\\');
        if (cut == std::string::npos) cut = rest.find('/');
        if (cut == std::string::npos) return;
        rest = rest.substr(cut + 1);
    }
}

void addFile(const std::string& path, io::File& out) {
    std::set<std::string> chain;
    addFileAt(path, out, 0, chain);
}

void ObjectTemplateAdm::writeHeader(io::IStream* stream, const std::string& name, Header form) {
    writeText(stream, form == Header::InHierarchy ? "\n\nrem *** " + name + " ***\n"
                                                  : "rem\nrem *** " + name + " ***\nrem\n");
}

void ObjectTemplateAdm::writeTemplateScript(io::IStream* stream, const IObjectTemplate* t) {
    makeConsoleScript(t, stream);
}

int ObjectTemplateAdm::getTemplateCategory(const IObjectTemplate* t) {
    const unsigned int c = classOf(t);
    if (c == world::CID_SpringTemplate || c == CID_FloatingBundleTemplate || c == world::CID_EngineTemplate ||
        c == CID_WingTemplate)
        return 1;
    return 0;
}

void ObjectTemplateAdm::walkHierarchy(const IObjectTemplate* t, WrittenTemplates& written, Header form, int depth,
                                      io::IStream* const streams[3]) {
    if (!(t->getFlags() & world::TFIsNotSaveable)) {
        io::IStream* stream = streams[getTemplateCategory(t)];
        writeHeader(stream, t->getName(), form);
        writeTemplateScript(stream, t);
    }
    world::IBundleTemplate* bundle = bundleOf(t);
    if (!bundle) return;
    if (depth >= MaxHierarchyDepth) {
        KZR_LOG << "Template " << t->getName() << ": bundle members nest too deep; the rest is not written";
        return;
    }
    for (int i = 0; i < bundle->getChildCount(); ++i) {
        const std::string name = bundle->getChildName(i);
        if (name.empty()) break;
        IObjectTemplate* member = getTemplateFromName(name);
        if (!member || (member->getFlags() & world::TFSaveInSeparateFile) || written.count(name)) continue;
        written.insert(name);
        walkHierarchy(member, written, form, depth + 1, streams);
    }
}

void ObjectTemplateAdm::saveTemplateHierarchy(io::IStream* stream, const IObjectTemplate* t,
                                              WrittenTemplates& written) {
    io::IStream* const streams[3] = {stream, stream, stream};
    if (t) walkHierarchy(t, written, Header::InHierarchy, 0, streams);
}

void ObjectTemplateAdm::saveTemplateHierarchy2(io::IStream* objects, io::IStream* physics, io::IStream* third,
                                               const IObjectTemplate* t, WrittenTemplates& written) {
    io::IStream* const streams[3] = {objects, physics, third};
    if (t) walkHierarchy(t, written, Header::InHierarchy, 0, streams);
}

void ObjectTemplateAdm::saveVehiclesTemplateHierarchy(io::IStream* stream, const IObjectTemplate* t,
                                                      WrittenTemplates& written) {
    io::IStream* const streams[3] = {stream, stream, stream};
    if (t) walkHierarchy(t, written, Header::Separate, 0, streams);
}

bool ObjectTemplateAdm::saveHierarchyToFile(const std::string& file, const IObjectTemplate* t, Header form) {
    // Written into memory first: the file is replaced only when nothing else lives in it.
    io::IMemStream* buffer = new io::MemStream();
    WrittenTemplates written{t->getName()};
    io::IStream* const streams[3] = {buffer, buffer, buffer};
    walkHierarchy(t, written, form, 0, streams);
    if (world::objectTemplateManager) {
        for (IObjectTemplate* other : world::objectTemplateManager->getGlobalTemplateList()) {
            if (written.count(other->getName())) continue;
            const std::string& otherFile = world::objectTemplateManager->getWorkingFolderAndFile(other->getName());
            if (!otherFile.empty() && equalsIgnoreCase(otherFile, file)) {
                KZR_LOG << "Template " << t->getName() << " not saved: " << file << " also holds template "
                        << other->getName();
                buffer->release();
                return false;
            }
        }
    }
    io::File out;
    bool ok = openForWriting(out, file);
    if (ok && buffer->getSize() > 0) ok = out.write(buffer->getPtr(), buffer->getSize()) == buffer->getSize();
    buffer->release();
    return ok;
}

bool ObjectTemplateAdm::saveTemplate(const IObjectTemplate* t, const std::string&) {
    if (!t) return false;
    std::string file =
        world::objectTemplateManager ? world::objectTemplateManager->getWorkingFolderAndFile(t->getName()) : "";
    if (file.empty()) {
        if (!usableInPath(t->getName())) return false;
        file = isEffectBundle(t) ? "Objects/Effects/" + t->getName() + "/Effects.con" : "Objects/" + t->getName() + ".con";
    }
    if (!(t->getFlags() & world::TFSaveInSeparateFile)) return false;
    makeDirectory(folderOf(file));
    return saveHierarchyToFile(file, t, Header::InHierarchy);
}

bool ObjectTemplateAdm::saveVehicleTemplate(const IObjectTemplate* t, const std::string&) {
    if (!t || !(t->getFlags() & world::TFSaveInSeparateFile) || !usableInPath(t->getName())) return false;
    return saveHierarchyToFile("Objects/Vehicles/Assembly/" + t->getName() + "/Objects.con", t, Header::Separate);
}

bool ObjectTemplateAdm::saveTemporaryVehicleTemplate(const IObjectTemplate* t, const std::string&) {
    if (!t || !(t->getFlags() & world::TFSaveInSeparateFile) || !usableInPath(t->getName())) return false;
    return saveHierarchyToFile("Objects/Assembly/" + t->getName() + "/Temporary.txt", t, Header::Separate);
}

bool ObjectTemplateAdm::saveTemplateToFile(const std::string& templateName, const std::string&) {
    IObjectTemplate* t = getTemplateFromName(templateName);
    if (!t || !(t->getFlags() & world::TFSaveInSeparateFile) || !usableInPath(templateName)) return false;
    const std::string folder = "SavedObjects/" + templateName + "/";
    io::File objects, physics, weapons;
    if (!openForWriting(objects, folder + "Objects.con") || !openForWriting(physics, folder + "Physics.con") ||
        !openForWriting(weapons, folder + "Weapons.con"))
        return false;
    WrittenTemplates written;
    saveTemplateHierarchy2(objects.getStream(), physics.getStream(), weapons.getStream(), t, written);
    return true;
}

bool ObjectTemplateAdm::saveAllTemplates(const std::string& fileName) {
    if (!world::objectTemplateManager) return false;
    std::string header = "rem\nrem *** Templates in separate files ***\nrem\n";
    WrittenTemplates written;
    const std::list<IObjectTemplate*> templates = world::objectTemplateManager->getGlobalTemplateList();
    for (IObjectTemplate* t : templates) {
        if (!(t->getFlags() & world::TFSaveInSeparateFile) || written.count(t->getName())) continue;
        written.insert(t->getName());
        if (!usableInPath(t->getName())) continue;
        const std::string file = "object/" + t->getName() + ".con";
        io::File out;
        if (!openForWriting(out, file)) continue;
        saveTemplateHierarchy(out.getStream(), t, written);
        header += "run " + file + "\n";
    }
    io::File main;
    if (!openForWriting(main, fileName)) return false;
    writeText(main.getStream(), header);
    for (IObjectTemplate* t : templates) {
        if (written.count(t->getName())) continue;
        written.insert(t->getName());
        if (t->getFlags() & world::TFIsNotSaveable) continue;
        writeHeader(main.getStream(), t->getName(), Header::Separate);
        writeTemplateScript(main.getStream(), t);
    }
    return true;
}

bool ObjectTemplateAdm::saveAllSpawnTemplates(const std::string& fileName, bool spawnPoints, bool objectSpawners,
                                              bool controlPoints) {
    io::File out;
    if (!openForWriting(out, fileName)) return false;
    if (!world::objectTemplateManager) return true;
    WrittenTemplates written;
    for (IObjectTemplate* t : world::objectTemplateManager->getGlobalTemplateList()) {
        if (written.count(t->getName())) continue;
        written.insert(t->getName());
        if ((spawnPoints && isSpawnPointTemplate(t)) || (objectSpawners && isObjectSpawnerTemplate(t)) ||
            (controlPoints && isControlPointTemplate(t)))
            saveTemplateHierarchy(out.getStream(), t, written);
    }
    return true;
}

bool ObjectTemplateAdm::saveAllUsedTemplates(const std::string& fileName) const {
    io::File out;
    if (!openForWriting(out, fileName)) return false;
    std::vector<std::string> files;
    std::set<std::string> seen; // lower case
    auto collect = [&](const std::string& file) {
        if (!equalsIgnoreCase(file.c_str(), "objects/", 8)) return;
        if (seen.insert(getLowerCase(file)).second) files.push_back(file);
    };
    if (world::objectTemplateManager) {
        std::vector<const IObjectTemplate*> used;
        used.reserve(2000);
        world::objectTemplateManager->getAllUsedTemplates(used);
        for (const IObjectTemplate* t : used) collect(world::objectTemplateManager->getWorkingFolderAndFile(t->getName()));
    }
    if (io::networkableInfoManager)
        for (const io::INetworkableInfo* info : io::networkableInfoManager->getAllUsedTemplates())
            collect(io::networkableInfoManager->getWorkingFolderAndFile(info->getName()));
    for (const std::string& file : files) addFile(file, out);
    out.write(std::string("console.workingPath \"\"\r\n"));
    return true;
}

bool ObjectTemplateAdm::saveTemplateTreeStructure(const std::string& templateName, const std::string& fileName) {
    IObjectTemplate* t = getTemplateFromName(templateName);
    if (!t) return false;
    io::File out;
    if (!openForWriting(out, fileName)) return false;
    saveTreeStructure(out.getStream(), t, 0);
    return true;
}

void ObjectTemplateAdm::saveTreeStructure(io::IStream* stream, const IObjectTemplate* t, int depth) {
    writeText(stream, std::string(static_cast<std::size_t>(4 * depth), ' ') + getTemplateType(t) + " : " +
                          t->getName() + "\n");
    world::IBundleTemplate* bundle = bundleOf(t);
    if (!bundle) return;
    if (depth >= MaxHierarchyDepth) {
        KZR_LOG << "Template " << t->getName() << ": bundle members nest too deep; the rest is not listed";
        return;
    }
    for (int i = 0; i < bundle->getChildCount(); ++i) {
        const std::string name = bundle->getChildName(i);
        if (name.empty()) break;
        if (IObjectTemplate* member = getTemplateFromName(name)) saveTreeStructure(stream, member, depth + 1);
    }
}

bool ObjectTemplateAdm::saveAllObjects(const std::string& fileName, bool spawnPoints, bool objectSpawners,
                                       bool controlPoints) {
    if (world::objectManager) {
        // An object of a template closer than 0.3 to an earlier one of the same template (in
        // grid order) is a duplicate. Every object, kept or not, marks its place.
        std::unordered_map<CellKey, std::vector<IObject*>, CellKeyHash> cells;
        std::vector<IObject*> duplicates;
        for (auto& [id, o] : world::objectManager->getAllObjectsFromGrid()) {
            const Vec3 p = o->getAbsolutePosition();
            const IObjectTemplate* t = o->getTemplate();
            const long long cx = cellOf(p.x), cy = cellOf(p.y), cz = cellOf(p.z);
            bool duplicate = false;
            for (long long dx = -1; dx <= 1 && !duplicate; ++dx)
                for (long long dy = -1; dy <= 1 && !duplicate; ++dy)
                    for (long long dz = -1; dz <= 1 && !duplicate; ++dz) {
                        auto it = cells.find(CellKey{t, cx + dx, cy + dy, cz + dz});
                        if (it == cells.end()) continue;
                        for (IObject* earlier : it->second)
                            if ((earlier->getAbsolutePosition() - p).lengthSq() < 0.09f) {
                                duplicate = true;
                                break;
                            }
                    }
            cells[CellKey{t, cx, cy, cz}].push_back(o);
            if (duplicate) duplicates.push_back(o);
        }
        // Through the object manager: a cached object is parked, not destroyed under the cache.
        for (IObject* o : duplicates) world::objectManager->destroyObject(o);
        world::objectManager->destroyObjects();
    }
    io::File out;
    if (!openForWriting(out, fileName)) return false;
    if (!world::objectManager) return true;
    for (auto& [id, o] : world::objectManager->getAllObjectsFromGrid()) {
        if (!(o->flags & OFCreatedByTool) || o->getParent()) continue;
        if (isSpawnPoint(o) != spawnPoints || isObjectSpawner(o) != objectSpawners || isControlPoint(o) != controlPoints)
            continue;
        if (o->queryInterface(IID_ICameraObject)) continue;
        if (o->queryInterface(world::IID_IPlayerControlObject) && !m_saveVehicles) continue;
        writeText(out.getStream(), "rem\nrem *** " + o->getName() + " ***\nrem\n");
        makeConsoleScript(o, out.getStream());
    }
    return true;
}

bool ObjectTemplateAdm::saveAllSpawners() {
    saveSpawners(true, true, true);
    return true;
}

void ObjectTemplateAdm::saveSpawners(bool soldierSpawns, bool objectSpawns, bool controlPoints) {
    if (soldierSpawns) {
        saveAllObjects("temp/SoldierSpawns.con", true, false, false);
        saveAllSpawnTemplates("temp/SoldierSpawnTemplates.con", true, false, false);
    }
    if (objectSpawns) {
        saveAllObjects("temp/ObjectSpawns.con", false, true, false);
        saveAllSpawnTemplates("temp/ObjectSpawnTemplates.con", false, true, false);
    }
    if (controlPoints) {
        saveAllObjects("temp/ControlPoints.con", false, false, true);
        saveAllSpawnTemplates("temp/ControlPointTemplates.con", false, false, true);
    }
}

bool ObjectTemplateAdm::saveAllTemplatesAndObjects(const std::string& objectFile, const std::string& templateFile) {
    return saveAllTemplates(templateFile) && saveAllObjects(objectFile, false, false, false);
}

namespace {
// A script named at the console runs only when it is relative and inside the working tree.
bool confinedScript(const std::string& path) {
    if (!foldRelative(path).empty()) return true;
    KZR_LOG << "refused to run a script outside the working directory: " << path;
    return false;
}
} // namespace

bool ObjectTemplateAdm::loadAllObjects(const std::string& fileName, const std::string& folder) {
    if (!confinedScript(folder + fileName)) return false;
    deleteAllObjects();
    if (io::mainConsole) io::mainConsole->run(folder + fileName);
    if (world::objectManager) world::objectManager->setActiveObject(nullptr);
    return true;
}

bool ObjectTemplateAdm::loadAllTemplates(const std::string& fileName, const std::string& folder) {
    if (!confinedScript(folder + fileName)) return false;
    deleteAllTemplates();
    if (io::mainConsole) io::mainConsole->run(folder + fileName);
    if (world::objectTemplateManager) world::objectTemplateManager->setActiveObjectTemplate(nullptr);
    return true;
}

bool ObjectTemplateAdm::loadAllTemplatesAndObjects(const std::string& objectFile, const std::string& objectFolder,
                                                   const std::string& templateFile,
                                                   const std::string& templateFolder) {
    return loadAllTemplates(templateFile, templateFolder) && loadAllObjects(objectFile, objectFolder);
}

int ObjectTemplateAdm::restoreFolderFromArchive(const std::string& archiveName) {
    if (!io::fileManager) return 0;
    io::IArchive* archive = io::fileManager->openArchive(archiveName, false);
    if (!archive) return 0;
    std::list<io::FileInfo> entries;
    archive->findFiles("", true, entries);
    int count = 0;
    std::vector<char> buffer;
    for (const io::FileInfo& entry : entries) {
        if (entry.isDirectory) continue;
        // An entry's name becomes a path only when it stays inside the working directory.
        const std::string target = foldRelative(entry.name);
        if (target.empty()) {
            KZR_LOG << "restoreFolderFromArchive: entry " << entry.name << " would leave the target folder; skipped";
            continue;
        }
        if (entry.size > MaxRestoredFileSize) {
            KZR_LOG << "RQX: unable to allocate memory!";
            continue;
        }
        buffer.resize(entry.size);
        unsigned int read = 0;
        if (!archive->readFile(entry.name, buffer.data(), entry.size, read) || read != entry.size) continue;
        ++count;
        io::File out;
        if (openForWriting(out, target) && entry.size) out.write(buffer.data(), entry.size);
    }
    archive->release();
    return count;
}

int ObjectTemplateAdm::saveFolderToArchive(const std::string&, bool, bool) {
    // The file collector yields no files, so nothing is ever written.
    return 0;
}

} // namespace kelo::ruv::tool
