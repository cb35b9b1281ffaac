#include <gtest/gtest.h>

#include "IO/Input/InputDX8Module.h"

using namespace kelo::ruv;

TEST(InputDX8Module, EmptyModuleAnsweringOnlyTheModuleInterfaces) {
    io::InputDX8Module module;
    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
    module.getClassList(classes);
    module.getSingletonList(singletons);
    EXPECT_TRUE(classes.empty());
    EXPECT_TRUE(singletons.empty());
    EXPECT_TRUE(module.init());
    module.close();
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer}) EXPECT_EQ(module.queryInterface(iid), &module);
    for (unsigned int iid : {0u, 2u, 40001u, 40002u}) EXPECT_EQ(module.queryInterface(iid), nullptr) << iid;
}
