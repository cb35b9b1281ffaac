#include "IO/Console/ConsoleManager.h"

#include <cstring>

#include "IO/Console/ConsoleObjects.h"

namespace kelo::ruv::console {

Manager* manager = new Manager();

Object::~Object() = default;

int Object::executeBinary(unsigned char*, int, std::string*, void*) const { return 0; }
int Object::compile(std::string*, int, unsigned char*) const { return 0; }

std::string Object::execute(std::string* args, int count, void* context) const {
    if (count > getMaxNumArgs()) return "ERROR, To many args";
    if (count < getMinNumArgs()) return "ERROR, To few args";
    // The packed form holds each text and its terminator; sized for the texts given.
    std::size_t size = 1;
    for (int i = 0; i < count; ++i) size += args[i].size() + 1;
    std::vector<unsigned char> data(size);
    compile(args, count, data.data());
    std::string result;
    executeBinary(data.data(), count, &result, context);
    return result;
}

ObjectWrapper::ObjectWrapper(ConsoleObject* binding)
    : Object(binding->getFunctionName(), binding->getObjectName()), mBinding(binding) {}

ObjectWrapper::~ObjectWrapper() { delete mBinding; }

int ObjectWrapper::getFlags() const {
    const bool value = mBinding->hasReturnValue();
    switch (mBinding->getType()) {
    case COTSetGet: return value ? 0x5A : 0x7A;
    case COTGet: return value ? 0x4A : 0x6A;
    case COTSet: return value ? 0x52 : 0x72;
    default: return value ? 0x40 : 0x60;
    }
}

const char* ObjectWrapper::getArgTypeName(int index) const {
    return index == 0 ? mBinding->getReturnType() : mBinding->getArgType(index - 1);
}

int ObjectWrapper::compile(std::string* args, int count, unsigned char* data) const {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        std::memcpy(data + written, args[i].c_str(), args[i].size() + 1);
        written += static_cast<int>(args[i].size()) + 1;
    }
    return written;
}

int ObjectWrapper::executeBinary(unsigned char* data, int count, std::string* result, void*) const {
    if (count > ConsoleMaxArgs) count = ConsoleMaxArgs;
    std::string args[ConsoleMaxArgs];
    int read = 0;
    for (int i = 0; i < count; ++i) {
        const char* text = reinterpret_cast<const char*>(data + read);
        args[i] = text;
        read += static_cast<int>(args[i].size()) + 1;
    }
    const std::string value = mBinding->execute(args, count);
    if (result) *result = value;
    return read;
}

Wrapper::Wrapper(Object* object) : mObject(object) {}
Wrapper::~Wrapper() { delete mObject; }

int Wrapper::getType() const {
    const int flags = mObject->getFlags();
    const bool read = flags & OF_Readable, write = flags & OF_Writable;
    if (read && write) return COTSetGet;
    if (read) return COTGet;
    if (write) return COTSet;
    return COTMethod;
}

const char* Wrapper::typeName(int index) const {
    const char* raw = mObject->getArgTypeName(index);
    if (!raw) return nullptr;
    const char* shown = manager ? manager->getNameForType(raw) : nullptr;
    return shown ? shown : raw;
}

const char* Wrapper::getArgType(int index) const {
    if (index < 0 || index >= mObject->getMaxNumArgs()) return nullptr;
    return typeName(index + 1);
}

bool Wrapper::isActive() const {
    if (!(mObject->getFlags() & OF_UsesObjectProperty)) return true;
    const Object* property = manager ? manager->getObjectProperty(mObject->getObjectName()) : nullptr;
    if (!property) return false;
    void* current = (property->getFlags() & OF_UsesObjectProperty) ? nullptr : property->getReturnObjectPtr(nullptr);
    return current != nullptr || mObject->applyConverter(current) != nullptr;
}

bool Manager::NoCaseCharPtrCompare::operator()(const char* a, const char* b) const {
    if (!a || !b) return a < b;
    return compareIgnoreCase(a, b) < 0;
}

Manager::~Manager() {
    for (ObjectsInfo* info : mObjectSets) {
        if (mainConsoleObjects) mainConsoleObjects->unregisterConsoleObjects(info->wrappers);
        for (ConsoleObject* wrapper : info->wrappers) delete wrapper;
        delete info;
    }
}

void Manager::registerNameForType(const char* typeName, const char* shownName) {
    if (!typeName || !shownName) return;
    mTypeNames[typeName] = shownName;
}

const char* Manager::getNameForType(const char* typeName) const {
    if (!typeName) return nullptr;
    auto it = mTypeNames.find(typeName);
    return it == mTypeNames.end() ? nullptr : it->second.c_str();
}

Object* Manager::getFunctionObjectProperty(const char* name) const {
    if (!name) return nullptr;
    auto it = mObjectProperties.find(name);
    return it == mObjectProperties.end() ? nullptr : it->second;
}

const std::vector<Object*>* Manager::getObjects(const char* objectName) const {
    auto it = mObjectsByName.find(objectName);
    return it == mObjectsByName.end() ? nullptr : &it->second;
}

Object* Manager::getObject(const char* functionName, const char* objectName) const {
    const std::vector<Object*>* objects = getObjects(objectName);
    if (!objects || !functionName) return nullptr;
    for (Object* o : *objects)
        if (o->getFunctionName() && compareIgnoreCase(o->getFunctionName(), functionName) == 0) return o;
    return nullptr;
}

void Manager::registerObjects(std::vector<Object*>* objects, const char* firstName, const char* secondName) {
    if (!objects) return;
    auto* info = new ObjectsInfo{firstName, secondName, objects, {}};
    mObjectSets.push_back(info);
    for (Object* o : *objects) {
        if (!o) continue;
        o->setId(static_cast<unsigned int>(mObjectsById.size()));
        mObjectsById.push_back(o);
        mObjectsByName[o->getObjectName()].push_back(o);
        const int flags = o->getFlags();
        if (!(flags & OF_IsObjectProperty)) info->wrappers.push_back(new Wrapper(o));
        else if (!(flags & OF_UsesObjectProperty) && o->getReturnObjectName())
            mObjectProperties[o->getReturnObjectName()] = o;
    }
    if (mainConsoleObjects) mainConsoleObjects->registerConsoleObjects(info->wrappers);
}

Object* Manager::getObjectOfId(unsigned int id) const { return id < mObjectsById.size() ? mObjectsById[id] : nullptr; }

IBase* ModuleConsole::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer) ? this : nullptr;
}

bool ModuleConsole::init() {
    manager->registerNameForType("std::string", "string");
    manager->registerNameForType("std::string&", "string");
    manager->registerNameForType("const std::string&", "string");
    return true;
}

} // namespace kelo::ruv::console
