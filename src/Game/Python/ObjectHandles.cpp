#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/ObjectHandles.h"

#include <algorithm>
#include <cctype>

#include "Core/IClassManager.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonComp.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::python {

namespace {

// The capsule's name; its texts in errors stay those of the handle's token.
const char* const TokenName = "host.ObjectToken";

void destruct_token(PyObject* capsule) {
    delete static_cast<ObjectToken*>(PyCapsule_GetPointer(capsule, TokenName));
    PyErr_Clear();
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool setIntAttr(PyObject* o, const char* name, int v) {
    PyObject* value = PyLong_FromLong(v);
    const bool ok = value && PyObject_SetAttrString(o, name, value) == 0;
    Py_XDECREF(value);
    return ok;
}

} // namespace

PyObject* to_py(world::IObject* object) { return wrapObject(object); }

PyObject* wrapObject(world::IObject* object) {
    if (!object) return newNone();
    PythonHostData& d = *pyHostData();
    auto* comp = static_cast<PythonComp*>(object->queryComponent(IID_IPythonComp, IID_IPythonComp));
    if (comp) {
        if (PyObject* handle = comp->getPythonObject()) {
            Py_INCREF(handle);
            return handle;
        }
        // A released handle or one of an earlier interpreter is never handed out again.
    }
    if (!d.objectClass.isCurrent()) return newNone();

    auto* token = new ObjectToken{object->getWeakPtr()};
    PyObject* capsule = PyCapsule_New(token, TokenName, destruct_token);
    if (!capsule) {
        delete token;
        PyErr_Clear();
        return newNone();
    }
    PyObject* handle = PyObject_CallNoArgs(d.objectClass.get());
    if (!handle) {
        Py_DECREF(capsule);
        PyErr_Clear();
        return newNone();
    }
    const bool hasArmor = object->queryComponent(world::IID_IArmorGLComp, world::IID_IArmorGLComp) != nullptr;
    const bool isPco = object->queryInterface(world::IID_IPlayerControlObject) != nullptr;
    const bool isCp = object->queryInterface(world::IID_IControlPoint) != nullptr;
    addObjectMethods(handle, object, hasArmor, isPco, isCp);
    const bool tokenSet = PyObject_SetAttrString(handle, "token", capsule) == 0;
    Py_DECREF(capsule);
    if (!tokenSet) {
        Py_DECREF(handle);
        PyErr_Clear();
        return newNone();
    }
    world::IObjectTemplate* t = object->getTemplate();
    PyObject* name = newString(t ? t->getName() : std::string());
    if (!name || PyObject_SetAttrString(handle, "templateName", name) != 0) PyErr_Clear();
    Py_XDECREF(name);
    if (!setIntAttr(handle, "hasArmor", hasArmor) || !setIntAttr(handle, "isPlayerControlObject", isPco) ||
        !setIntAttr(handle, "isControlPoint", isCp))
        PyErr_Clear();

    if (comp) {
        comp->setPythonObject(PyRef::borrow(handle));
    } else {
        comp = new PythonComp(PyRef::borrow(handle));
        const bool kept = object->setComponent(IID_IPythonComp, comp);
        comp->release();
        if (!kept) {
            Py_DECREF(handle);
            return newNone();
        }
    }
    return handle;
}

int parse_arg(PyObject* handle, ObjectToken*& token) {
    PyObject* capsule = PyObject_GetAttrString(handle, "token");
    if (!capsule || !PyCapsule_CheckExact(capsule)) {
        Py_XDECREF(capsule);
        PyErr_Clear();
        PyErr_SetString(PyExc_RuntimeError, "the token attribute is missing or not a PyCObject");
        return 1;
    }
    // A capsule that is not a token of this host counts as broken.
    auto* t = PyCapsule_IsValid(capsule, TokenName) ? static_cast<ObjectToken*>(PyCapsule_GetPointer(capsule, TokenName))
                                                    : nullptr;
    Py_DECREF(capsule);
    PyErr_Clear();
    if (!t) {
        PyErr_SetString(PyExc_RuntimeError, "broken token");
        return 1;
    }
    token = t;
    return 0;
}

int parse_arg(PyObject* handle, world::IObject*& object) {
    ObjectToken* token = nullptr;
    if (parse_arg(handle, token)) {
        PyErr_Clear();
        PyErr_SetString(PyExc_RuntimeError, "unknown marshalling error while extracting IObject token");
        return 1;
    }
    world::IObject* o = token->object.get();
    if (!o) {
        PyErr_SetString(PyExc_RuntimeError,
                        "the specified object was deleted on the engine side (use isValid() to be sure)");
        return 1;
    }
    object = o;
    return 0;
}

template <>
int py_arg<world::IObject*>(PyObject* args, int index, world::IObject*& out) {
    PyObject* item = nullptr;
    if (py_arg<PyObject*>(args, index, item)) return 1;
    return parse_arg(item, out);
}

template <>
int py_arg<ObjectToken*>(PyObject* args, int index, ObjectToken*& out) {
    PyObject* item = nullptr;
    if (py_arg<PyObject*>(args, index, item)) return 1;
    return parse_arg(item, out);
}

PyObject* buildObjectList(const std::deque<world::IObject*>& objects) {
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(objects.size()));
    if (!tuple) {
        PyErr_Clear();
        return raiseRuntimeError("out of memory creating object result tuple");
    }
    Py_ssize_t i = 0;
    for (world::IObject* o : objects) {
        PyObject* h = wrapObject(o);
        if (!h) {
            PyErr_Clear();
            h = newNone();
        }
        PyTuple_SET_ITEM(tuple, i++, h);
    }
    return tuple;
}

void getAllPlayers(world::IObject* object, std::list<world::IPlayer*>& players) {
    if (!object || object->hasFlags(world::OFDisabled)) return;
    world::IObjectTemplate* t = object->getTemplate();
    if (t && t->getClassID() == CID_SoldierTemplate && object->getParent()) return;
    if (auto* pco = static_cast<world::IPlayerControlObject*>(object->queryInterface(world::IID_IPlayerControlObject))) {
        world::IPlayer* p = pco->getOccupingPlayer();
        if (p && p->getIsAlive()) players.push_back(p);
    }
    for (world::IObject* c = object->getChild(); c; c = c->getNextSibling()) getAllPlayers(c, players);
}

PyObject* omgr_getObjectsOfType(PyObject*, PyObject* args) {
    std::string typeName;
    if (py_arg(args, 0, typeName)) return nullptr;
    unsigned int cid = 0;
    if (!classManager || !classManager->getClassID(typeName, cid)) return raiseRuntimeError("unknown object type");
    std::deque<world::IObject*> found;
    if (world::objectManager)
        for (const auto& [id, o] : world::objectManager->getAllObjectsFromGrid())
            if (o && o->getTemplate() && o->getTemplate()->getClassID() == cid) found.push_back(o);
    return buildObjectList(found);
}

PyObject* omgr_getObjectsOfTemplate(PyObject*, PyObject* args) {
    std::string templateName;
    if (py_arg(args, 0, templateName)) return nullptr;
    const std::string wanted = lower(templateName);
    std::deque<world::IObject*> found;
    if (world::objectManager)
        for (const auto& [id, o] : world::objectManager->getAllObjectsFromGrid())
            if (o && o->getTemplate() && lower(o->getTemplate()->getName()) == wanted) found.push_back(o);
    return buildObjectList(found);
}

} // namespace kelo::ruv::python
