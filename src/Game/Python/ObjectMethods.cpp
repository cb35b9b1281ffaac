// The methods of object handles. Each receives the handle as argument 0 and reads its
// object anew at every call, so a handle whose object is gone raises the stale-handle
// error (isValid answers 0 instead).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <list>

#include "Game/Objects/Game/IControlPoint.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"
#include "IO/Console/Console.h"
#include "Math/Matrix.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::python {

namespace {

using world::IObject;

world::IArmorGLComp* armorOf(IObject* o) {
    return static_cast<world::IArmorGLComp*>(o->queryComponent(world::IID_IArmorGLComp, world::IID_IArmorGLComp));
}

PyObject* isValid(PyObject*, PyObject* args) {
    ObjectToken* token = nullptr;
    if (py_arg(args, 0, token)) return nullptr;
    return PyLong_FromLong(token->object.get() ? 1 : 0);
}

// Template property names reach the console as a line run at full access: only names
// made of letters, digits, '.' and '_' are run.
bool isPropertyName(const std::string& name) {
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return false;
    return true;
}

PyObject* getTemplateProperty(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    std::string name;
    if (py_arg(args, 0, o) + py_arg(args, 1, name)) return nullptr;
    if (!isPropertyName(name) || !io::mainConsole) return newNone();
    if (world::objectTemplateManager) world::objectTemplateManager->setActiveObjectTemplate(o->getTemplate());
    const int access = io::mainConsole->getAccess();
    io::mainConsole->setAccess(2);
    std::string out;
    io::mainConsole->executeLine("objectTemplate." + name + "\n", out, false, false, false, false, false);
    io::mainConsole->setAccess(access);
    return newString(out);
}

PyObject* getParent(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    return wrapObject(o->getParent());
}

PyObject* getChildren(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    std::deque<IObject*> children;
    for (IObject* c = o->getChild(); c; c = c->getNextSibling()) children.push_back(c);
    return buildObjectList(children);
}

PyObject* getPosition(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    return to_py(o->getAbsolutePosition());
}

PyObject* setPosition(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    Vec3 v;
    if (py_arg(args, 0, o) + py_arg(args, 1, v)) return nullptr;
    o->setAbsolutePosition(v);
    return newNone();
}

const Mat4& ownTransformation(IObject* o) {
    return o->getParent() ? o->getRelativeTransformation() : o->getAbsoluteTransformation();
}

PyObject* getRotation(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    float a = 0, b = 0, c = 0;
    getRotationZXY(ownTransformation(o), a, b, c);
    return to_py(Vec3(-c, -b, -a));
}

PyObject* setRotation(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    Vec3 v;
    if (py_arg(args, 0, o) + py_arg(args, 1, v)) return nullptr;
    Mat4 m = ownTransformation(o);
    setRotationZXY(m, -v.z, -v.y, -v.x);
    if (o->getParent()) o->setRelativeTransformation(m);
    else o->setAbsoluteTransformation(m);
    return newNone();
}

PyObject* getDamage(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    world::IArmorGLComp* armor = armorOf(o);
    return armor ? PyFloat_FromDouble(armor->getHitPoints()) : newNone();
}

PyObject* setDamage(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    double v = 0;
    if (py_arg(args, 0, o) + py_arg(args, 1, v)) return nullptr;
    if (world::IArmorGLComp* armor = armorOf(o)) armor->setHitPoints(static_cast<float>(v));
    return newNone();
}

PyObject* getOccupyingPlayers(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    std::list<world::IPlayer*> players;
    getAllPlayers(o, players);
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(players.size()));
    if (!tuple) return nullptr;
    Py_ssize_t i = 0;
    for (world::IPlayer* p : players) {
        PyObject* item = to_py(p);
        if (!item) {
            PyErr_Clear();
            item = newNone();
        }
        PyTuple_SET_ITEM(tuple, i++, item);
    }
    return tuple;
}

