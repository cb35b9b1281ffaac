#pragma once
// A simple-object template assembled from other templates: an ordered list of child
// entries, each naming a child template with its transformation relative to the bundle and
// an optional input id. Bundle objects create one child per entry. The template has a
// binary form after the generic one and writes its list as script lines.
#include <memory>
#include <string>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Math/Matrix.h"
#include "Scene/Object/ActiveTemplate.h"

namespace kelo::ruv::world {

class BundleTemplate : public SimpleObjectTemplate, public IBundleTemplate {
public:
    // One child entry.
    struct TemplateInfo {
        virtual ~TemplateInfo() = default;
        std::string name;
        // The resolved child template; the bundle template itself once a look-up failed.
        WeakPtr<IObjectTemplate> cachedTemplate;
        int inputId = -1;
        Mat4 transformation;
        bool offsetApplied = false;
    };
    // Bundles nest at most this deep when their objects are built (a template that lists
    // itself through its children would recurse without end).
    static constexpr int MaxNesting = 64;

    BundleTemplate() = default;
    ~BundleTemplate() override;

    void addRef() override { SimpleObjectTemplate::addRef(); }
    unsigned int getRef() override { return SimpleObjectTemplate::getRef(); }
    void release() override { SimpleObjectTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;

    bool writeBinary(io::IStream* stream) override;
    bool readBinary(io::IStream* stream) override;
    bool makeScript(io::IStream* stream) override;
    IObjectTemplate* addSoundTemplate(const std::string& name) override;

    // IBundleTemplate.
    int getChildCount() const override { return getNoTemplates(); }
    std::string getChildName(int index) const override { return getTemplate(index); }
    int addTemplate(const std::string& name) override;
    void removeTemplate(int index) override;
    int getNoTemplates() const override { return static_cast<int>(m_entries.size()); }
    void setTransformation(const Mat4& m, int index) override;
    std::string getTemplate(int index) const override;
    const Mat4& getTransformation(int index) const override;
    void renameChildTemplate(const std::string& oldName, const std::string& newName) override;

    void clearTemplateList() { m_entries.clear(); }
    virtual std::unique_ptr<TemplateInfo> createTemplateInfo(const std::string& name);
    void setInputId(int inputId, int index);
    int getInputId(int index) const { return valid(index) ? m_entries[index]->inputId : -1; }
    void setPosition(const Vec3& position, int index);
    Vec3 getPosition(int index) const;
    void setRotation(const Vec3& rotation, int index);
    Vec3 getRotation(int index) const;
    void setActiveTemplate(int index);
    std::string listTemplates() const;
    void setExplodePartAtDestroy(bool on) { m_explodePartAtDestroy = on; }
    bool getExplodePartAtDestroy() const { return m_explodePartAtDestroy; }
    const TemplateInfo* getEntry(int index) const { return valid(index) ? m_entries[index].get() : nullptr; }

    // Creates the child objects of a bundle object, in list order.
    virtual void addBundleChilds(IObject* object);
    virtual void addDriverDecals(IObject* object);
    virtual bool makeMemberScript(const TemplateInfo* entry, io::IStream* stream);

    // The member the per-member script commands address, shared by all bundle templates.
    static inline int mActiveMemberId = 0;

protected:
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(m_entries.size()); }
    // The entry's child template, or null (a name that finds none is looked up once).
    IObjectTemplate* resolve(TemplateInfo& entry);
    // The bundle's own script part after the simple object's.
    bool writeMembers(io::IStream* stream);

private:
    std::vector<std::unique_ptr<TemplateInfo>> m_entries;
    bool m_explodePartAtDestroy = false;
};

// The bundle kind with mobile collision physics by default and a respawn delay.
class DynamicBundleTemplate : public BundleTemplate {
public:
    DynamicBundleTemplate();
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    void templateInitialize() override {}
    bool makeScript(io::IStream* stream) override;

    void setRespawnDelay(float seconds) { m_respawnDelay = seconds; }
    float getRespawnDelay() const { return m_respawnDelay; }

private:
    float m_respawnDelay = -1.0f;
};

} // namespace kelo::ruv::world
