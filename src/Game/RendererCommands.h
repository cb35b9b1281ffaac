#pragma once
// The commands of the console object "renderer": screen modes of a renderer, which the
// dedicated server never has, so the console knows them but never finds them active.
namespace kelo::ruv {

class ConsoleTable;

// What the commands would call on a renderer.
class IScreenModes {
public:
    virtual ~IScreenModes() = default;
    virtual void listScreenModes() = 0;
    virtual int getScreenMode() const = 0;
    virtual void setScreenMode(int mode) = 0;
};

// The game module registers the table after the squad commands and before "pythonHost".
ConsoleTable& rendererCommandTable();

} // namespace kelo::ruv
