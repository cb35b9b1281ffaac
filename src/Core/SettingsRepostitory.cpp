#include "Core/SettingsRepostitory.h"

#include "Core/IEventManager.h"

namespace kelo::ruv {

ISettingsRepostitory* settings = nullptr;

void ISettingsRepostitory::createSingleton() {
    if (!settings) settings = new SettingsRepostitory;
    if (classManager)
        classManager->registerSingleton(
            SingletonRegInfo{"SettingsRepostitory", reinterpret_cast<void**>(&settings), 0, 0, SF_ExistingObject});
}

void initSettingsRepostitory() {
    if (eventManager) eventManager->registerEvent(EC_Core, 1, "ECCoreCEChangedSetting");
}

void shutdownSettingsRepostitory() {
    if (eventManager) eventManager->unregisterEvent(EC_Core, 1);
}

} // namespace kelo::ruv
