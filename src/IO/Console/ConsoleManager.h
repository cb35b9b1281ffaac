#pragma once
// The console manager family: the manager's name tables (type-name aliases, object
// properties, command objects by object name), the command-object interface and the two
// adapters between command objects and bindings. On the server only the type-name aliases
// are filled; the interpreter's object path serves command objects registered here.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Core/IClassManager.h"
#include "Core/StringUtil.h"
#include "IO/Console/ConsoleObject.h"

namespace kelo::ruv::console {

// Flag bits of Object::getFlags.
enum ObjectFlags : int {
    OF_UsesObjectProperty = 0x01, // the target is looked up in the object-property table
    OF_Property = 0x02,
    OF_IsObjectProperty = 0x04,   // the object is an object property, not a command
    OF_Readable = 0x08,
    OF_Writable = 0x10,
    OF_NoValue = 0x20,
    OF_Adapted = 0x40,
};

// A command object: runs with its arguments packed by compile (NUL-terminated texts).
class Object {
public:
    Object(const char* functionName, const char* objectName) : mFunctionName(functionName), mObjectName(objectName) {}
    virtual ~Object();
    virtual int executeBinary(unsigned char* data, int count, std::string* result, void* context) const;
    virtual int compile(std::string* args, int count, unsigned char* data) const;
    // "ERROR, To many args" / "ERROR, To few args" outside the counts; else packs the
    // arguments and runs executeBinary.
    virtual std::string execute(std::string* args, int count, void* context) const;
    virtual int getMaxNumArgs() const = 0;
    virtual int getMinNumArgs() const = 0;
    virtual int getFlags() const = 0;
    virtual const char* getArgTypeName(int index) const = 0; // 0: the result, 1 and up: arguments
    virtual void* applyConverter(void* object) const { return object; }
    virtual void* getReturnObjectPtr(void*) const { return nullptr; }
    virtual const char* getReturnObjectName() const { return nullptr; }

    const char* getFunctionName() const { return mFunctionName; }
    const char* getObjectName() const { return mObjectName; }
    unsigned int getId() const { return mId; }
    void setId(unsigned int id) { mId = id; }

protected:
    const char* mFunctionName;
    const char* mObjectName;
    unsigned int mId = 0;
};

// A binding seen as a command object; owns the binding.
class ObjectWrapper : public Object {
public:
    explicit ObjectWrapper(ConsoleObject* binding);
    ~ObjectWrapper() override;
    int executeBinary(unsigned char* data, int count, std::string* result, void* context) const override;
    int compile(std::string* args, int count, unsigned char* data) const override;
    int getMaxNumArgs() const override { return mBinding->getMaxNoArgs(); }
    int getMinNumArgs() const override { return mBinding->getMinNoArgs(); }
    int getFlags() const override;
    const char* getArgTypeName(int index) const override;

private:
    ConsoleObject* mBinding;
};

// A command object seen as a binding; owns the object.
class Wrapper : public ConsoleObject {
public:
    explicit Wrapper(Object* object);
    ~Wrapper() override;
    Object* getObject() const override { return mObject; }
    const char* getObjectName() const override { return mObject->getObjectName(); }
    const char* getFunctionName() const override { return mObject->getFunctionName(); }
    int getType() const override;
    int getAccess() const override { return 0; }
    int getCategory() const override { return 0; }
    const char* getReturnType() const override { return typeName(0); }
    const char* getArgType(int index) const override;
    int getMinNoArgs() const override { return mObject->getMinNumArgs(); }
    int getMaxNoArgs() const override { return mObject->getMaxNumArgs(); }
    bool isActive() const override;
    bool hasRange() const override { return false; }
    std::pair<void*, void*> getRange() const override { return {nullptr, nullptr}; }
    std::pair<std::string, std::string> getRangeAsString() const override { return {}; }
    std::string getDeltaAsString() const override { return std::string(); }
    bool hasReturnValue() const override { return !(mObject->getFlags() & OF_NoValue); }
    bool isDynamic() const override { return false; }
    bool isSetGet() const override { return false; }
    bool hasBundledType() const override { return false; }
    std::string getTypeDescription() const override { return std::string(); }
    std::string execute(std::string* args, int count) override { return mObject->execute(args, count, nullptr); }

private:
    const char* typeName(int index) const;
    Object* mObject;
};

class Manager {
public:
    Manager() = default;
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Enters or replaces the shown name of a type name (type names match without case).
    void registerNameForType(const char* typeName, const char* shownName);
    const char* getNameForType(const char* typeName) const;
    Object* getFunctionObjectProperty(const char* name) const;
    Object* getObjectProperty(const char* name) const { return getFunctionObjectProperty(name); }
    const std::vector<Object*>* getObjects(const char* objectName) const;
    Object* getObject(const char* functionName, const char* objectName) const;
    void registerObjects(std::vector<Object*>* objects, const char* firstName, const char* secondName);
    void unregisterObjects(std::vector<Object*>*) {}
    Object* getObjectOfId(unsigned int id) const;

private:
    struct ObjectsInfo {
        const char* firstName;
        const char* secondName;
        std::vector<Object*>* objects;
        std::list<ConsoleObject*> wrappers;
    };
    struct NoCaseCharPtrCompare {
        bool operator()(const char* a, const char* b) const;
    };

    std::vector<ObjectsInfo*> mObjectSets;
    std::map<std::string, std::string, NoCaseStringCompare> mTypeNames;
    std::map<std::string, Object*, NoCaseStringCompare> mObjectProperties;
    std::map<const char*, std::vector<Object*>, NoCaseCharPtrCompare> mObjectsByName;
    std::vector<Object*> mObjectsById;
};

// The one manager, created before the program's modules run and never deleted.
extern Manager* manager;

// The console library's module: registers the string type aliases.
class ModuleConsole : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override {}
};

} // namespace kelo::ruv::console
