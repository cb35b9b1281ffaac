#include "Game/RendererCommands.h"

#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

namespace {

// The server has no renderer: the commands are never active.
IScreenModes* noRenderer() { return nullptr; }
using ScreenModesRenderer = cmd::Target<&noRenderer>;

constexpr ConsoleDecl rendererCommands[] = {
    cmd::group("renderer", fullAccess, COCDefault).dynamicNames(),
    ScreenModesRenderer::method<&IScreenModes::listScreenModes>("listScreenModes"),
    ScreenModesRenderer::prop<&IScreenModes::getScreenMode, &IScreenModes::setScreenMode>("screenMode"),
};

} // namespace

ConsoleTable& rendererCommandTable() {
    static ConsoleTable table(rendererCommands);
    return table;
}

} // namespace kelo::ruv
