#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

#include "Core/ClassManager.h"
#include "Core/DllStlAllocator.h"
#include "Core/DynamicLibrary.h"

using namespace kelo::ruv;

// The test libraries lie beside this program (see tests/CMakeLists.txt).
namespace {
bool isLoaded(const char* file) {
    void* h = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}
} // namespace

class DynamicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = classManager;
        classManager = &m_cm;
        m_cm.registerSimpleSingleton("TestDllInitCalls", &m_calls);
    }
    void TearDown() override { classManager = m_saved; }
    ClassManager m_cm;
    IClassManager* m_saved = nullptr;
    int m_calls = 0;
};

TEST_F(DynamicLibraryTest, WindowsNamesLoadSharedObjects) {
    for (const char* name : {"tacto.dll", ".\\tacto.dll"}) {
        void* h = LoadLibrary(name);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_NE(GetProcAddress(h, "initDll"), nullptr);
        EXPECT_EQ(GetProcAddress(h, "noSuchSymbol"), nullptr);
        EXPECT_TRUE(FreeLibrary(h));
    }
    EXPECT_EQ(LoadLibrary("tacto"), nullptr); // no extension
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(LoadLibrary("missing.dll"), nullptr);
    EXPECT_EQ(LoadLibrary("TACTO.DLL"), nullptr); // no case change: libTACTO.so does not exist
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "initDll"), nullptr);
}

TEST_F(DynamicLibraryTest, EngineLibrariesBindThroughInitDll) {
    for (const char* name : {"tacto.dll", ".\\tacto.dll"}) {
        void* h = LoadLibraryZq(name);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_TRUE(isLoaded("libtacto.so"));
        EXPECT_TRUE(FreeLibraryZq(h, "AI"));
    }
    EXPECT_EQ(m_calls, 2); // initDll saw this registry each time

    // A library whose initDll refuses, or that has none, is unloaded again.
    EXPECT_EQ(LoadLibraryZq("kzrdll_refuse.dll"), nullptr);
    EXPECT_FALSE(isLoaded("libkzrdll_refuse.so"));
    EXPECT_EQ(LoadLibraryZq("kzrdll_noinit.dll"), nullptr);
    EXPECT_FALSE(isLoaded("libkzrdll_noinit.so"));

    // Bad names are refused without reading past them.
    EXPECT_EQ(LoadLibraryZq(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryZq(""), nullptr);
    EXPECT_EQ(LoadLibraryZq("tacto"), nullptr);
    std::string longName(124, 'a');
    longName += ".dll"; // 128 characters
    EXPECT_EQ(LoadLibraryZq(longName.c_str()), nullptr);
    std::string huge(100000, 'x');
    EXPECT_EQ(LoadLibraryZq(huge.c_str()), nullptr);
    EXPECT_EQ(m_calls, 2);

    // Without the registry's consent nothing binds.
    classManager = nullptr;
    EXPECT_EQ(LoadLibraryZq("tacto.dll"), nullptr);
    EXPECT_FALSE(FreeLibraryZq(nullptr, "AI"));
}

TEST(DllStlAllocator, ContainersAllocateThroughTheHeapCalls) {
    std::vector<int, DllStlAllocator<int>> v;
    for (int i = 0; i < 1000; ++i) v.push_back(i);
    EXPECT_EQ(v[999], 999);
    void* p = HeapAlloc(16);
    ASSERT_NE(p, nullptr);
    HeapFree(p);
    HeapFree(nullptr);
}
