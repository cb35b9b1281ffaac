#pragma once
// What the template command tables share: the active template viewed as a template class
// (their target), the active template's component, bounded writes of numbers, and the
// checks of paths and indices that content scripts give.
#include <string>

#include "Core/Debug.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

// The active template as the class T of class id Cid; null (the commands are inactive)
// when no template is active or it is not of that class.
template <class T, unsigned int Cid>
T* activeTemplateAs() {
    return static_cast<T*>(getActiveTemplate(Cid));
}

// The active template's component under Iid, as the class T of class id Cid.
template <class T, unsigned int Iid, unsigned int Cid>
T* activeComponentAs() {
    return static_cast<T*>(getActiveTemplateComponent(Iid, Cid));
}

// A path that a script line names for a file of the content: relative, and not climbing
// out of the folder it is resolved in. Anything else is refused with an Info line.
bool acceptContentPath(const char* command, const std::string& path);

// Material indices name entries of a collision mesh's material list; larger ones would only
// grow the template's mapping.
constexpr unsigned int maxMaterialIndex = 4095;

// A float property whose writes are clamped into [Range::lo, Range::hi]. The limits come in a
// type (static constexpr float lo, hi) because clang 14, which builds the fuzz targets, takes
// no float template arguments.
template <auto Member, class Range, class T>
void clampedFloat(ConsoleCall& c, T& t) {
    if (c.count() == 0) {
        c.ret(t.*Member);
        return;
    }
    const float v = c.arg<float>(0);
    t.*Member = v < Range::lo ? Range::lo : (v > Range::hi ? Range::hi : v);
}

// An int property whose writes are clamped into [Lo, Hi].
template <auto Member, int Lo, int Hi, class T>
void clampedInt(ConsoleCall& c, T& t) {
    if (c.count() == 0) {
        c.ret(t.*Member);
        return;
    }
    const int v = c.arg<int>(0);
    t.*Member = v < Lo ? Lo : (v > Hi ? Hi : v);
}

} // namespace kelo::ruv::world