PyObject* getIsRemoteControlled(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    for (IObject* c = o->getChild(); c; c = c->getNextSibling())
        if (c->getTemplate() && c->getTemplate()->getClassID() == CID_RemoteControlledObjectTemplate)
            return PyLong_FromLong(1);
    return PyLong_FromLong(0);
}

PyObject* getIsWreck(PyObject*, PyObject* args) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o)) return nullptr;
    world::IArmorGLComp* armor = armorOf(o);
    return PyLong_FromLong(armor && armor->getStatus() == 1 ? 1 : 0);
}

// The control point and its template of a handle argument, or null with the error set.
world::IControlPoint* controlPointOf(PyObject* args, std::string& name, world::IControlPointTemplate*& t) {
    IObject* o = nullptr;
    if (py_arg(args, 0, o) + py_arg(args, 1, name)) return nullptr;
    auto* cp = static_cast<world::IControlPoint*>(o->queryInterface(world::IID_IControlPoint));
    if (!cp) {
        raiseRuntimeError("object isn't a control point");
        return nullptr;
    }
    t = o->getTemplate() ? static_cast<world::IControlPointTemplate*>(
                               o->getTemplate()->queryInterface(world::IID_IControlPointTemplate))
                         : nullptr;
    return cp;
}

PyObject* cp_getParam(PyObject*, PyObject* args) {
    std::string name;
    world::IControlPointTemplate* t = nullptr;
    world::IControlPoint* cp = controlPointOf(args, name, t);
    if (!cp) return nullptr;
    auto team = [&](int& v) { return py_arg(args, 2, v) == 0; };
    if (name == "team") return PyLong_FromLong(cp->getTeam());
    if (name == "takeOverChangePerSecond") return PyFloat_FromDouble(cp->getTakeOverChangePerSecond());
    if (name == "allowCaptureByTeam") {
        int tm = 0;
        if (!team(tm)) return nullptr;
        return PyLong_FromLong(cp->getAllowCaptureByTeam(tm) ? 1 : 0);
    }
    if (name == "supplyGroupsNeeded") {
        int tm = 0;
        if (!team(tm)) return nullptr;
        std::vector<world::SupplyGroup> groups;
        cp->getSupplyGroupsNeeded(tm, groups);
        PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(groups.size()));
        for (std::size_t i = 0; tuple && i < groups.size(); ++i)
            PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), Py_BuildValue("(ii)", groups[i].id, groups[i].flag ? 1 : 0));
        return tuple;
    }
    if (name == "flag") return PyLong_FromLong(cp->getFlag());
    // The rest are the template's values.
    static const char* const templateNames[] = {"onlyTakeableByTeam", "unableToChangeTeam", "isHemisphere",
                                                "supplyGroupId", "supplyValueNeeded", "supplyValue",
                                                "areaValue", "timeToLoseControl", "timeToGetControl",
                                                "enemyTicketLossWhenCaptured"};
    bool known = false;
    for (const char* n : templateNames) known = known || name == n;
    if (!known) return raiseRuntimeError("bad attribute");
    if (!t) return newNone();
    if (name == "onlyTakeableByTeam") return PyLong_FromLong(t->getOnlyTakeableByTeam());
    if (name == "unableToChangeTeam") return PyLong_FromLong(t->getUnableToChangeTeam() ? 1 : 0);
    if (name == "isHemisphere") return PyLong_FromLong(t->getIsHemisphere() ? 1 : 0);
    if (name == "supplyGroupId") return PyLong_FromLong(t->getGroupId());
    if (name == "timeToLoseControl") return PyFloat_FromDouble(t->getTimeToLoseControl());
    if (name == "timeToGetControl") return PyFloat_FromDouble(t->getTimeToGetControl());
    if (name == "enemyTicketLossWhenCaptured") return PyLong_FromLong(t->getEnemyTicketLossWhenCaptured());
    int tm = 0;
    if (!team(tm)) return nullptr;
    if (name == "supplyValueNeeded") return PyLong_FromLong(t->getSupplyValueNeeded(tm));
    if (name == "supplyValue") return PyLong_FromLong(t->getSupplyValue(tm));
    if (tm == 1) return PyLong_FromLong(t->getAreaValueTeam1());
    if (tm == 2) return PyLong_FromLong(t->getAreaValueTeam2());
    return raiseRuntimeError("invalid team");
}

