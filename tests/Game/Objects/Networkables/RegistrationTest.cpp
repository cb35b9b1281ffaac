// The state classes the module registers: ids, exact names, and factories that make them.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Game/Objects/Networkables/ModuleNetworkables.h"
#include "Game/Objects/Networkables/NetworkableFrame.h"

namespace nettest {
namespace {

using namespace kelo::ruv;

TEST(NetworkablesModule, RegistersThirteenClassesByExactName) {
    ModuleNetworkables module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    const std::set<std::pair<unsigned int, std::string>> expected = {
        {39000, "kelo.kzr.Networkable.SimpleObject"},
        {39001, "kelo.kzr.Networkable.RotationalBundle"},
        {39002, "kelo.kzr.Networkable.FreeCamera"},
        {39003, "kelo.kzr.Networkable.Soldier"},
        {39004, "kelo.kzr.Networkable.Spring"},
        {39005, "kelo.kzr.Networkable.Item"},
        {39006, "kelo.kzr.Networkable.Kit"},
        {39007, "kelo..kzr.Networkable.PlayerControlObject"},
        {39010, "kelo.kzr.Networkable.ControlPoint"},
        {39011, "kelo.kzr.Networkable.Engine"},
        {39018, "kelo.kzr.Networkable.TargetObject"},
        {39021, "kelo.kzr.Networkable.GenericProjectile"},
        {39025, "kelo.kzr.Networkable.OverheadCamera"},
    };
    std::set<std::pair<unsigned int, std::string>> got;
    for (const ClassRegInfo& c : classes) {
        got.insert({c.classId, c.className});
        ASSERT_NE(c.factory, nullptr);
        IBase* made = c.factory(io::IID_INetworkable, nullptr);
        ASSERT_NE(made, nullptr) << c.className;
        auto* n = static_cast<io::INetworkable*>(made);
        EXPECT_EQ(n->getRef(), 1u);
        EXPECT_EQ(c.factory(io::IID_INetworkable, made), nullptr) << "no aggregation";
        EXPECT_EQ(c.factory(12345, nullptr), nullptr);
        n->release();
    }
    EXPECT_EQ(got, expected);
}

} // namespace
} // namespace nettest
