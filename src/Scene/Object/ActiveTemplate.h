#pragma once
// Small shared services of the object model: the active template under a class, the text
// forms of template, object and player references in console arguments, entry-point
// search, template helpers, tool predicates and script helpers.
#include <iosfwd>
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv::io {
class IMemStream;
class IStream;
} // namespace kelo::ruv::io

namespace kelo::ruv {
class IBase;
}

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

// The bundle template's list of child templates.
class IBundleTemplate {
public:
    virtual ~IBundleTemplate() = default;
    virtual int getChildCount() const = 0;
    virtual std::string getChildName(int index) const = 0;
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
