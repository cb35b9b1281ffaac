// The template command family as scripts meet it: finding a command, argument counts and
// texts, shared names, and the base module's default, physics and member commands.
#include <gtest/gtest.h>

#include "Game/Objects/Base/CameraTemplates.h"
#include "Game/Objects/Fx/WindAffectorTemplate.h"
#include "Game/Objects/Visual/LightSourceTemplate.h"
#include "IO/Console/ConsoleObjects.h"
#include "TemplateCommandFixture.h"

namespace objtest {
namespace {

using TemplateFamily = TemplateCommandFixture;

TEST_F(TemplateFamily, LinesFindTheirCommandOnlyOnAnActiveTemplateOfItsClass) {
    EXPECT_EQ(line("ObjectTemplate.cullRadiusScale"), "Unknown object or method!");
    make("SimpleObject", "rock");
    EXPECT_EQ(line("ObjectTemplate.cullRadiusScale"), "1");
    EXPECT_EQ(line("OBJECTTEMPLATE.CULLRADIUSSCALE 1000000"), "");
    EXPECT_EQ(line("objecttemplate.cullradiusscale"), "1e+06");
    // The get and set prefixes reach properties, not methods.
    EXPECT_EQ(line("ObjectTemplate.setCullRadiusScale 0.5"), "");
    EXPECT_EQ(line("ObjectTemplate.getCullRadiusScale"), "0.5");
    EXPECT_EQ(line("ObjectTemplate.getListTemplates"), "Unknown object or method!");
    // A light is no simple object, but every template has a cull radius scale.
    make("LightSource", "lamp");
    EXPECT_EQ(line("ObjectTemplate.cullRadiusScale"), "1");
    EXPECT_EQ(line("ObjectTemplate.geometryPart"), "Unknown object or method!");
}

TEST_F(TemplateFamily, ArgumentCountsAreCheckedBeforeTheCommandRuns) {
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    EXPECT_EQ(line("ObjectTemplate.cullRadiusScale 1 2"), "Properties only takes one argument!");
    EXPECT_EQ(line("ObjectTemplate.mapMaterial 2 x"), "Too few arguments, the min no of arguments is 3!");
    EXPECT_EQ(line("ObjectTemplate.mapMaterial 2 x 7 8"), "Too many arguments, the max no of arguments is 3!");
    EXPECT_TRUE(rock->getMaterialVector()->empty());
    EXPECT_FLOAT_EQ(rock->getCullRadiusScale(), 1.0f);
}

// A text that does not read as the argument's type runs nothing (never a value left over
// from an earlier line, which may have been meant for another template) and says so.
TEST_F(TemplateFamily, ArgumentsThatDoNotReadRunNothing) {
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    const std::pair<const char*, const char*> refused[] = {
        {"mass", "abc"},          {"mass", "nan"},   {"mass", "1e39"}, {"isSleeping", "true"},
        {"isSleeping", "2"},      {"collisionGroups", "4294967296"},   {"physicsFrequency", "x5"},
        {"dragOffset", "x/1/2"},
    };
    for (const auto& [command, text] : refused) {
        log.clear();
        EXPECT_EQ(line(std::string("ObjectTemplate.") + command + " " + text), "") << command << " " << text;
        EXPECT_TRUE(log.contains(DT_Info, text)) << command << " " << text;
    }
    EXPECT_FLOAT_EQ(rock->getMass(), 1.0f);
    EXPECT_FALSE(rock->getIsSleeping());
    EXPECT_EQ(rock->getCollisionGroups(), 0u);
    EXPECT_EQ(rock->getPhysicsFrequency(), 0);
    // The value of an earlier line is not written again on another template.
    line("ObjectTemplate.mass 2");
    auto* stone = makeAs<SimpleObjectTemplate>("SimpleObject", "stone");
    line("ObjectTemplate.mass abc");
    EXPECT_FLOAT_EQ(stone->getMass(), 1.0f);
    EXPECT_FLOAT_EQ(rock->getMass(), 2.0f);
    EXPECT_EQ(line("ObjectTemplate.isSleeping 1"), "");
    EXPECT_EQ(line("ObjectTemplate.isSleeping"), "1");
}

// A quoted text is one argument: a name with blanks, a number in quotes.
TEST_F(TemplateFamily, QuotedTexts) {
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    std::string out;
    console->executeLine("ObjectTemplate.geometry \"two words\"\n", out);
    console->executeLine("ObjectTemplate.mass \"2.5\"\n", out);
    console->executeLine("ObjectTemplate.mass \"\"\n", out);
    EXPECT_EQ(rock->getGeometry(), "two words");
    EXPECT_FLOAT_EQ(rock->getMass(), 2.5f);
}

TEST_F(TemplateFamily, ShortVectorsRepeatTheirLastComponent) {
    make("SimpleObject", "rock");
    const std::pair<const char*, const char*> cases[] = {
        {"5", "5/5/5"}, {"1/2", "1/2/2"}, {"1,2,3", "1/2/3"}, {"0.5x2x3", "0.5/2/3"}, {"1/abc/3", "1/1/1"},
    };
    for (const auto& [text, read] : cases) {
        line(std::string("ObjectTemplate.anchor ") + text);
        EXPECT_EQ(line("ObjectTemplate.anchor"), read) << text;
    }
}

TEST_F(TemplateFamily, SharedNamesRunTheFirstActiveCommandInModuleOrder) {
    // The base module's Vec3 drag modifier answers a floating bundle, a simple object too.
    auto* raft = makeAs<FakeFloatingBundleTemplate>("FloatingBundle", "raft");
    EXPECT_EQ(line("ObjectTemplate.dragModifier 2/3/4"), "");
    EXPECT_EQ(line("ObjectTemplate.dragModifier"), "2/3/4");
    EXPECT_FLOAT_EQ(raft->floatDragModifier, 400.0f);
    // geometry: the light's command on a light, the simple object's on a simple object.
    auto* lamp = dynamic_cast<LightSourceTemplate*>(make("LightSource", "lamp"));
    ASSERT_NE(lamp, nullptr);
    line("ObjectTemplate.geometry bulb");
    EXPECT_EQ(lamp->geometry, "bulb");
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    line("ObjectTemplate.geometry boulder");
    EXPECT_EQ(rock->getGeometry(), "boulder");
    EXPECT_EQ(lamp->geometry, "bulb");
}

// Closing a module takes back its own commands only: a namesake of another module stays.
TEST_F(TemplateFamily, ClosingAModuleLeavesOtherModulesNamesakes) {
    make("FloatingBundle", "raft");
    baseModule->close();
    EXPECT_EQ(line("ObjectTemplate.dragModifier"), "400");
    EXPECT_EQ(line("ObjectTemplate.mass"), "Unknown object or method!");
    baseModule->init();
}

TEST_F(TemplateFamily, NewSimpleObjectReadsItsDefaults) {
    make("SimpleObject", "rock");
    const std::pair<const char*, const char*> defaults[] = {
        {"geometryPart", "-1"},  {"collisionPart", "0"},          {"handleCollisionSpeed", "1"},
        {"anchor", "0/0/0"},     {"geometry", ""},                {"aiTemplate", ""},
        {"physicsType", "None"}, {"mass", "1"},                   {"grip", "PGFContactGrip"},
        {"otherCollisionLod", "-1"}, {"dragModifier", "1/1/1"},   {"isPortalPassing", "0"},
        {"portalPassingPosition", "0/0/0"}, {"destroyableWindowsTemplate", ""}, {"isOvergrowth", "0"},
    };
    for (const auto& [command, value] : defaults) EXPECT_EQ(line(std::string("ObjectTemplate.") + command), value) << command;
    // Writes that the template ignores.
    line("ObjectTemplate.destroyableWindowsTemplate glass");
    line("ObjectTemplate.isOvergrowth 1");
    EXPECT_EQ(line("ObjectTemplate.destroyableWindowsTemplate"), "");
    EXPECT_EQ(line("ObjectTemplate.isOvergrowth"), "0");
}

TEST_F(TemplateFamily, PhysicsKindFlagsDeriveThePhysicsType) {
    make("SimpleObject", "rock");
    line("ObjectTemplate.hasPointPhysics 1");
    EXPECT_EQ(line("ObjectTemplate.physicsType"), "Point");
    line("ObjectTemplate.hasRotationalPointPhysics 1");
    EXPECT_EQ(line("ObjectTemplate.physicsType"), "Point");
    line("ObjectTemplate.hasPointPhysics 0");
    EXPECT_EQ(line("ObjectTemplate.physicsType"), "RotationalPoint");
    line("ObjectTemplate.hasMobilePhysics 1");
    EXPECT_EQ(line("ObjectTemplate.physicsType"), "RotationalPoint");
    line("ObjectTemplate.treeCollisionDiameter -3");
    EXPECT_EQ(line("ObjectTemplate.treeCollisionDiameter"), "0");
    // physicsType: names with case, numbers of up to three characters, clamped into 0..3.
    const std::pair<const char*, const char*> types[] = {
        {"Mesh", "Mesh"}, {"3", "Mesh"}, {"mesh", "None"}, {"7", "None"}, {"2", "RotationalPoint"}, {"-1", "None"},
    };
    for (const auto& [text, read] : types) {
        line(std::string("ObjectTemplate.physicsType ") + text);
        EXPECT_EQ(line("ObjectTemplate.physicsType"), read) << text;
    }
    // grip keeps flags above its reported range.
    line("ObjectTemplate.grip PGFEngineGrip");
    EXPECT_EQ(line("ObjectTemplate.grip"), "PGFEngineGrip");
    ConsoleObject* grip = mainConsoleObjects->getConsoleObject("ObjectTemplate", "grip");
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->getRangeAsString(), (std::pair<std::string, std::string>("0", "7")));
    EXPECT_EQ(grip->getDeltaAsString(), "PGFNoGrip");
}

TEST_F(TemplateFamily, ComponentsComeAndGoByName) {
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    EXPECT_EQ(line("ObjectTemplate.ik.positionLeft"), "Unknown object or method!");
    line("ObjectTemplate.createComponent Ik");
    EXPECT_EQ(line("ObjectTemplate.ik.positionLeft"), "0/0/0");
    line("ObjectTemplate.ik.rotationLeft 10/20/30");
    EXPECT_EQ(line("ObjectTemplate.ik.rotationLeft"), "10/20/30");
    EXPECT_EQ(line("ObjectTemplate.ik.rotationRight"), "0/-0/0"); // never turned
    IObjectTemplateComponent* first = rock->queryComponent(IID_IIkTemplateComponent);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getActiveTemplateComponent(IID_IIkTemplateComponent), first);
    EXPECT_EQ(getActiveTemplateComponent(IID_IIkTemplateComponent, CID_IkTemplateComponent), first);
    EXPECT_EQ(getActiveTemplateComponent(IID_IIkTemplateComponent, 12345u), nullptr);
    // A component someone else still holds survives being replaced and deleted.
    first->addRef();
    line("ObjectTemplate.createComponent Ik");
    EXPECT_NE(rock->queryComponent(IID_IIkTemplateComponent), first);
    line("ObjectTemplate.deleteComponent Ik");
    EXPECT_EQ(rock->queryComponent(IID_IIkTemplateComponent), nullptr);
    EXPECT_EQ(line("ObjectTemplate.ik.poleVectorRight"), "Unknown object or method!");
    EXPECT_EQ(first->getRef(), 1u);
    first->release();
    line("ObjectTemplate.createComponent NoSuchComponent");
    line("ObjectTemplate.createComponent WindAffector");
    EXPECT_EQ(rock->getComponentMap()->size(), 1u);
    EXPECT_NE(getActiveTemplateComponent(IID_IWindAffectorTemplate, CID_WindAffectorTemplate), nullptr);
    templates->setActiveObjectTemplate(nullptr);
    EXPECT_EQ(getActiveTemplateComponent(IID_IWindAffectorTemplate), nullptr);
}

