#pragma once
// A simple object placed under a vehicle or seat to mark where a player gets in: it links
// itself to the nearest player-control object above it and answers whether entering is
// allowed now (the seat is free).
#include "Game/Objects/Base/SimpleObject.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Scene/Object/ActiveTemplate.h"

namespace kelo::ruv::world {

class IPlayerControlObject;

class EntryPointTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    void setEntryRadius(float metres) { m_entryRadius = metres; }
    float getEntryRadius() const { return m_entryRadius; }

private:
    float m_entryRadius = 3.0f;
};

class EntryPoint : public SimpleObject, public IEntryPoint {
public:
    explicit EntryPoint(const EntryPointTemplate* tmpl) : SimpleObject(tmpl) {}
    ~EntryPoint() override;

    IBase* queryInterface(unsigned int iid) override;
    void init() override;
    void handleUpdate(float, unsigned int) override {}

    bool enter(IPlayer* player, int& seat) override;
    bool exit(IPlayer*) override { return true; }
    IPlayer* getPlayer() override { return nullptr; }
    IPlayerControlObject* getLinkedPlayerControlObject() override;

private:
    // The linked object, held by weak reference so that its destruction leaves none.
    WeakPtr<IObject> m_linkedObject;
};

} // namespace kelo::ruv::world
