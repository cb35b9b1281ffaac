#include "ConsoleTestSupport.h"

#include <unistd.h>

#include "IO/Console/ConsoleBinding.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace consoletest {

Recorder recorder;

namespace {

io::Console* active() { return io::activeMethodConsole; }
using Con = cmd::Target<&active>;

Recorder* server() { return &recorder; }
using Sv = cmd::Target<&server>;

void record(ConsoleCall& c, Recorder& r) {
    ++r.calls;
    r.lastArgs.clear();
    for (int i = 0; i < c.count(); ++i) r.lastArgs += (i ? "|" : "") + c.arg<std::string>(i);
}
int add(int a, int b) { return a + b; }
void nested(ConsoleCall& c) {
    std::string result;
    io::mainConsole->executeLine(recorder.nested + "\n", result);
    c.ret(result);
}
bool runFile(const std::string& file) { return io::activeMethodConsole->run(file); }
std::string name() { return "objname"; }
void showOnCamMode(bool) { ++recorder.calls; }
void archiveOnly(ConsoleCall&) { ++recorder.calls; }

constexpr ConsoleDecl testCommands[] = {
    cmd::group("Console", fullAccess, COCDefault),
    Con::prop<&io::Console::getEcho, &io::Console::setEcho>("echo"),
    Con::prop<&io::Console::getMaxLineSize, &io::Console::setMaxLineSize>("maxLineSize"),
    Con::prop<&io::Console::getMaxHistorySize, &io::Console::setMaxHistorySize>("maxHistorySize"),
    Con::prop<&io::Console::getMaxCommandHistorySize, &io::Console::setMaxCommandHistorySize>(
        "maxCommandHistorySize"),
    Con::prop<&io::Console::getWorkingPath, &io::Console::setWorkingPath>("workingPath"),
    cmd::Global::method<&runFile>("run"),
    cmd::group("sv", endUserAccess, COCDefault),
    Sv::prop<&Recorder::serverName>("serverName"),
    Sv::prop<&Recorder::maxPlayers>("maxPlayers").range(0, 64),
    Sv::prop<&Recorder::speed>("speed"),
    Sv::custom<&record, void, std::string, std::string, std::string>("record", 0),
    cmd::group("test", fullAccess, COCDefault),
    cmd::Global::method<&add>("add"),
    cmd::Global::getter<&name>("name"),
    cmd::Global::setter<&showOnCamMode>("showOnCamMode"),
    cmd::Global::custom<&nested, std::string>("nested"),
    Sv::custom<&record, void, std::string, std::string, std::string, std::string, std::string, std::string,
               std::string, std::string, std::string, std::string>("ten", 0),
    cmd::group("arch", archiveAccess, COCDefault),
    cmd::Global::custom<&archiveOnly, void>("only"),
};

ConsoleTable& table() {
    static ConsoleTable t(testCommands);
    return t;
}

} // namespace

void ConsoleFixture::SetUp() {
    recorder = Recorder();
    char cwd[4096];
    m_savedDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    dir = std::make_unique<kzrtest::TempDir>();
    ASSERT_EQ(chdir(dir->path().c_str()), 0);

    io::fileManager = kzrtest::newDiskFileManager();

    console = std::make_unique<io::OldConsole>();
    m_savedMain = io::mainConsole;
    m_savedActive = io::activeMethodConsole;
    io::mainConsole = console.get();
    io::activeMethodConsole = console.get();
    table().registerObjects();
}

void ConsoleFixture::TearDown() {
    table().unregisterObjects();
    io::mainConsole = m_savedMain;
    io::activeMethodConsole = m_savedActive;
    console.reset();
    io::fileManager->release();
    io::fileManager = nullptr;
    if (chdir(m_savedDir.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << m_savedDir;
    dir.reset();
}

std::string ConsoleFixture::type(const std::string& line) {
    std::string result;
    console->executeLine(line + "\n", result, true, true, true, false, false);
    return result;
}

std::string ConsoleFixture::script(const std::string& text) {
    std::string result;
    console->executeLine(text, result, false, false, false, false, true);
    return result;
}

int ConsoleFixture::handle(const std::string& line, std::string& result, unsigned int access) {
    result.clear();
    return console->handleCommand(line, result, access);
}

std::string ConsoleFixture::handled(const std::string& line, unsigned int access) {
    std::string result;
    handle(line, result, access);
    return result;
}

std::string ConsoleFixture::outputText() const {
    std::string out;
    for (const std::string& l : console->getOutputLines()) out += l + "\n";
    return out;
}

void ConsoleFixture::clearOutput() { const_cast<std::deque<std::string>&>(console->getOutputLines()).clear(); }

} // namespace consoletest
