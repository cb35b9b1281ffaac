#pragma once
// A floating-bundle template for the command tests: a bundle with the float drag modifier
// of the vehicle module's floating-bundle command (the floating bundle's own class comes
// with the vehicle parts).
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/TemplateCommandSupport.h"

namespace objtest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

constexpr unsigned int CID_FakeFloatingBundle = 38008;

class FakeFloatingBundleTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_FakeFloatingBundle; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_FakeFloatingBundle ? this : BundleTemplate::queryImplementation(cid);
    }
    float floatDragModifier = 400;
};

} // namespace objtest
