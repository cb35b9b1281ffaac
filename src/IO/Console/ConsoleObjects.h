#pragma once
// The registry in which every console binding of the program and of the AI library is
// found. Modules register their command tables at initialisation and take them back at
// close; the interpreter looks a command up by object and function name. The registry only
// references the bindings. One instance exists, reached through `mainConsoleObjects`, which
// the core module publishes as the singleton "MainConsoleObjects"; the AI library points its
// own `mainConsoleObjects` at the program's instance when it is loaded.
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/DllStlAllocator.h"
#include "Core/Hash.h"

namespace kelo::ruv {

class ConsoleObject;

// All registered bindings, in registration order (nodes shared by program and library).
using ConsoleObjectList = std::list<ConsoleObject*, DllStlAllocator<ConsoleObject*>>;

class ConsoleObjects {
public:
    ConsoleObjects();
    ~ConsoleObjects();
    ConsoleObjects(const ConsoleObjects&) = delete;
    ConsoleObjects& operator=(const ConsoleObjects&) = delete;

    // Adds the bindings of one command table, in list order; duplicates are added again.
    bool registerConsoleObjects(std::list<ConsoleObject*>& objects);
    // Takes them out again: for each, its own index entry and its first place in the list.
    bool unregisterConsoleObjects(std::list<ConsoleObject*>& objects);
    const ConsoleObjectList& getConsoleObjects() const { return mObjects; }

    // The binding a script line names: object name + function name (no separator, letter
    // case ignored), the first active one in registration order; then a readable property
    // under a "get" prefix, then a writable one under a "set" prefix; else null.
    ConsoleObject* getConsoleObject(const std::string& objectName, const std::string& functionName) const;
    ConsoleObject* findInMultiMap(const std::string& key) const;
    // The same look-up over views of the two names (no copies).
    ConsoleObject* findConsoleObject(std::string_view objectName, std::string_view functionName) const;

    // Type names shown to users ("std::string" as "string"); keys compare exactly.
    bool registerTypeConversion(const std::string& typeName, const std::string& shownName);
    std::string typeAsString(const std::string& typeName) const;

private:
    // Keys are lower-cased (ASCII) when stored and when looked up.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    using Index = std::unordered_map<std::string, std::vector<ConsoleObject*>, KeyHash, KeyEqual>;

    ConsoleObject* findActive(std::string_view key) const;
    ConsoleObject* findKey(std::string_view objectName, std::string_view functionName, int kindA, int kindB) const;

    Hash<std::string, std::string, StringHashFunc> mTypeConversions;
    Index mIndex;
    ConsoleObjectList mObjects;
};

// The registry of this program (or, in the AI library, the program's registry once the
// library has been initialised).
extern ConsoleObjects* mainConsoleObjects;

} // namespace kelo::ruv
