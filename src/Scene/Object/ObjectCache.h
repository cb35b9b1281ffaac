#pragma once
// Parked object trees, ready to be handed out again when an object of their template is
// created. The store is keyed by template identity (id and address), so templates that
// share an id never share an entry, and a push under a key already held still keeps the
// object reachable (a second entry under the key).
#include <map>
#include <utility>

#include "Math/Matrix.h"

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;

class ObjectCache {
public:
    ObjectCache() = default;
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // A parked object of the template: under exactly key, or with key 0 the highest key.
    IObject* popObject(const IObjectTemplate* tmpl, unsigned int key, const Mat4* transformation);
    // Parks obj (a root) under key; key 0 becomes the object's new id + 65535.
    void pushObject(IObject* obj, unsigned int key);
    // Gives obj's new tree one fresh cache id.
    void markObjectAsCreatedInCache(IObject* obj);
    void unmarkObjectAsCached(IObject* obj);
    // Every parked object becomes an ordinary object and is force-destroyed; cache ids
    // start again at 1.
    void deleteAll();

    // Parked objects per template (id, template), in ascending template id.
    using TemplateKey = std::pair<unsigned int, const IObjectTemplate*>;
    using Store = std::map<TemplateKey, std::multimap<unsigned int, IObject*>>;
    const Store& getStore() const { return m_store; }
    unsigned int getCacheIdCounter() const { return m_counter; }

private:
    Store m_store;
    unsigned int m_counter = 0;
};

} // namespace kelo::ruv::world
