#include "Scene/Object/SceneClasses.h"

#include "Scene/Object/BinTreeCuller.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPriorityCalculator.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/QuadTreeCuller.h"

namespace kelo::ruv::world {

void getSceneClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_BinTreeCuller, "kelo.ruv.world.Culler.BinTreeCuller", &createInstanceOf<BinTreeCuller>});
    classes.push_back(
        {CID_QuadTreeCuller, "kelo.ruv.world.Culler.QuadTreeCuller", &createInstanceOf<QuadTreeCuller>});
    classes.push_back(
        {CID_ObjectManager, "kelo.ruv.world.ObjectManager.Standard", &createInstanceOf<ObjectManager>});
    classes.push_back({CID_ObjectTemplateManager, "kelo.ruv.world.ObjectTemplateManager.Standard",
                       &createInstanceOf<ObjectTemplateManager>});
    classes.push_back({CID_ObjectPriorityCalculator, ObjectPriorityCalculatorClassName,
                       &createInstanceOf<ObjectPriorityCalculator>});
}

} // namespace kelo::ruv::world