TEST_F(TemplateFamily, MaterialMappingGrowsOnlyWithinTheMeshMaterials) {
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    line("ObjectTemplate.mapMaterial 2 metal 7");
    ASSERT_EQ(rock->getMaterialVector()->size(), 3u);
    line("ObjectTemplate.mapMaterial 2 wood 9");
    EXPECT_EQ((*rock->getMaterialVector())[2], (std::pair<std::string, std::uint32_t>("metal", 9)));
    for (const char* index : {"4096", "4294967295", "-1"}) {
        log.clear();
        line(std::string("ObjectTemplate.mapMaterial ") + index + " x 1");
        EXPECT_TRUE(log.contains(DT_Info, "material index")) << index;
    }
    EXPECT_EQ(rock->getMaterialVector()->size(), 3u);
    line("ObjectTemplate.mapMaterial 4095 x 1");
    EXPECT_EQ(rock->getMaterialVector()->size(), 4096u);
}

TEST_F(TemplateFamily, CollisionMeshPathsStayInTheContent) {
    auto* rock = makeAs<SimpleObjectTemplate>("SimpleObject", "rock");
    line("ObjectTemplate.setCollisionMesh objects/rock/rock");
    EXPECT_EQ(rock->getCollisionMesh(), "objects/rock/rock");
    for (const char* path : {"/etc/passwd", "../../x", "objects/../../x", "a\\..\\b", "c:/x"}) {
        line(std::string("ObjectTemplate.collisionMesh ") + path);
        EXPECT_EQ(rock->getCollisionMesh(), "objects/rock/rock") << path;
    }
    line("ObjectTemplate.collisionMesh objects/..rock");
    EXPECT_EQ(rock->getCollisionMesh(), "objects/..rock");
}

