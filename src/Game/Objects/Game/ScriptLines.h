#pragma once
// Collects a template's own script lines ("ObjectTemplate." key, a blank, the value, a line
// break) for one write after the base template's lines.
#include <string>

#include "Game/Objects/Base/ScriptText.h"

namespace kelo::ruv::world::script {

struct Lines {
    std::string text;

    void add(const char* key, const std::string& value) {
        text += "ObjectTemplate.";
        text += key;
        text += ' ';
        text += value;
        text += '\n';
    }
    template <class T>
    void num(const char* key, T value) {
        add(key, script::num(value));
    }
    void flag(const char* key, bool value) { add(key, value ? "1" : "0"); }
    bool writeTo(io::IStream* stream) const { return writeAll(stream, text); }
};

} // namespace kelo::ruv::world::script
