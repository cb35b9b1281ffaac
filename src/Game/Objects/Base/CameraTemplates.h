#pragma once
// The camera templates: the world's camera ("Camera", 38002, a rotational bundle), the free
// camera ("FreeCamera", 38027) and the top-down camera ("OverheadCamera", 38028), both
// bundles, with the view settings that content scripts give them. Cameras are a client's;
// the server keeps the templates so that vehicles built with them load, and makes no
// camera object.
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Math/Vector.h"
#include "Scene/Object/IObjectManager.h" // CID_OverheadCameraTemplate

namespace kelo::ruv::world {

constexpr unsigned int CID_FreeCameraTemplate = 38027;

class CameraTemplate : public RotationalBundleTemplate {
public:
    unsigned int getClassID() override { return CID_CameraTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_CameraTemplate ? this : RotationalBundleTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return nullptr; }
    void setHasTarget(bool on) { hasTarget = on; }

    int pcoId = -1;
    bool hasTarget = false;
    int cameraId = 0;
    bool cvmInside = true, cvmChase = true, cvmFlyBy = true, cvmTrace = false, cvmExternTrace = false,
         cvmFrontChase = true, cvmNose = false;
    Vec3 nosePos{0, 0, 0};
    bool toggleMouseLook = false;
    float followStiffness = 1.0f;
    float chaseDistance = -1.0f;
    float chaseAngle = 0.3f;
    Vec3 chaseOffset{0, 0, 0};
    float cameraSwayRodLength = 0.0f, cameraSwaySensitivity = 0.0f, cameraSwayDofMax = 0.0f, cameraSwayDofMin = 0.0f,
          cameraSwayRightMax = 0.0f, cameraSwayRightMin = 0.0f, cameraSwaySpringStrength = 0.0f,
          cameraSwaySpringDamping = 0.0f;
    float cameraShakeSensitivity = 0.1f;
    float cameraShakeStartSpeed = 0.0f;
    float cameraShakeMaxSpeed = 0.0f;
    float bounceLength = 0.0f;
    float bounceSensitivity = 1.0f;
    float bounceStrength = 0.0f, bounceDamping = 0.0f;
    float worldFOV = 1.2f;
    float insideFOV = 1.2f;
    bool allowInsideDynamicLights = true;
    bool allowInsideStaticSun = false;
    Vec3 insideStaticSunDirection{-0.25f, -0.5f, 0.75f};
    Vec3 insideStaticSunColor{1, 1, 1};
    Vec3 insideStaticSunDamageColor{1, 0, 0};
    float insideDamageFrequency = 3.0f;
    float insideDamageThreshold = 0.15f;
    Vec3 insideStaticSunAmbientColor{0.7f, 0.7f, 0.7f};
    int cockpitLod = -1;
    int cockpitSubGeom = -1;
};

class FreeCameraTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_FreeCameraTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_FreeCameraTemplate ? this : BundleTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return nullptr; }

    float worldFOV = 1.2f;
    float insideFOV = 1.2f;
};

class OverheadCameraTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_OverheadCameraTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_OverheadCameraTemplate ? this : BundleTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return nullptr; }

    float fOV = 2.3f;
    float speed = 10.0f;
    float height = 160.0f;
};

} // namespace kelo::ruv::world
