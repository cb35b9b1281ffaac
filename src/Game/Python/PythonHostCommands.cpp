#include "Game/Python/PythonHostCommands.h"

#include "Game/Python/PythonHost.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv::python {

namespace {

bool (*reinitializeCondition)() = nullptr;

using S = std::string;

// The host is always there (a process-wide object), initialised or not.
void reinitialize(ConsoleCall& c) {
    if (!reinitializeCondition || !reinitializeCondition()) {
        c.ret(false);
        return;
    }
    c.ret(pythonHost()->reinitialize());
}

// The words in their order, padded with empty texts to nine; the scripts' handlers decide
// what the command word means. The answer is always "1".
void sendCommand(ConsoleCall& c) {
    S words[9];
    for (int i = 0; i < c.count() && i < 9; ++i) words[i] = c.arg<S>(i);
    c.ret(pythonHost()->consoleSendCommand(words[0], words[1], words[2], words[3], words[4], words[5], words[6],
                                           words[7], words[8]) || true);
}

constexpr ConsoleDecl pythonHostCommands[] = {
    cmd::group("pythonHost", fullAccess, COCDefault).dynamicNames(),
    cmd::Global::custom<&reinitialize, bool>("reinitialize"),
    cmd::Global::custom<&sendCommand, bool, S, S, S, S, S, S, S, S, S>("sendCommand", 1),
};

} // namespace

ConsoleTable& pythonHostCommandTable() {
    static ConsoleTable table(pythonHostCommands);
    return table;
}

void setReinitializeCondition(bool (*ready)()) { reinitializeCondition = ready; }

} // namespace kelo::ruv::python
