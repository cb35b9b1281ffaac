#include "IO/Console/ConsoleObjects.h"

#include <algorithm>
#include <new>

#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleText.h"

namespace kelo::ruv {

namespace {

using io::lowerAscii;

// The key of a binding: object name directly followed by function name, lower-cased.
std::string makeKey(std::string_view objectName, std::string_view functionName) {
    std::string key;
    key.reserve(objectName.size() + functionName.size());
    for (char c : objectName) key += lowerAscii(c);
    for (char c : functionName) key += lowerAscii(c);
    return key;
}

// The registry lives until the process ends: bindings of command tables that are destroyed
// at exit (or when the AI library is unloaded) take themselves out of it then, whatever the
// order of destruction.
alignas(ConsoleObjects) unsigned char registryStorage[sizeof(ConsoleObjects)];
ConsoleObjects* createMainRegistry() { return new (registryStorage) ConsoleObjects(); }

} // namespace

ConsoleObjects* mainConsoleObjects = createMainRegistry();

// Keys are lower-cased before they are hashed or compared (stored keys and look-up keys alike).
std::size_t ConsoleObjects::KeyHash::operator()(std::string_view key) const noexcept {
    std::size_t h = 1469598103934665603ull; // FNV-1a
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool ConsoleObjects::KeyEqual::operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }

ConsoleObjects::ConsoleObjects() : mTypeConversions(3011) {}

ConsoleObjects::~ConsoleObjects() = default;

bool ConsoleObjects::registerConsoleObjects(std::list<ConsoleObject*>& objects) {
    for (ConsoleObject* object : objects) {
        if (!object) continue;
        mIndex[makeKey(object->getObjectName(), object->getFunctionName())].push_back(object);
        mObjects.push_back(object);
    }
    return true;
}

bool ConsoleObjects::unregisterConsoleObjects(std::list<ConsoleObject*>& objects) {
    for (ConsoleObject* object : objects) {
        if (!object) continue;
        auto it = mIndex.find(makeKey(object->getObjectName(), object->getFunctionName()));
        if (it != mIndex.end()) {
            // The latest registration goes, so a table registered twice and taken out once
            // is found as before.
            auto& entries = it->second;
            auto e = std::find(entries.rbegin(), entries.rend(), object);
            if (e != entries.rend()) entries.erase(std::next(e).base());
            if (entries.empty()) mIndex.erase(it);
        }
        auto l = std::find(mObjects.begin(), mObjects.end(), object);
        if (l != mObjects.end()) mObjects.erase(l);
    }
    return true;
}

ConsoleObject* ConsoleObjects::findActive(std::string_view key) const {
    auto it = mIndex.find(key);
    if (it == mIndex.end()) return nullptr;
    for (ConsoleObject* object : it->second)
        if (object->isActive()) return object;
    return nullptr;
}

ConsoleObject* ConsoleObjects::findInMultiMap(const std::string& key) const { return findKey(key, {}, -1, -1); }

ConsoleObject* ConsoleObjects::findKey(std::string_view objectName, std::string_view functionName, int kindA,
                                       int kindB) const {
    // Most names are short: build the key on the stack.
    char buffer[256];
    const std::size_t length = objectName.size() + functionName.size();
    ConsoleObject* found;
    if (length <= sizeof buffer) {
        char* out = buffer;
        for (char c : objectName) *out++ = lowerAscii(c);
        for (char c : functionName) *out++ = lowerAscii(c);
        found = findActive(std::string_view(buffer, length));
    } else {
        found = findActive(makeKey(objectName, functionName));
    }
    if (found && kindA >= 0 && found->getType() != kindA && found->getType() != kindB) return nullptr;
    return found;
}

ConsoleObject* ConsoleObjects::getConsoleObject(const std::string& objectName,
                                                const std::string& functionName) const {
    return findConsoleObject(objectName, functionName);
}

ConsoleObject* ConsoleObjects::findConsoleObject(std::string_view objectName, std::string_view functionName) const {
    if (ConsoleObject* found = findKey(objectName, functionName, -1, -1)) return found;
    if (functionName.size() >= 3) {
        const std::string_view rest = functionName.substr(3);
        const char a = lowerAscii(functionName[0]), b = lowerAscii(functionName[1]), c = lowerAscii(functionName[2]);
        if (a == 'g' && b == 'e' && c == 't') return findKey(objectName, rest, COTSetGet, COTGet);
        if (a == 's' && b == 'e' && c == 't') return findKey(objectName, rest, COTSetGet, COTSet);
    }
    return nullptr;
}

bool ConsoleObjects::registerTypeConversion(const std::string& typeName, const std::string& shownName) {
    if (mTypeConversions.exists(typeName)) return false;
    mTypeConversions.insert(typeName, shownName);
    return true;
}

std::string ConsoleObjects::typeAsString(const std::string& typeName) const {
    const std::string* shown = mTypeConversions.find(typeName);
    return shown ? *shown : typeName;
}

} // namespace kelo::ruv
