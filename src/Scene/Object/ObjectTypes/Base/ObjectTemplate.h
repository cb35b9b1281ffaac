#pragma once
// The base of every template class: name, networkable info, id, flags, components, and
// writing itself back as console lines. Concrete template classes add reference
// counting, queryInterface and createObject.
#include <string>

#include "IO/IConsoleSaveable.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::world {

class ObjectTemplate : public IObjectTemplate, public io::IConsoleSaveable {
public:
    ObjectTemplate() = default;
    ~ObjectTemplate() override;
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    unsigned int getClassID() override { return CID_ObjectTemplate; }

    bool writeBinary(io::IStream* stream) override;
    bool readBinary(io::IStream* stream) override;
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    void setId(unsigned int id) override { m_id = id; }
    unsigned int getId() const override { return m_id; }
    std::uint32_t getFlags() const override { return m_flags; }
    std::uint32_t updateFlags(std::uint32_t set, std::uint32_t clear) override {
        return m_flags = (m_flags | set) & ~clear;
    }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_ObjectTemplate ? static_cast<ObjectTemplate*>(this) : nullptr;
    }

    void setComponent(unsigned int iid, IBase* component) override;
    IObjectTemplateComponent* queryComponent(unsigned int iid) const override;
    IObjectTemplateComponent* getComponentFromClassID(unsigned int cid) const override;
    void objectCreated(IObject* object) override;
    void objectDestroyed(IObject* object) override;
    void preCache() override;

    void setCullRadiusScale(float scale) override { m_cullRadiusScale = scale; }
    float getCullRadiusScale() const override { return m_cullRadiusScale; }
    void removePhysicsNodeComponent(IObject* object) override;
    void removeResponsePhysicsComponent(IObject* object) override;

    void setNetworkableInfo(const std::string& name) override { m_networkableInfo = name; }
    const std::string& getNetworkableInfo() const override { return m_networkableInfo; }
    const TemplateComponentMap* getComponentMap() const override { return &m_components; }
    void setSpecialMaterials(unsigned int m) override { m_specialMaterials = m; }
    unsigned int getSpecialMaterials() const override { return m_specialMaterials; }

    // Writes the template's script: the create or activate header, the networkable info,
    // one line per set flag with a console line, then each nameable component's script.
    bool makeScript(io::IStream* stream) override;

    // While set, objects do not go through the object cache and networkables are skipped.
    static void setIsPreCaching(bool on);
    static bool getIsPreCaching();

private:
    std::string m_name;
    std::string m_networkableInfo;
    unsigned int m_id = 0;
    std::uint32_t m_flags = 0;
    TemplateComponentMap m_components;
    float m_cullRadiusScale = 1.0f;
    unsigned int m_specialMaterials = 0;
};

} // namespace kelo::ruv::world
