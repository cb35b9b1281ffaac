#include "IO/Network/NetworkableInfo.h"

#include "IO/Console/Console.h"

namespace kelo::ruv::io {

INetworkableInfoManager* networkableInfoManager = nullptr;

IBase* NetworkableInfo::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_INetworkableInfo) ? this : nullptr;
}

NetworkableInfoManager::~NetworkableInfoManager() {
    deleteAllInfos();
    setActiveNetworkableInfo(nullptr);
}

IBase* NetworkableInfoManager::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_INetworkableInfoManager) ? this : nullptr;
}

const INetworkableInfo* NetworkableInfoManager::findByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    INetworkableInfo* const* found = m_byName.find(name);
    return found ? *found : nullptr;
}

const INetworkableInfo* NetworkableInfoManager::getInfo(const std::string& name) const {
    const INetworkableInfo* info = findByName(name);
    if (info) info->used = true;
    return info;
}

const INetworkableInfo* NetworkableInfoManager::getInfo(int id) const {
    auto it = m_byId.find(id);
    if (it == m_byId.end()) return nullptr;
    it->second->used = true;
    return it->second;
}

void NetworkableInfoManager::deleteInfo(const std::string& name) { deleteInfo(getInfo(name)); }

void NetworkableInfoManager::deleteInfo(int id) { deleteInfo(getInfo(id)); }

void NetworkableInfoManager::deleteInfo(const INetworkableInfo* info) {
    if (!info) return;
    auto it = m_byId.find(info->getID());
    if (it == m_byId.end() || it->second != info) return; // not one of ours
    m_byName.remove(info->getName());
    m_workingFiles.erase(info->getID());
    INetworkableInfo* owned = it->second;
    m_byId.erase(it);
    owned->release();
}

void NetworkableInfoManager::deleteAllInfos() {
    for (auto& [id, info] : m_byId) info->release();
    m_byId.clear();
    m_byName.clear();
    m_workingFiles.clear();
}

void NetworkableInfoManager::setActiveNetworkableInfo(const INetworkableInfo* info) {
    if (info == m_active) return;
    if (info) const_cast<INetworkableInfo*>(info)->addRef();
    if (m_active) const_cast<INetworkableInfo*>(m_active)->release();
    m_active = info;
}

INetworkableInfo* NetworkableInfoManager::createNewInfo(const std::string& name) {
    if (findByName(name)) {
        setActiveNetworkableInfo(nullptr);
        return nullptr;
    }
    auto* info = new NetworkableInfo;
    info->setName(name);
    m_byName.insert(name, info);
    info->setID(m_nextId++);
    info->used = false;
    m_byId[info->getID()] = info;
    setActiveNetworkableInfo(info);
    if (mainConsole && !mainConsole->getWorkingFile().empty())
        m_workingFiles[info->getID()] = mainConsole->getWorkingFile();
    return info;
}

const std::vector<std::string>& NetworkableInfoManager::getNetworkableInfoList() {
    m_infoList.clear();
    m_infoList.emplace_back();
    for (auto& [id, info] : m_byId) m_infoList.push_back(info->getName());
    return m_infoList;
}

const std::string& NetworkableInfoManager::getWorkingFolderAndFile(const std::string& name) const {
    static const std::string empty;
    const INetworkableInfo* info = getInfo(name);
    if (!info) return empty;
    auto it = m_workingFiles.find(info->getID());
    return it == m_workingFiles.end() ? empty : it->second;
}

const std::vector<const INetworkableInfo*>& NetworkableInfoManager::getAllUsedTemplates() const {
    m_used.clear();
    for (auto& [id, info] : m_byId)
        if (info->used) m_used.push_back(info);
    return m_used;
}

} // namespace kelo::ruv::io
