// Script radius triggers: a source object, a filter (one template, or player-controlled
// objects with a living occupant), a radius and a callback told of every object that
// enters or leaves. A few triggers are evaluated per frame, round-robin.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "Game/GameLogic/IGameLogic.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/ObjectFilters.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"
#include "Math/Matrix.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::python {

namespace {

// Trigger ids of the whole process: the first trigger is 4001; a failed create uses one
// up too. Never reset, never reused.
std::int32_t trigger_id = 4000;

// The evaluations of one frame.
constexpr int TriggerBudget = 5;

using TriggerList = std::list<RadiusTrigger>;

TriggerList::iterator findTrigger(PythonHostData& d, std::int32_t id) {
    return std::find_if(d.triggers.begin(), d.triggers.end(), [id](const RadiusTrigger& t) { return t.id == id; });
}

bool memberLess(const TriggerMember& a, const TriggerMember& b) { return a.first < b.first; }

bool roundRunning() {
    return gameLogic && gameLogic->getGameStatus() == GSPlaying && gameLogic->getBeginRoundState() == 3;
}

// The object's weak record is taken only once it counts as a member.
bool holdsObject(const std::vector<TriggerMember>& set, const world::IObject* object) {
    auto it = std::lower_bound(set.begin(), set.end(), TriggerMember{object, {}}, memberLess);
    return it != set.end() && it->first == object && it->second.get() == object;
}

// One callback call; the trigger is read before the call and never touched after it.
void fireTriggerEvent(const RadiusTrigger& t, PythonHost::TriggerMode mode, world::IObject* object) {
    if (!t.ignoreRoundState && !roundRunning()) return;
    const Py_ssize_t n = t.userData ? 5 : 4;
    PyObject* args = PyTuple_New(n);
    if (!args) {
        PyErr_Clear();
        return;
    }
    PyTuple_SET_ITEM(args, 0, PyLong_FromLong(t.id));
    PyObject* source = wrapObject(t.source.get());
    PyTuple_SET_ITEM(args, 1, source ? source : newNone());
    PyObject* handle = wrapObject(object);
    PyTuple_SET_ITEM(args, 2, handle ? handle : newNone());
    PyTuple_SET_ITEM(args, 3, PyLong_FromLong(mode == PythonHost::TMEntered ? 1 : 0));
    if (t.userData) {
        Py_INCREF(t.userData.get());
        PyTuple_SET_ITEM(args, 4, t.userData.get());
    }
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!PyTuple_GET_ITEM(args, i)) {
            Py_DECREF(args);
            PyErr_Clear();
            return;
        }
    PyRef callback = t.callback; // the callback may destroy its trigger
    PyObject* r = callScript(callback.get(), args);
    Py_DECREF(args);
    if (r) Py_DECREF(r);
    else PyErr_Clear();
}

bool inUpperHalf(world::IObject* source, world::IObject* object) {
    const Vec3 up = source->getAbsoluteTransformation().getRow(1);
    const Vec3 off = object->getAbsolutePosition() - source->getAbsolutePosition();
    return off.x * up.x + off.y * up.y + off.z * up.z >= 0.0f;
}

bool filterAccepts(const RadiusTrigger& t, world::IObject* object) {
    if (t.isPco) {
        PCOPredicator pco;
        return pco.predicate(object);
    }
    TemplatePredicator byTemplate(t.objectTemplate);
    return byTemplate.predicate(object);
}

// Scratch storage of the pass, reused from frame to frame.
struct TriggerScratch {
    std::vector<world::IObject*> found;
};
TriggerScratch scratch;

