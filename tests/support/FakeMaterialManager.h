#pragma once
// A material manager for tests and benchmarks: the selection rules of the game's material
// manager (attacking and defending ids, material 0 standing in, cells made on demand, ids
// above 9999 ignored) over plain maps of materials and cells that record what they were given.
#include <map>

#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/Material.h"

namespace kzrtest {

namespace mw = kelo::ruv::world;

// A cell that records what it was given.
struct FakeCell : mw::IMMCell {
    void setDamageMod(float m) override { damageMod = m; }
    float getDamageMod() const override { return damageMod; }
    void setDecalTemplate(int i, mw::IObjectTemplate* t) override { decals[i] = t; }
    void setEffectTemplate(int i, mw::IObjectTemplate* t) override { effects[i] = t; }
    void setSoundTemplate(int i, mw::IObjectTemplate* t) override {
        if (t) sounds[i] = t;
        else if (sounds.count(i)) sounds[i] = nullptr;
    }
    float damageMod = -1.0f;
    std::map<int, mw::IObjectTemplate*> decals, effects, sounds;
};

// The selection rules of the material manager over plain maps of materials and cells.
class FakeMaterialManager : public mw::IMaterialManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        return iid == kelo::ruv::IID_IBase || iid == mw::IID_IMaterialManager ? this : nullptr;
    }
    mw::IMaterial* getMaterialPtr(unsigned int id) override { return find(id); }
    unsigned int getAttMaterial() const override { return att; }
    void setAttMaterial(unsigned int id) override {
        if (id > mw::MaxMaterialId) return;
        materials[id];
        att = id;
    }
    unsigned int getDefMaterial() const override { return def; }
    void setDefMaterial(unsigned int id) override {
        if (id <= mw::MaxMaterialId) def = id;
    }
    mw::Material* getActiveMaterial() override { return find(att); }
    mw::IMMCell* getCell() override {
        auto it = cells.find(key(att, def));
        return att <= mw::MaxMaterialId && def <= mw::MaxMaterialId && it != cells.end() ? &it->second : nullptr;
    }
    mw::IMMCell* getCreateCell(unsigned int a, unsigned int d) override {
        if (a > mw::MaxMaterialId || d > mw::MaxMaterialId) return nullptr;
        att = a;
        def = d;
        return &cells[key(a, d)];
    }
    mw::IMMCell* getCreateCurrentCell() override {
        return att > mw::MaxMaterialId || def > mw::MaxMaterialId ? nullptr : &cells[key(att, def)];
    }

    static unsigned int key(unsigned int a, unsigned int d) { return a * 10000 + d; }
    mw::Material* find(unsigned int id) {
        auto it = materials.find(id);
        if (it != materials.end()) return &it->second;
        it = materials.find(0);
        return id != 0 && it != materials.end() ? &it->second : nullptr;
    }

    unsigned int att = mw::NoMaterialId, def = mw::NoMaterialId;
    std::map<unsigned int, mw::Material> materials;
    std::map<unsigned int, FakeCell> cells;
};

} // namespace kzrtest
