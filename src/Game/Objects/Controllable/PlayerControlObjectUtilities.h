#pragma once
// Walks over a vehicle's object tree: numbering its seats, collecting its controllable
// objects, weapons and the parts that take the driver's input, finding its entry point, the
// seat a player standing somewhere may enter, and switching a seated soldier's physics off
// and on. Breadth-first walks visit an object, then its children in order, level by level.
#include <map>
#include <vector>

#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;
class IPlayer;
class IPlayerControlObject;

// The spawn-point objects of root's tree (root included), depth first.
void findSpawnPoints(IObject* root, std::vector<IObject*>& out);
// Every controllable object of root's tree (root included) by pco id; the first found of an
// id stays.
void findPlayerControlObjects(IObject* root, std::map<int, IPlayerControlObject*>& map);
// Seats without a pco id take the lowest free ids, in tree order.
void postInitPcoId(IObject* root);
// The parts below obj that react to the driver's input (cameras, wings, engines, force
// objects, floating and rotational bundles); another seat's subtree is not entered. With
// stopAtFirst, obj itself being such a part ends the search.
void findPlayerInputObjects(IObject* obj, std::vector<IObject*>& list, bool stopAtFirst);
// Adds the weapons among control's descendants to it (another seat's are its own).
void collectWeapons(IPlayerControlObject* control);
// obj's place in control's weapon list, -1 when absent.
int getWeaponIndex(IPlayerControlObject* control, IObject* obj);
// The nearest entry point below the controllable object, level by level; none.
IObject* getEntryPoint(IPlayerControlObject* control);
// The controllable object of obj when it is free, intact, has an entry point and obj is
// within reach of pos (the entry point's radius, or radius).
IPlayerControlObject* validateZQEntryPoint(IObject* obj, const Vec3& pos, float radius, bool useEntryRadius);
// The seat a player at pos may enter: the nearest free seat of an intact vehicle of the
// player's team (or neutral) whose entry point is within reach; failing that, with
// allowTakeFromBot, the nearest seat a bot holds. A bot looks within 15 m.
IPlayerControlObject* ZQfindEntryPoint(const Vec3& pos, float radius, int team, IPlayer* player,
                                       bool useEntryRadius, bool allowTakeFromBot, bool rayTest);
// As ZQfindEntryPoint without entry radius, team or line of sight.
IPlayerControlObject* ZQfindPlayerControlObject(const Vec3& pos, float radius, IPlayer* player);
// The first helicopter engine (engine template of type 33) in obj, its following siblings and
// their descendants, depth first; none.
IObject* findHelicopterMainEngineObject(IObject* obj);
// A soldier sitting down stops moving and colliding on its own; getting up undoes it. Applied
// to obj and all its descendants.
void disablePhysicsOnSoldier(IObject* obj);
void reenablePhysicsOnSoldier(IObject* obj);

} // namespace kelo::ruv::world
