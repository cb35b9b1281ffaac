// The object manager's cull-distance pass: objects that look small from the camera fade
// out, and parts much smaller than their object fade by finer constants.
#include <algorithm>

#include "Scene/Object/IGeometry.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPredicator.h"
#include "Scene/Object/ObjectPredicators.h"

namespace kelo::ruv::world {

namespace {
constexpr unsigned int CID_PlayerControlObjectTemplate = 50370;
constexpr float kSubCullConstScale = 0.5f;
constexpr float kSubMinCullDistanceScale = 0.25f;
constexpr float kSubRadiusThreshold = 0.8f;
constexpr float kFadeDist = 0.2f;
constexpr float kFadeRate = 4.0f;
constexpr float kPi = 3.1415927f;

bool isPlayerControlledClass(IObject* o) {
    IObjectTemplate* t = o->getTemplate();
    if (!t) return false;
    const unsigned int cid = t->getClassID();
    return cid == CID_PlayerControlObjectTemplate || cid == CID_SoldierTemplate;
}

float cullRadiusScale(IObject* o) {
    IObjectTemplate* t = o->getTemplate();
    return t ? t->getCullRadiusScale() : 1.0f;
}

IGeometry* geometryOf(IObject* o) { return static_cast<IGeometry*>(o->queryComponent(IID_IGeometry, IID_IGeometry)); }
} // namespace

void ObjectManager::setObjectCullConsts(IObject* object, CullConsts& main, CullConsts& second) const {
    const float c = isPlayerControlledClass(object) ? m_distanceCullConstPCO : m_distanceCullConst;
    main.cullFactorSq = c * c * main.lodFactor;
    second.cullFactorSq = m_distanceCullConst * m_distanceCullConst * main.lodFactor * kSubCullConstScale;
    second.minDistanceSq = main.minDistanceSq * kSubMinCullDistanceScale;
    const float threshold = cullRadiusScale(object) * object->getVisualBoundingRadius() * kSubRadiusThreshold;
    main.radiusThreshold = threshold;
    second.radiusThreshold = threshold;
}

void ObjectManager::cullAndAddObjectHierarchy(IObject* object, std::vector<IObject*>& out,
                                              ObjectPredicator* predicator, const CullConsts& main,
                                              const CullConsts& second) const {
    if ((object->flags & OFDisabled) || (predicator && !predicator->predicate(object))) return;
    // A player-controlled object or soldier weighs its own subtree by its own constants.
    CullConsts ownMain, ownSecond;
    const CullConsts* m = &main;
    const CullConsts* s = &second;
    if (isPlayerControlledClass(object)) {
        ownMain = main;
        ownSecond = second;
        setObjectCullConsts(object, ownMain, ownSecond);
        m = &ownMain;
        s = &ownSecond;
    }
    if (IGeometry* geometry = geometryOf(object)) {
        const float c = object->getVisualBoundingRadius() * cullRadiusScale(object);
        setCullFade(object, c, c < m->radiusThreshold ? *s : *m);
        if (!(geometry->getFadeValue() > 0.0f)) return;
    }
    out.push_back(object);
    for (IObject* child = object->getChild(); child; child = child->getNextSibling())
        cullAndAddObjectHierarchy(child, out, predicator, *m, *s);
}

// Fade 1 well inside the cull distance, 0 beyond it or the view distance, and in the band
// of +-20 % around it a move towards the target of at most kFadeRate x fade step per call.
void ObjectManager::setCullFade(IObject* object, float c, const CullConsts& k) {
    IGeometry* geometry = geometryOf(object);
    if (!geometry) return;
    const float d2 = std::max(0.0f, (k.camera - object->getAbsolutePosition()).lengthSq() - c * c);
    const float T = std::max(k.minDistanceSq, c * c * kPi * k.cullFactorSq);
    const float w = kFadeDist;
    const float a = geometry->getFadeValue();
    const float reach = c + k.viewDistance;
    float next;
    if (d2 > reach * reach || d2 > (1.0f + w) * T) {
        next = 0.0f;
    } else if (d2 <= (1.0f - w) * T) {
        next = 1.0f;
    } else if (d2 > T) {
        if (a == 0.0f) return;
        next = std::max(0.0f, std::min(1.0f - (d2 - T) / (w * d2), a - kFadeRate * k.fadeStep));
    } else {
        if (a == 1.0f) return;
        next = std::min(1.0f, std::max(1.0f - (d2 - (1.0f - w) * T) / (w * d2), a + kFadeRate * k.fadeStep));
    }
    geometry->setFadeValue(next);
    geometry->applyFade(next * geometry->getBaseFadeValue());
}

} // namespace kelo::ruv::world