TEST_F(TemplateFamily, BundleMembersAndTheSharedActiveMember) {
    make("Bundle", "tank");
    EXPECT_EQ(line("ObjectTemplate.listTemplates"), "");
    line("ObjectTemplate.addTemplate hull");
    line("ObjectTemplate.addTemplate turret");
    EXPECT_EQ(line("ObjectTemplate.listTemplates"), "0 hull\n1 turret\n");
    EXPECT_EQ(line("ObjectTemplate.getTemplate"), "turret");
    EXPECT_EQ(line("ObjectTemplate.getTemplate 0"), "hull");
    EXPECT_EQ(line("ObjectTemplate.getRotation 0"), "0/-0/0");
    line("ObjectTemplate.setPosition 0/1.5/2");
    EXPECT_EQ(line("ObjectTemplate.getPosition"), "0/1.5/2");
    EXPECT_EQ(line("ObjectTemplate.getPosition 0"), "0/0/0");
    for (const char* index : {"5", "-1"}) {
        line(std::string("ObjectTemplate.setActiveTemplate ") + index);
        EXPECT_EQ(line("ObjectTemplate.getTemplate"), "turret") << index;
        EXPECT_EQ(line(std::string("ObjectTemplate.getPosition ") + index), "0/0/0");
        EXPECT_EQ(line(std::string("ObjectTemplate.getTemplate ") + index), "");
    }
    line("ObjectTemplate.addTemplate S_tank_engine");
    line("ObjectTemplate.addTemplate S_tank_engine");
    line("ObjectTemplate.addTemplate s_tank_engine");
    line("ObjectTemplate.addTemplate s_tank_engine");
    EXPECT_EQ(line("ObjectTemplate.listTemplates"), "0 hull\n1 turret\n2 S_tank_engine\n3 s_tank_engine\n4 s_tank_engine\n");
    // The active member is one for all bundles: member 4 of the tank is none of the jeep's.
    make("DynamicBundle", "jeep");
    line("ObjectTemplate.addTemplate body");
    line("ObjectTemplate.setActiveTemplate 0");
    make("Bundle", "tank");
    EXPECT_EQ(line("ObjectTemplate.getTemplate"), "hull");
    EXPECT_EQ(line("ObjectTemplate.respawnDelay"), "Unknown object or method!");
    make("DynamicBundle", "jeep");
    EXPECT_EQ(line("ObjectTemplate.respawnDelay"), "-1");
    EXPECT_EQ(line("ObjectTemplate.listTemplates"), "0 body\n");
}

