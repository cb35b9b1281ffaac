#pragma once
// Small shared services of the object model: the active template under a class, the text
// forms of template, object and player references in console arguments, entry-point
// search, template helpers, tool predicates and script helpers.
#include <iosfwd>
#include <string>

#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class IMemStream;
class IStream;
} // namespace kelo::ruv::io

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;
class IPlayer;

constexpr unsigned int IID_IEntryPointObject = 50022;
constexpr unsigned int IID_IBundleTemplate = 50021;
constexpr unsigned int IID_ISpawnPoint = 50300;
constexpr unsigned int CID_SpawnPointTemplate = 38026;
constexpr unsigned int CID_ControlPointTemplate = 38053;
constexpr unsigned int CID_EngineTemplate = 38006;

// An entry point: an object (a seat's way in) that answers IID_IEntryPointObject.
using IEntryPointObject = IObject;

class IPlayerControlObject;

// What an entry point object offers beyond IObject (entryPointOf finds it).
class IEntryPoint {
public:
    // Whether the player may enter now; seat is not changed.
    virtual bool enter(IPlayer* player, int& seat) = 0;
    virtual bool exit(IPlayer* player) = 0;
    virtual IPlayer* getPlayer() = 0;
    // The nearest player-control object above the entry point (none until its init).
    virtual IPlayerControlObject* getLinkedPlayerControlObject() = 0;

protected:
    ~IEntryPoint() = default;
};

// The entry point operations of an object that answers IID_IEntryPointObject, or null.
IEntryPoint* entryPointOf(IObject* object);

// The bundle template's list of child templates (a template answers it through
// queryImplementation and queryInterface with IID_IBundleTemplate).
class IBundleTemplate : public IBase {
public:
    virtual int getChildCount() const = 0;
    virtual std::string getChildName(int index) const = 0;
    // Appends a child entry (a sound template's name is kept once) and returns its index.
    virtual int addTemplate(const std::string& name) = 0;
    virtual void removeTemplate(int index) = 0;
    virtual int getNoTemplates() const = 0;
    virtual void setTransformation(const Mat4& m, int index) = 0;
    // The entry's name, or an empty name for an index out of range.
    virtual std::string getTemplate(int index) const = 0;
    // The entry's transformation, or the identity for an index out of range.
    virtual const Mat4& getTransformation(int index) const = 0;
    virtual void renameChildTemplate(const std::string& oldName, const std::string& newName) = 0;
};

// Console argument holders.
struct IObjectTemplate_ptrproxy {
    IObjectTemplate* p = nullptr;
};
struct IObject_ptrproxy {
    IObject* p = nullptr;
};

// The active template viewed as the template class cid; null when there is none or it is
// not of that class.
void* getActiveTemplate(unsigned int cid);

// "NoObjectTemplate" or the template's name; reading takes one word and looks it up.
std::ostream& operator<<(std::ostream& os, const IObjectTemplate_ptrproxy& t);
std::istream& operator>>(std::istream& is, IObjectTemplate_ptrproxy& t);
// "NoObject", the object's name, or "id" + its id. A word starting with "id" (any case) is
// read as an id (what does not parse, or does not fit 32 bits, finds no object).
std::ostream& operator<<(std::ostream& os, const IObject_ptrproxy& o);
std::istream& operator>>(std::istream& is, IObject_ptrproxy& o);
// "NoPlayer" or the player's name; reading takes one word and asks the player manager.
std::ostream& operator<<(std::ostream& os, const IPlayer* player);
std::istream& operator>>(std::istream& is, IPlayer*& player);

// The nearest entry point within radius other than the one the player sits in.
IEntryPointObject* findEntryPoint(IPlayer* player, const Vec3& position, float radius);
void togglePlayerEntryPoint(IPlayer* player, IEntryPointObject* target, float radius);
// The first engine object named templateName (case-sensitive) from start on.
IObject* findEngine(IObject* start, const std::string& templateName);
void turnOffPreCacheOnTemplateAndAllChildren(IObjectTemplate* t);
// Attaches a new networkable of the class to the object, described by its template's info.
bool setNetworkableComp(IObject* object, unsigned int networkableClassId);

} // namespace kelo::ruv::world

namespace kelo::ruv::tool {

bool isSpawnPoint(world::IObject* object);
bool isControlPoint(world::IObject* object);
bool isObjectSpawner(world::IObject* object);
bool isSpawnPointTemplate(const world::IObjectTemplate* t);
bool isControlPointTemplate(const world::IObjectTemplate* t);
bool isObjectSpawnerTemplate(const world::IObjectTemplate* t);
bool makeConsoleScript(const IBase* thing, io::IStream* stream);
std::string getAsString(io::IMemStream* stream);

} // namespace kelo::ruv::tool
