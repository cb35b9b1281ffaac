#include <gtest/gtest.h>

#include "Core/ClassManager.h"
#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"

using namespace kelo::ruv;

TEST(SettingsRepostitory, TypedTablesWithDefaults) {
    SettingsRepostitory s;
    EXPECT_EQ(s.queryInterface(IID_IBase), &s);
    EXPECT_EQ(s.queryInterface(40011), &s);
    EXPECT_EQ(s.queryInterface(40010), nullptr);

    const std::int32_t def = 7;
    EXPECT_EQ(&s.intGet("GSPort", def), &def); // the caller's default, by reference
    EXPECT_FALSE(s.intExists("GSPort"));       // a get never creates the key
    s.intSet("GSPort", 16567);
    EXPECT_EQ(s.intGet("GSPort", def), 16567);
    EXPECT_EQ(s.floatGet("GSPort", 1.0f), 1.0f); // separate tables
    EXPECT_FALSE(s.intExists("gsport"));          // exact keys
    EXPECT_EQ(s.intGet("gsport", def), 7);

    // The reference of a get follows later sets of the key.
    const std::int32_t& ref = s.intGet("GSPort", def);
    s.intSet("GSPort", 1);
    EXPECT_EQ(ref, 1);

    s.stringSet("GSModDirectory", "mods/kzr");
    EXPECT_EQ(s.stringErase("missing"), 0u);
    EXPECT_EQ(s.stringErase("GSModDirectory"), 1u);
    EXPECT_EQ(s.stringGet("GSModDirectory", "none"), "none");
    EXPECT_EQ(s.stringErase("GSModDirectory"), 0u);

    s.U32Set("u", 4000000000u);
    EXPECT_EQ(s.U32Get("u", 0u), 4000000000u);
    EXPECT_EQ(s.U32Erase("u"), 1u);
    s.boolSet("b", true);
    EXPECT_TRUE(s.boolGet("b", false));
    EXPECT_TRUE(s.boolExists("b"));
    EXPECT_FALSE(s.intExists("b"));
    s.floatSet("f", 2.5f);
    EXPECT_EQ(s.floatGet("f", 0.0f), 2.5f);
    EXPECT_TRUE(s.floatExists("f"));
    EXPECT_EQ(s.floatErase("f"), 1u);

    s.Vec3Set("v", Vec3(1, 2, 3));
    s.Vec3Set("v", Vec3(4, 5, 6));
    EXPECT_EQ(s.Vec3Get("v", Vec3()), Vec3(4, 5, 6));
    EXPECT_TRUE(s.Vec3Exists("v"));
    EXPECT_EQ(s.Vec3Erase("v"), 1u);
    EXPECT_EQ(s.Vec3Get("v", Vec3(9, 9, 9)), Vec3(9, 9, 9));
    s.Vec4Set("w", Vec4(1, 2, 3, 4));
    EXPECT_EQ(s.Vec4Get("w", Vec4()).w, 4.0f);
    EXPECT_TRUE(s.Vec4Exists("w"));
    EXPECT_EQ(s.Vec4Erase("w"), 1u);
    EXPECT_FALSE(s.Vec4Exists("w"));
}

TEST(SettingsRepostitory, CachedLookupsSurviveEraseAndInsert) {
    SettingsRepostitory s;
    // Appended, not "k" + a temporary string: GCC 12 reports a false overflow for that.
    for (int i = 0; i < 50; ++i) s.intSet(std::string("k").append(std::to_string(i)), i);
    EXPECT_EQ(s.intGet("k10", -1), 10);
    EXPECT_EQ(s.intErase("k10"), 1u); // the cached entry goes
    EXPECT_EQ(s.intGet("k10", -1), -1);
    EXPECT_EQ(s.intGet("k11", -1), 11);
    s.intSet("k10", 100);
    EXPECT_EQ(s.intGet("k10", -1), 100);
    EXPECT_EQ(s.intGet("k11", -1), 11);
}

TEST(SettingsRepostitory, SingletonAndChangedSettingEvent) {
    IClassManager* savedCm = classManager;
    IEventManager* savedEm = eventManager;
    ISettingsRepostitory* savedSettings = settings;
    ClassManager cm;
    EventManager em;
    classManager = &cm;
    eventManager = &em;
    settings = nullptr;

    ISettingsRepostitory::createSingleton();
    ASSERT_NE(settings, nullptr);
    ISettingsRepostitory* first = settings;
    ISettingsRepostitory::createSingleton(); // the one repository stays
    EXPECT_EQ(settings, first);
    EXPECT_EQ(cm.getSingleton("SettingsRepostitory"), first);
    cm.unregisterSingleton("SettingsRepostitory"); // published only: stays alive
    EXPECT_EQ(settings, first);
    settings->intSet("alive", 1);

    initSettingsRepostitory(); // shutdown would be fatal if this had not registered id 1
    shutdownSettingsRepostitory();
    EXPECT_TRUE(em.registerEvent(EC_Core, 1, "ECCoreCEChangedSetting")); // free again

    first->release();
    settings = savedSettings;
    classManager = savedCm;
    eventManager = savedEm;
}
