#include "Scene/Object/ObjectCache.h"

#include <vector>

#include "Core/Debug.h"
#include "IO/Network/INetworkable.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::world {

namespace {
// obj, the siblings after it and all their descendants.
template <class F>
void forTreeFrom(IObject* obj, F f) {
    std::vector<IObject*> stack;
    for (IObject* s = obj; s; s = s->getNextSibling()) stack.push_back(s);
    while (!stack.empty()) {
        IObject* o = stack.back();
        stack.pop_back();
        f(o);
        for (IObject* c = o->getChild(); c; c = c->getNextSibling()) stack.push_back(c);
    }
}
} // namespace

ObjectCache::~ObjectCache() { deleteAll(); }

IObject* ObjectCache::popObject(const IObjectTemplate* tmpl, unsigned int key, const Mat4* transformation) {
    if (!tmpl) return nullptr;
    auto entry = m_store.find({tmpl->getId(), tmpl});
    if (entry == m_store.end() || entry->second.empty()) return nullptr;
    auto& parked = entry->second;
    IObject* obj = nullptr;
    if (key != 0) {
        auto it = parked.find(key);
        if (it == parked.end()) return nullptr;
        obj = it->second;
        parked.erase(it);
    } else {
        auto it = std::prev(parked.end());
        obj = it->second;
        parked.erase(it);
    }
    if (parked.empty()) m_store.erase(entry);
    if (transformation) obj->setAbsoluteTransformation(*transformation);
    obj->enableCachedObject();
    if (io::INetworkable* n = obj->getNetworkable()) n->reset();
    return obj;
}

void ObjectCache::pushObject(IObject* obj, unsigned int key) {
    if (!obj || (obj->flags & OFCached)) return;
    if (obj->getParent()) {
        KZR_LOG << "ObjectCache: an object that still has a parent is not parked";
        return;
    }
    obj->disableCachedObject();
    obj->internal_assignNewObjectID();
    if (key == 0) key = obj->getId() + 0xFFFF;
    const IObjectTemplate* t = obj->getTemplate();
    m_store[{t ? t->getId() : 0u, t}].emplace(key, obj);
}

void ObjectCache::markObjectAsCreatedInCache(IObject* obj) {
    ++m_counter;
    const unsigned int id = m_counter;
    forTreeFrom(obj, [id](IObject* o) { o->setObjectCacheID(id); });
}

void ObjectCache::unmarkObjectAsCached(IObject* obj) {
    forTreeFrom(obj, [](IObject* o) {
        o->setObjectCacheID(0);
        o->updateFlags(0, OFCached);
    });
}

void ObjectCache::deleteAll() {
    while (!m_store.empty()) {
        auto entry = m_store.begin();
        while (!entry->second.empty()) {
            auto it = entry->second.begin();
            IObject* obj = it->second;
            entry->second.erase(it);
            unmarkObjectAsCached(obj);
            obj->forceDestroy();
        }
        m_store.erase(entry);
    }
    m_counter = 0;
}

} // namespace kelo::ruv::world