PyObject* cp_setParam(PyObject*, PyObject* args) {
    std::string name;
    world::IControlPointTemplate* t = nullptr;
    world::IControlPoint* cp = controlPointOf(args, name, t);
    if (!cp) return nullptr;
    int v = 0;
    if (name == "team") {
        if (py_arg(args, 2, v)) return nullptr;
        cp->setTeam(static_cast<unsigned int>(v));
    } else if (name == "playerId") {
        if (py_arg(args, 2, v)) return nullptr;
        cp->setPlayer(v);
    } else if (name == "takeOverChangePerSecond") {
        double rate = 0;
        if (py_arg(args, 2, rate)) return nullptr;
        cp->setTakeOverChangePerSecond(static_cast<float>(rate));
    } else if (name == "allowCaptureByTeam") {
        int allow = 0;
        if (py_arg(args, 2, v) + py_arg(args, 3, allow)) return nullptr;
        cp->setAllowCaptureByTeam(v, allow > 0);
    } else if (name == "flag") {
        if (py_arg(args, 2, v)) return nullptr;
        cp->setFlag(v, false);
    } else {
        return raiseRuntimeError("bad attribute");
    }
    return newNone();
}

#define KZR_HANDLE_METHOD(name) {#name, mainThreadOnly<&name>, METH_VARARGS, nullptr}

PyMethodDef alwaysMethods[] = {
    KZR_HANDLE_METHOD(isValid),     KZR_HANDLE_METHOD(getTemplateProperty), KZR_HANDLE_METHOD(getParent),
    KZR_HANDLE_METHOD(getChildren), KZR_HANDLE_METHOD(getPosition),         KZR_HANDLE_METHOD(setPosition),
    KZR_HANDLE_METHOD(getRotation), KZR_HANDLE_METHOD(setRotation),
};
PyMethodDef armorMethods[] = {KZR_HANDLE_METHOD(getDamage), KZR_HANDLE_METHOD(setDamage)};
PyMethodDef pcoMethods[] = {KZR_HANDLE_METHOD(getOccupyingPlayers), KZR_HANDLE_METHOD(getIsRemoteControlled),
                            KZR_HANDLE_METHOD(getIsWreck)};
PyMethodDef cpMethods[] = {KZR_HANDLE_METHOD(cp_getParam), KZR_HANDLE_METHOD(cp_setParam)};

// A builtin function without self, bound to the handle: the handle arrives as argument 0.
void addSingleMethod(PyObject* handle, PyMethodDef& def) {
    PyObject* function = PyCFunction_New(&def, nullptr);
    PyObject* method = function ? PyMethod_New(function, handle) : nullptr;
    if (!method || PyObject_SetAttrString(handle, def.ml_name, method) != 0) PyErr_Clear();
    Py_XDECREF(method);
    Py_XDECREF(function);
}

template <std::size_t N>
void addMethods(PyObject* handle, PyMethodDef (&defs)[N]) {
    for (PyMethodDef& d : defs) addSingleMethod(handle, d);
}

} // namespace

void addObjectMethods(PyObject* handle, IObject*, bool hasArmor, bool isPlayerControlObject, bool isControlPoint) {
    addMethods(handle, alwaysMethods);
    if (hasArmor) addMethods(handle, armorMethods);
    if (isPlayerControlObject) addMethods(handle, pcoMethods);
    if (isControlPoint) addMethods(handle, cpMethods);
}

} // namespace kelo::ruv::python
