#pragma once
// Converters made from a type's own stream operators (operator>> and operator<<), for
// enumerations and value types that subsystems declare for their commands. Include this
// only in the source file that defines the converter:
//   KZR_DEFINE_CONSOLE_STREAM_TYPE(physicsTypeConsole, PhysicsType, "PhysicsType")
// The text does not parse when the extraction sets the stream's fail bit; the target then
// keeps its value. Enumerations can have ranges (compared as their numbers).
#include <cstring>
#include <sstream>
#include <type_traits>

#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv::consoleStream {

template <class T>
bool parse(const std::string& text, void* out) {
    std::istringstream in(text);
    T value{};
    in >> value;
    if (in.fail()) return false;
    std::memcpy(out, &value, sizeof value);
    return true;
}

template <class T>
void format(const void* value, std::string& out) {
    T v;
    std::memcpy(&v, value, sizeof v);
    std::ostringstream o;
    o << v;
    out += o.str();
}

template <class T>
bool toNumber(const void* value, double& out) {
    T v;
    std::memcpy(&v, value, sizeof v);
    out = static_cast<double>(static_cast<long long>(v));
    return true;
}

template <class T>
void fromNumber(double value, void* out) {
    const T v = static_cast<T>(static_cast<long long>(value));
    std::memcpy(out, &v, sizeof v);
}

template <class T>
constexpr ConsoleType make(const char* name) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(ConsoleArgBuffer),
                  "console values are trivially copyable and at most 64 bytes");
    constexpr bool ordered = std::is_enum_v<T> || std::is_integral_v<T>;
    if constexpr (ordered)
        return ConsoleType{name, consoleStorageOf<T>(), &parse<T>, &format<T>, &toNumber<T>, &fromNumber<T>, true};
    else
        return ConsoleType{name, consoleStorageOf<T>(), &parse<T>, &format<T>, nullptr, nullptr, false};
}

} // namespace kelo::ruv::consoleStream

#define KZR_DEFINE_CONSOLE_STREAM_TYPE(var, T, name) \
    extern constexpr kelo::ruv::ConsoleType var = kelo::ruv::consoleStream::make<T>(name);
