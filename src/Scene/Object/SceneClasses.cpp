#include "Scene/Object/SceneClasses.h"

#include "Scene/Object/BinTreeCuller.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPriorityCalculator.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/QuadTreeCuller.h"
#include "Scene/Object/WindManager.h"

namespace kelo::ruv::world {

namespace {

// A plain world object, made without a template.
IBase* createPlainObject(unsigned int iid, IBase* outer) {
    if (outer) return nullptr;
    Object* object = new Object(nullptr);
    IBase* itf = object->queryInterface(iid);
    if (!itf) object->release();
    return itf;
}

} // namespace

void appendObjectModuleClasses(std::vector<ClassRegInfo>& classes) {
    classes.push_back(
        {CID_ObjectManager, "kelo.ruv.world.ObjectManager.Standard", &createInstanceOf<ObjectManager>});
    classes.push_back({CID_WindManager, "kelo.ruv.world.WindManager.Standard", &createInstanceOf<WindManager>});
    classes.push_back({CID_Object, "kelo.ruv.world.Object.Standard", &createPlainObject});
    classes.push_back({CID_ObjectPriorityCalculator, ObjectPriorityCalculatorClassName,
                       &createInstanceOf<ObjectPriorityCalculator>});
    classes.push_back(
        {CID_QuadTreeCuller, "kelo.ruv.world.Culler.QuadTreeCuller", &createInstanceOf<QuadTreeCuller>});
    classes.push_back({CID_BinTreeCuller, "kelo.ruv.world.Culler.BinTreeCuller", &createInstanceOf<BinTreeCuller>});
}

void appendTemplateBaseClasses(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_ObjectTemplateManager, "kelo.ruv.world.ObjectTemplateManager.Standard",
                       &createInstanceOf<ObjectTemplateManager>});
}

void getSceneClassList(std::vector<ClassRegInfo>& classes) {
    appendObjectModuleClasses(classes);
    appendTemplateBaseClasses(classes);
}

} // namespace kelo::ruv::world