// The camera templates are bundles that content builds like any other vehicle part.
TEST_F(TemplateFamily, CameraTemplatesAreBundles) {
    auto* camera = dynamic_cast<CameraTemplate*>(make("Camera", "tank_camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->insideFOV, 1.2f);
    line("ObjectTemplate.addTemplate lens");
    // A rotational bundle names its rotation sound first.
    EXPECT_EQ(line("ObjectTemplate.listTemplates"), "0 S_tank_camera_RotationRpm\n1 lens\n");
    auto* overhead = dynamic_cast<OverheadCameraTemplate*>(make("OverheadCamera", "top"));
    ASSERT_NE(overhead, nullptr);
    EXPECT_EQ(line("ObjectTemplate.mass"), "1");
    EXPECT_NE(dynamic_cast<FreeCameraTemplate*>(make("FreeCamera", "free")), nullptr);
    EXPECT_EQ(getActiveTemplate(CID_RotationalBundleTemplate), nullptr);
    make("Camera", "tank_camera");
    EXPECT_EQ(getActiveTemplate(CID_RotationalBundleTemplate), static_cast<void*>(camera));
}

// The dynamic flag of the member methods, and of everything the module reads back.
TEST_F(TemplateFamily, DynamicFlags) {
    make("DynamicBundle", "jeep");
    const std::pair<const char*, bool> flags[] = {
        {"listTemplates", true}, {"getTemplate", true}, {"getPosition", true}, {"getRotation", true},
        {"addTemplate", false},  {"setPosition", false}, {"mass", true},       {"respawnDelay", true},
        {"createComponent", false},
    };
    for (const auto& [name, dynamic] : flags) {
        ConsoleObject* c = mainConsoleObjects->getConsoleObject("ObjectTemplate", name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->isDynamic(), dynamic) << name;
        EXPECT_STREQ(c->getObjectName(), "objectTemplate");
    }
}

} // namespace
} // namespace objtest
