#pragma once
// Script-made descriptions of networkable kinds and their registry. Templates name an
// info; objects copy its base priority into their networkable and keep a reference to it.
#include <map>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Core/Hash.h"
#include "IO/Network/INetworkable.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_INetworkableInfo = 3139426812u;
constexpr unsigned int CID_NetworkableInfo = 1455686910u;
constexpr unsigned int IID_INetworkableInfoManager = 2385093373u;
constexpr unsigned int CID_NetworkableInfoManager = 3435981307u;

class INetworkableInfo : public IBase {
public:
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual int getID() const = 0;
    virtual void setID(int id) = 0;
    virtual void setPredictionMode(PredictionMode mode) = 0;
    virtual PredictionMode getPredictionMode() const = 0;
    // Stores min(value, 255); lower values, negative ones included, as given.
    virtual void setBasePriority(float priority) = 0;
    virtual float getBasePriority() const = 0;
    virtual void setIsUnique(bool unique) = 0;
    virtual bool getIsUnique() const = 0;
    virtual void setForceNetworkableId(bool force) = 0;
    virtual bool getForceNetworkableId() const = 0;
    ~INetworkableInfo() override = default;
    virtual int getIsControlledBy() const = 0;
    virtual void setIsControlledBy(int id) = 0;
    virtual bool getHasOrientation() const = 0;
    virtual void setHasOrientation(bool on) = 0;
    virtual bool getHasYaw() const = 0;
    virtual bool getHasPitch() const = 0;
    virtual bool getHasRoll() const = 0;
    virtual void setHasYaw(bool on) = 0;
    virtual void setHasPitch(bool on) = 0;
    virtual void setHasRoll(bool on) = 0;

    // Set by every look-up through the registry; the template saver lists the used infos.
    mutable bool used = false;
};

class NetworkableInfo : public INetworkableInfo {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    int getID() const override { return m_id; }
    void setID(int id) override { m_id = id; }
    void setPredictionMode(PredictionMode mode) override { m_predictionMode = mode; }
    PredictionMode getPredictionMode() const override { return m_predictionMode; }
    void setBasePriority(float priority) override { m_basePriority = priority > 255.0f ? 255.0f : priority; }
    float getBasePriority() const override { return m_basePriority; }
    void setIsUnique(bool unique) override { m_isUnique = unique; }
    bool getIsUnique() const override { return m_isUnique; }
    void setForceNetworkableId(bool force) override { m_forceNetworkableId = force; }
    bool getForceNetworkableId() const override { return m_forceNetworkableId; }
    int getIsControlledBy() const override { return m_isControlledBy; }
    void setIsControlledBy(int id) override { m_isControlledBy = id; }
    bool getHasOrientation() const override { return m_hasOrientation; }
    void setHasOrientation(bool on) override { m_hasOrientation = on; }
    bool getHasYaw() const override { return m_hasYaw; }
    bool getHasPitch() const override { return m_hasPitch; }
    bool getHasRoll() const override { return m_hasRoll; }
    void setHasYaw(bool on) override { m_hasYaw = on; }
    void setHasPitch(bool on) override { m_hasPitch = on; }
    void setHasRoll(bool on) override { m_hasRoll = on; }

private:
    int m_isControlledBy = -1;
    bool m_hasOrientation = false, m_hasYaw = false, m_hasPitch = false, m_hasRoll = false, m_isUnique = false;
    float m_basePriority = 1.0f;
    bool m_forceNetworkableId = false;
    int m_id = 0;
    PredictionMode m_predictionMode = PMNone;
    std::string m_name;
};

class INetworkableInfoManager : public IBase {
public:
    // Null for an empty or unknown name; a found info is marked used.
    virtual const INetworkableInfo* getInfo(const std::string& name) const = 0;
    virtual const INetworkableInfo* getInfo(int id) const = 0;
    virtual void deleteInfo(const std::string& name) = 0;
    virtual void deleteInfo(int id) = 0;
    // Unlinks the info from the registry and drops the registry's reference; whoever
    // still names it (the active pointer, networkables) keeps its own reference.
    virtual void deleteInfo(const INetworkableInfo* info) = 0;
    virtual void deleteAllInfos() = 0;
    virtual const INetworkableInfo* getActiveNetworkableInfo() const = 0;
    virtual void setActiveNetworkableInfo(const INetworkableInfo* info) = 0;
    // A new info made active; null (and no active info) when the name exists already.
    virtual INetworkableInfo* createNewInfo(const std::string& name) = 0;
    // One empty string, then the names in ascending id order.
    virtual const std::vector<std::string>& getNetworkableInfoList() = 0;
    virtual const std::string& getWorkingFolderAndFile(const std::string& name) const = 0;
    virtual const std::vector<const INetworkableInfo*>& getAllUsedTemplates() const = 0;
    ~INetworkableInfoManager() override = default;
};

class NetworkableInfoManager : public INetworkableInfoManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    NetworkableInfoManager() = default;
    ~NetworkableInfoManager() override;
    IBase* queryInterface(unsigned int iid) override;

    const INetworkableInfo* getInfo(const std::string& name) const override;
    const INetworkableInfo* getInfo(int id) const override;
    void deleteInfo(const std::string& name) override;
    void deleteInfo(int id) override;
    void deleteInfo(const INetworkableInfo* info) override;
    void deleteAllInfos() override;
    const INetworkableInfo* getActiveNetworkableInfo() const override { return m_active; }
    void setActiveNetworkableInfo(const INetworkableInfo* info) override;
    INetworkableInfo* createNewInfo(const std::string& name) override;
    const std::vector<std::string>& getNetworkableInfoList() override;
    const std::string& getWorkingFolderAndFile(const std::string& name) const override;
    const std::vector<const INetworkableInfo*>& getAllUsedTemplates() const override;

private:
    const INetworkableInfo* findByName(const std::string& name) const;

    std::vector<std::string> m_infoList;
    std::map<int, INetworkableInfo*> m_byId; // holds the registry's reference
    int m_nextId = 0;
    Hash<std::string, INetworkableInfo*, StringHashFunc> m_byName{3011};
    const INetworkableInfo* m_active = nullptr; // holds a reference of its own
    std::map<int, std::string> m_workingFiles;
    mutable std::vector<const INetworkableInfo*> m_used;
};

// The process's registry (null until the network module creates it).
extern INetworkableInfoManager* networkableInfoManager;

} // namespace kelo::ruv::io
