#include "Scene/Object/ObjectPriorityCalculator.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "IO/IResourcePriority.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"

namespace kelo::ruv::world {

IBase* ObjectPriorityCalculator::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IObjectPriorityCalculator) return this;
    return nullptr;
}

void ObjectPriorityCalculator::update() {
    if (!m_camera || !objectManager) return;
    const float reach = 2.0f * m_camera->getViewDistance();
    const Vec3 eye = m_camera->getPosition();
    if (!(reach > 0.0f) || !std::isfinite(reach)) return;
    std::vector<IObject*> near;
    objectManager->getObjectsFromGrid(eye, reach, near, nullptr);
    for (IObject* o : near) {
        auto* resource = static_cast<io::IResourcePriority*>(o->queryComponent(IID_IGeometry, io::IID_IResourcePriority));
        if (!resource) continue;
        const float w = (o->getAbsolutePosition() - eye).length();
        if (!(w < reach)) continue;
        resource->setPriority(w > 0.0f ? reach / w : FLT_MAX);
    }
}

} // namespace kelo::ruv::world
