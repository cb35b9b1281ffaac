// The native module `host`: its method table and its creation after every start.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/HostFunctions.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PersistenceFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"

namespace kelo::ruv::python {

namespace {

#define KZR_HOST_FUNCTION(name) {#name, mainThreadOnly<&name>, METH_VARARGS, nullptr}

PyMethodDef method_table[] = {
    {"log", mainThreadOnly<&log_write>, METH_VARARGS, nullptr},
    KZR_HOST_FUNCTION(rcon_invoke),
    KZR_HOST_FUNCTION(rcon_feedback),
    KZR_HOST_FUNCTION(pmgr_getNumberOfPlayers),
    KZR_HOST_FUNCTION(pmgr_getPlayers),
    KZR_HOST_FUNCTION(pmgr_getCommander),
    KZR_HOST_FUNCTION(pmgr_isIndexValid),
    KZR_HOST_FUNCTION(pmgr_p_get),
    KZR_HOST_FUNCTION(pmgr_p_set),
    KZR_HOST_FUNCTION(pmgr_getScore),
    KZR_HOST_FUNCTION(pmgr_setScore),
    KZR_HOST_FUNCTION(pmgr_enableScoreEvents),
    KZR_HOST_FUNCTION(timer_getWallTime),
    KZR_HOST_FUNCTION(timer_getTimers),
    KZR_HOST_FUNCTION(timer_created),
    KZR_HOST_FUNCTION(timer_destroy),
    KZR_HOST_FUNCTION(registerHandler),
    KZR_HOST_FUNCTION(registerGameStatusHandler),
    KZR_HOST_FUNCTION(unregisterGameStatusHandler),
    KZR_HOST_FUNCTION(omgr_getObjectsOfType),
    KZR_HOST_FUNCTION(omgr_getObjectsOfTemplate),
    KZR_HOST_FUNCTION(sgl_getModDirectory),
    KZR_HOST_FUNCTION(sgl_getMapName),
    KZR_HOST_FUNCTION(sgl_getWorldSize),
    KZR_HOST_FUNCTION(sgl_setParam),
    KZR_HOST_FUNCTION(sgl_getParam),
    KZR_HOST_FUNCTION(sgl_endGame),
    KZR_HOST_FUNCTION(sgl_getControlPointsInGroup),
    KZR_HOST_FUNCTION(sgl_getIsAIGame),
    KZR_HOST_FUNCTION(sgl_sendGameLogicEvent),
    KZR_HOST_FUNCTION(sgl_sendPythonEvent),
    KZR_HOST_FUNCTION(sgl_sendMedalEvent),
    KZR_HOST_FUNCTION(sgl_sendRankEvent),
    KZR_HOST_FUNCTION(sgl_sendTextMessage),
    KZR_HOST_FUNCTION(gl_sendEndOfRoundData),
    KZR_HOST_FUNCTION(ss_getParam),
    KZR_HOST_FUNCTION(sgl_getSettingsBool),
    KZR_HOST_FUNCTION(sh_setEnableCommander),
    KZR_HOST_FUNCTION(pers_plrAwardMedal),
    KZR_HOST_FUNCTION(pers_plrSetUnlocks),
    KZR_HOST_FUNCTION(pers_plrRequestUnlocks),
    KZR_HOST_FUNCTION(pers_plrRequestStats),
    KZR_HOST_FUNCTION(pers_plrRequestAwards),
    KZR_HOST_FUNCTION(pers_getStatsKeyVal),
    KZR_HOST_FUNCTION(pers_gamespyStatsSendSnapshotUpdate),
    KZR_HOST_FUNCTION(pers_gamespyStatsSendSnapshotFinal),
    KZR_HOST_FUNCTION(pers_gamespyStatsEndGame),
    KZR_HOST_FUNCTION(pers_gamespyStatsNewGame),
    KZR_HOST_FUNCTION(trig_create),
    KZR_HOST_FUNCTION(trig_getObjects),
    KZR_HOST_FUNCTION(trig_destroy),
    KZR_HOST_FUNCTION(trig_destroyAll),
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef hostModuleDef = {PyModuleDef_HEAD_INIT, "host", nullptr, -1, method_table,
                             nullptr, nullptr, nullptr, nullptr};

} // namespace

void createHostModule() {
    PythonHostData& d = *pyHostData();
    PyObject* module = PyModule_Create(&hostModuleDef);
    if (!module || PyErr_Occurred()) {
        Py_XDECREF(module);
        d.hostModule.reset();
        hostLog("host module creation failed: " + pythonHost()->getExceptionText());
        return;
    }
    d.hostModule = PyRef::adopt(module);
    // Scripts import it like any module.
    if (PyDict_SetItemString(PyImport_GetModuleDict(), "host", module) != 0) {
        hostLog("host module creation failed: " + pythonHost()->getExceptionText());
        d.hostModule.reset();
    }
}

} // namespace kelo::ruv::python