// Evaluates the trigger at the cursor and reports the differences. Callbacks may create
// or destroy triggers: after each one the trigger is looked up again by id, and the
// remaining calls are dropped once it is gone.
void evaluateTrigger(PythonHostData& d, RadiusTrigger& t) {
    world::IObject* source = t.source.get();
    scratch.found.clear();
    const float radius = t.radius;
    if (world::objectManager && std::isfinite(radius) && radius >= 0.0f) {
        PCOPredicator pco;
        TemplatePredicator byTemplate(t.objectTemplate);
        world::ObjectPredicator* filter = t.isPco ? static_cast<world::ObjectPredicator*>(&pco) : &byTemplate;
        world::objectManager->getObjectsFromGrid(source->getAbsolutePosition(), radius, scratch.found, filter);
    }
    std::vector<TriggerMember> now;
    now.reserve(scratch.found.size());
    for (world::IObject* o : scratch.found) {
        if (!o || (t.hemisphere && !inUpperHalf(source, o))) continue;
        now.emplace_back(o, WeakPtr<world::IObject>{});
    }
    std::sort(now.begin(), now.end(), memberLess);
    now.erase(std::unique(now.begin(), now.end(), [](const TriggerMember& a, const TriggerMember& b) {
                  return a.first == b.first;
              }),
              now.end());
    for (TriggerMember& m : now) {
        // A member kept from before keeps its weak record.
        auto old = std::lower_bound(t.inside.begin(), t.inside.end(), m, memberLess);
        if (old != t.inside.end() && old->first == m.first && old->second.get() == m.first) m.second = old->second;
        else m.second = const_cast<world::IObject*>(m.first)->getWeakPtr();
    }
    std::vector<TriggerMember> entered, left;
    for (const TriggerMember& m : now)
        if (!holdsObject(t.inside, m.first)) entered.push_back(m);
    for (const TriggerMember& m : t.inside)
        if (m.second.get() != m.first || !holdsObject(now, m.first)) left.push_back(m);
    t.inside.swap(now);

    const std::int32_t id = t.id;
    for (const TriggerMember& m : entered) {
        auto it = findTrigger(d, id);
        if (it == d.triggers.end()) return;
        if (world::IObject* o = m.second.get()) fireTriggerEvent(*it, PythonHost::TMEntered, o);
    }
    for (const TriggerMember& m : left) {
        auto it = findTrigger(d, id);
        if (it == d.triggers.end()) return;
        fireTriggerEvent(*it, PythonHost::TMLeft, m.second.get());
    }
}

} // namespace

void PythonHost::updateTriggers() {
    PythonHostData& d = *m_data;
    if (d.triggers.empty()) return;
    Entry entry(*this);
    int budget = TriggerBudget;
    bool wrapped = false;
    for (;;) {
        if (d.triggerCursor == d.triggers.end()) {
            if (wrapped) break;
            wrapped = true;
            d.triggerCursor = d.triggers.begin();
        }
        if (--budget < 0) break;
        if (d.triggerCursor == d.triggers.end()) continue;
        auto current = d.triggerCursor;
        if (!current->source.get()) {
            ++d.triggerCursor;
            d.triggers.erase(current);
            continue;
        }
        evaluateTrigger(d, *current);
        // Callbacks that created or destroyed triggers put the cursor on the first one;
        // the pass goes on from its successor.
        if (d.triggerCursor != d.triggers.end()) ++d.triggerCursor;
        if (!d.initialized) break;
    }
}

void PythonHost::updateTriggersFromObject(world::IObject* object) {
    PythonHostData& d = *m_data;
    if (!object || d.triggers.empty()) return;
    Entry entry(*this);
    // Callbacks may change the list: walk a copy of the ids.
    std::vector<std::int32_t> ids;
    ids.reserve(d.triggers.size());
    for (const RadiusTrigger& t : d.triggers) ids.push_back(t.id);
    WeakPtr<world::IObject> weak = object->getWeakPtr();
    for (std::int32_t id : ids) {
        world::IObject* o = weak.get();
        if (!o || !d.initialized) return;
        auto it = findTrigger(d, id);
        if (it == d.triggers.end()) continue;
        RadiusTrigger& t = *it;
        world::IObject* source = t.source.get();
        if (!source) continue;
        const Vec3 dv = source->getAbsolutePosition() - o->getAbsolutePosition();
        const float r = t.radius;
        const bool within = r * r > dv.x * dv.x + dv.y * dv.y + dv.z * dv.z;
        const TriggerMember member{o, {}};
        auto pos = std::lower_bound(t.inside.begin(), t.inside.end(), member, memberLess);
        const bool held = pos != t.inside.end() && pos->first == o && pos->second.get() == o;
        // The same filter and half-space as the per-frame pass.
        if (within && filterAccepts(t, o) && (!t.hemisphere || inUpperHalf(source, o))) {
            if (held) continue;
            if (pos != t.inside.end() && pos->first == o) pos->second = o->getWeakPtr(); // a stale record there
            else t.inside.insert(pos, TriggerMember{o, o->getWeakPtr()});
            fireTriggerEvent(t, TMEntered, o);
        } else if (held && !within) {
            t.inside.erase(pos);
            fireTriggerEvent(t, TMLeft, o);
        }
    }
}

