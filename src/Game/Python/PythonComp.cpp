#include "Game/Python/PythonComp.h"

namespace kelo::ruv::python {

IBase* PythonComp::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == world::IID_IObjectComponent || iid == IID_IPythonComp) return this;
    return nullptr;
}

} // namespace kelo::ruv::python
