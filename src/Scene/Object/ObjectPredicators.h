#pragma once
// The filters that spatial queries and line tests take.
#include <cstdint>

#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

constexpr unsigned int CID_SoldierTemplate = 38035;
constexpr unsigned int CID_SimpleObjectTemplate = 38014;

// Objects that have every bit of the flags.
class ObjectFlagPredicator : public ObjectPredicator {
public:
    explicit ObjectFlagPredicator(unsigned int flags) : m_flags(flags) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() override { return m_flags; }

protected:
    bool flagTest(IObject* object) const;
    unsigned int m_flags;
};

// Every bit of flags and none of excluded.
class ObjectFlagPredicatorEx : public ObjectPredicator {
public:
    ObjectFlagPredicatorEx(unsigned int flags, unsigned int excluded) : m_flags(flags), m_excluded(excluded) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() override { return m_flags; }

private:
    unsigned int m_flags, m_excluded;
};

// The flag test, for objects outside the tree of the given object.
class RootObjectIgnorePredicator : public ObjectFlagPredicator {
public:
    RootObjectIgnorePredicator(unsigned int flags, IObject* object);
    bool predicate(IObject* object) override;

private:
    IObject* m_root;
};

// The flag test, for every object but the ignored one.
class ObjectIgnorePredicator : public ObjectFlagPredicator {
public:
    ObjectIgnorePredicator(unsigned int flags, IObject* ignored) : ObjectFlagPredicator(flags), m_ignored(ignored) {}
    bool predicate(IObject* object) override;

protected:
    IObject* m_ignored;
};

// The flag test, for objects that answer the interface.
class ObjectInterfacePredicator : public ObjectFlagPredicator {
public:
    ObjectInterfacePredicator(unsigned int flags, unsigned int iid) : ObjectFlagPredicator(flags), m_iid(iid) {}
    bool predicate(IObject* object) override;

protected:
    unsigned int m_iid;
};

// The flag test, for objects that do not answer the interface.
class ObjectIgnoreInterfacePredicator : public ObjectInterfacePredicator {
public:
    using ObjectInterfacePredicator::ObjectInterfacePredicator;
    bool predicate(IObject* object) override;
};

// Objects outside the ignored root's tree that have the flags, soldiers left out on request.
class IgnorePredicator : public ObjectPredicator {
public:
    IgnorePredicator(IObject* ignoredRoot, unsigned int flags, bool ignoreSoldiers)
        : m_ignoredRoot(ignoredRoot), m_flags(flags), m_ignoreSoldiers(ignoreSoldiers) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() override { return m_flags; }

protected:
    IObject* m_ignoredRoot;
    unsigned int m_flags;
    bool m_ignoreSoldiers;
};

// The IgnorePredicator test, for player-controlled roots only.
class PCOIgnorePredicator : public IgnorePredicator {
public:
    using IgnorePredicator::IgnorePredicator;
    bool predicate(IObject* object) override;
};

// Player-controlled objects.
class PCOPredicator : public ObjectPredicator {
public:
    explicit PCOPredicator(unsigned int flags) : m_flags(flags) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() override { return m_flags; }

private:
    unsigned int m_flags;
};

// Objects a hit of the given material can hurt: the root needs an armour component and
// its template's armour template (projectiles pass without), and an armour that is intact
// or repairable must take damage from the material; then the ObjectIgnorePredicator test.
class AbilityPredicator : public ObjectIgnorePredicator {
public:
    AbilityPredicator(unsigned int flags, IObject* ignored, unsigned int material)
        : ObjectIgnorePredicator(flags, ignored), m_material(material) {}
    bool predicate(IObject* object) override;

private:
    unsigned int m_material;
};

// The usual filter of line tests: no soldiers on request, nothing of the ignored object's
// tree, no see-through simple objects, then the flag test.
class LineTestPredicator : public ObjectFlagPredicator {
public:
    LineTestPredicator(unsigned int flags, IObject* ignored, bool ignoreSoldiers)
        : ObjectFlagPredicator(flags), m_ignored(ignored), m_ignoreSoldiers(ignoreSoldiers) {}
    bool predicate(IObject* object) override;

private:
    IObject* m_ignored;
    bool m_ignoreSoldiers;
};

} // namespace kelo::ruv::world