PyObject* trig_create(PyObject*, PyObject* args) {
    if (trigger_id == INT32_MAX) return raiseRuntimeError("no trigger id left");
    const std::int32_t id = ++trigger_id;
    ObjectToken* token = nullptr;
    PyObject* callback = nullptr;
    std::string templateName;
    double radius = 0.0;
    int hemisphere = 0;
    PyObject* userData = nullptr;
    int ignoreRoundState = 0;
    if (py_arg(args, 0, token) || py_arg(args, 1, callback) || py_arg(args, 2, templateName) ||
        py_arg(args, 3, radius) || py_arg(args, 4, hemisphere) || py_arg(args, 5, userData))
        return nullptr;
    if (PyTuple_Size(args) > 6 && py_arg(args, 6, ignoreRoundState)) return nullptr;
    world::IObject* source = token->object.get();
    if (!source) return raiseRuntimeError("trigger source object no longer exists");
    if (!PyCallable_Check(callback)) return raiseRuntimeError("expected a callable");
    world::IObjectTemplate* t =
        world::objectTemplateManager ? world::objectTemplateManager->getTemplate(templateName) : nullptr;
    const bool isPco = !t && templateName == "<<PCO>>";
    if (!t && !isPco) {
        const std::string text = "unknown object template '" + templateName + "'";
        return raiseRuntimeError(text.c_str());
    }
    PythonHostData& d = *pyHostData();
    RadiusTrigger& trig = d.triggers.emplace_back();
    trig.id = id;
    trig.isPco = isPco;
    trig.objectTemplate = t;
    trig.source = source->getWeakPtr();
    trig.radius = static_cast<float>(radius);
    trig.callback = PyRef::borrow(callback);
    if (userData != Py_None) trig.userData = PyRef::borrow(userData);
    trig.hemisphere = hemisphere;
    trig.ignoreRoundState = ignoreRoundState;
    d.triggerCursor = d.triggers.begin();
    return PyLong_FromLong(id);
}

PyObject* trig_getObjects(PyObject*, PyObject* args) {
    int id = 0;
    if (py_arg(args, 0, id)) return nullptr;
    PythonHostData& d = *pyHostData();
    auto it = findTrigger(d, id);
    if (it == d.triggers.end()) return raiseRuntimeError("no such trigger");
    // Copy first: making a handle may run script code.
    std::vector<WeakPtr<world::IObject>> members;
    members.reserve(it->inside.size());
    for (const TriggerMember& m : it->inside) members.push_back(m.second);
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(members.size()));
    if (!tuple) return nullptr;
    Py_ssize_t i = 0;
    for (const auto& w : members) {
        PyObject* h = wrapObject(w.get());
        if (!h) {
            PyErr_Clear();
            h = newNone();
        }
        PyTuple_SET_ITEM(tuple, i++, h);
    }
    return tuple;
}

PyObject* trig_destroy(PyObject*, PyObject* args) {
    int id = 0;
    if (py_arg(args, 0, id)) return nullptr;
    PythonHostData& d = *pyHostData();
    auto it = findTrigger(d, id);
    if (it == d.triggers.end()) return raiseRuntimeError("no such trigger");
    // Dropping the callback or the user data may run script code: take them out first.
    TriggerList removed;
    removed.splice(removed.begin(), d.triggers, it);
    d.triggerCursor = d.triggers.begin();
    removed.clear();
    return newNone();
}

PyObject* trig_destroyAll(PyObject*, PyObject*) {
    PythonHostData& d = *pyHostData();
    TriggerList removed;
    removed.swap(d.triggers);
    d.triggerCursor = d.triggers.begin();
    removed.clear();
    return newNone();
}

} // namespace kelo::ruv::python
