#pragma once
// Command tables: how a subsystem binds its script commands.
//
// A command costs one line in a constant table of its owning subsystem; the table is turned
// into bindings (ConsoleObject) once, at static initialisation, and registered by the
// subsystem's module. Arguments are parsed and results formatted by a small set of type
// converters (ConsoleType) chosen from the C++ types of the target's functions; nothing is
// parsed by hand per command. A declaration is constant data (its function pointers and
// types); the code that calls a target is shared by all commands of one signature, so a
// command adds no code of its own to the build.
//
//   #include "IO/Console/ConsoleBinding.h"
//
//   namespace {
//   SoundTemplate* activeSound() { return ...; }   // null: the commands are inactive
//   using Sound = cmd::Target<&activeSound>;       // commands on the object it returns
//
//   constexpr ConsoleDecl soundCommands[] = {
//       cmd::group("ObjectTemplate", fullAccess, COCSound).dynamicNames(),
//       Sound::prop<&SoundTemplate::getLoopCount, &SoundTemplate::setLoopCount>("loopCount")
//           .range(0, 100000).delta("1"),
//       Sound::prop<&SoundTemplate::mVolume>("volume"),              // a data member
//       Sound::getter<&SoundTemplate::getName>("name"),              // read-only property
//       Sound::method<&SoundTemplate::addTrigger>("addTrigger"),     // arguments from its signature
//       Sound::method<&SoundTemplate::setCone>("setCone", 1),        // fewer arguments allowed
//       cmd::group("SoundManager", endUserAccess, COCDefault),
//       cmd::Global::method<&reloadSounds>("reload"),                 // a free function, always active
//       cmd::Global::custom<&listSounds, std::string, std::string>("list", 0),  // own code
//   };
//   ConsoleTable soundTable(soundCommands);
//   }
//   // module init: soundTable.registerObjects();  close: soundTable.unregisterObjects();
//
// Kinds: prop (read with no argument, write with one), getter (read-only), setter
// (write-only), method (0 to 10 arguments). Groups give the object name, access and category
// of the commands after them; `.dynamicNames()` (or `.dynamicName()` on one command) puts the
// commands on the name with its first letter lower-cased ("objectTemplate"). Custom code is
// `void f(ConsoleCall&, T&)` for a Target and `void f(ConsoleCall&)` for cmd::Global; it reads
// its arguments with `c.arg<T>(i)` and gives its result with `c.ret(value)`. Properties take
// `.range(lo, hi)` (the first argument is clamped before the call) and `.delta("step")`. A
// text that does not parse as its argument's type runs nothing and is reported as an Info.
//
// Value types: int, U32 (unsigned), float, bool, std::string, Vec2, Vec3, Vec4 are built in. An
// enumeration or other value type declares its converter once, next to the type (at global
// namespace scope), with the stream operators the type already has:
//   // header:  extern const kelo::ruv::ConsoleType physicsTypeConsole;
//   //          KZR_CONSOLE_TYPE(PhysicsType, physicsTypeConsole)
//   // source:  #include "IO/Console/ConsoleStreamType.h"
//   //          KZR_DEFINE_CONSOLE_STREAM_TYPE(physicsTypeConsole, PhysicsType, "PhysicsType")
// A command whose argument type is spelled differently keeps the converter and renames it
// with `.types(cmd::typeList<&otherNamedType>)` or `.result(&otherNamedType)`.
#include <cstddef>
#include <cstring>
#include <list>
#include <string>
#include <type_traits>
#include <utility>

#include "IO/Console/ConsoleObject.h"

namespace kelo::ruv {

struct Vec2;
struct Vec3;
struct Vec4;
struct Mat4;

// A value type of console arguments and results.
struct ConsoleType {
    const char* name;      // the type name as bindings declare it ("float", "io::PlayerInputMap")
    const void* storage;   // identifies the C++ type a value slot holds
    bool (*parse)(const std::string& text, void* out); // null: passed as the text itself
    void (*format)(const void* value, std::string& out); // appends the text form
    bool (*toNumber)(const void* value, double& out);  // ordered types (ranges); else null
    void (*fromNumber)(double value, void* out);
    bool integral;         // range texts are whole numbers (integers, enumerations)
};

// One address per C++ type, naming what a value slot holds.
template <class T>
struct ConsoleStorageTag {
    static constexpr char tag = 0;
};
template <class T>
constexpr const void* consoleStorageOf() {
    return &ConsoleStorageTag<T>::tag;
}

extern const ConsoleType consoleTypeInt;         // "int"
extern const ConsoleType consoleTypeU32;         // "U32"
extern const ConsoleType consoleTypeUnsignedInt; // "unsigned int" (same values as U32)
extern const ConsoleType consoleTypeUint;        // "uint" (same values as U32)
extern const ConsoleType consoleTypeFloat;       // "float"
extern const ConsoleType consoleTypeBool;        // "bool": 0 or 1
extern const ConsoleType consoleTypeString;      // "std::string": never parsed
extern const ConsoleType consoleTypeVec2;        // "Vec2": x/y
extern const ConsoleType consoleTypeVec3;        // "Vec3": x/y/z
extern const ConsoleType consoleTypeVec4;        // "Vec4": x/y/z/w
// "Mat4": four rows, each an opening character, four floats with one separator character
// between them and a closing character; written as "[a/b/c/d]" per row.
extern const ConsoleType consoleTypeMat4;

// The converter of a C++ type. Specialise it (KZR_CONSOLE_TYPE) for enumerations and other
// value types; they must be trivially copyable and at most 64 bytes.
template <class T>
struct ConsoleTypeFor;
template <> struct ConsoleTypeFor<int> { static constexpr const ConsoleType* type = &consoleTypeInt; };
template <> struct ConsoleTypeFor<unsigned int> { static constexpr const ConsoleType* type = &consoleTypeU32; };
template <> struct ConsoleTypeFor<float> { static constexpr const ConsoleType* type = &consoleTypeFloat; };
template <> struct ConsoleTypeFor<bool> { static constexpr const ConsoleType* type = &consoleTypeBool; };
template <> struct ConsoleTypeFor<std::string> { static constexpr const ConsoleType* type = &consoleTypeString; };
template <> struct ConsoleTypeFor<Vec2> { static constexpr const ConsoleType* type = &consoleTypeVec2; };
template <> struct ConsoleTypeFor<Vec3> { static constexpr const ConsoleType* type = &consoleTypeVec3; };
template <> struct ConsoleTypeFor<Vec4> { static constexpr const ConsoleType* type = &consoleTypeVec4; };
template <> struct ConsoleTypeFor<Mat4> { static constexpr const ConsoleType* type = &consoleTypeMat4; };

#define KZR_CONSOLE_TYPE(T, descriptor)                                                  \
    template <>                                                                          \
    struct kelo::ruv::ConsoleTypeFor<T> {                                                \
        static constexpr const kelo::ruv::ConsoleType* type = &(descriptor);             \
    };

class ConsoleBinding;

// What a command's code sees of one call: the parsed arguments and the result slot.
class ConsoleCall {
public:
    int count() const { return m_count; }
    // The object the command works on and the data of its declaration (for the code that
    // the declarations share).
    void* target() const { return m_target; }
    const void* data() const { return m_data; }
    // Argument i (from 0) as the type it was declared with.
    template <class T>
    const T& arg(int i) const {
        if (i < 0 || i >= m_count || m_types[i]->storage != consoleStorageOf<T>()) argMismatch(i);
        return *static_cast<const T*>(m_args[i]);
    }
    // Argument i, or a value-initialised T when the call gave fewer arguments.
    template <class T>
    const T& argOr(int i) const {
        static const T none{};
        return i < m_count ? arg<T>(i) : none;
    }
    template <class T>
    void ret(const T& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            checkResult(consoleStorageOf<std::string>());
            *m_text = value;
        } else {
            static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(ConsoleArgBuffer),
                          "console values are trivially copyable and at most 64 bytes");
            checkResult(consoleStorageOf<T>());
            std::memcpy(m_value, &value, sizeof(T));
        }
        m_hasResult = true;
    }
    void ret(const char* text) { ret(std::string(text ? text : "")); }

private:
    friend class ConsoleBinding;
    ConsoleCall() = default;
    [[noreturn]] void argMismatch(int i) const;
    void checkResult(const void* storage) const;

    void* const* m_args = nullptr;
    void* m_target = nullptr;
    const void* m_data = nullptr;
    const ConsoleType* const* m_types = nullptr;
    int m_count = 0;
    const ConsoleType* m_result = nullptr;
    ConsoleArgBuffer* m_value = nullptr;
    std::string* m_text = nullptr;
    bool m_hasResult = false;
};

using ConsoleThunk = void (*)(ConsoleCall&);

// One line of a command table: a group header (object name, access, category) or a command.
struct ConsoleDecl {
    enum Flags : unsigned char {
        Group = 1,
        DynamicName = 2,   // on a group: its default; on a command: this command
        StaticName = 4,    // on a command: overrides a dynamic group default
        HasRange = 8,
        HideResult = 16,   // the target's result is not shown
        FillVectors = 32,  // on a group or a command: a short vector repeats its last component
        NotDynamic = 64,   // on a command: not dynamic although it yields a value
        RangeOnly = 128,   // with HasRange: the range is reported but not applied
    };

    const char* name = nullptr;            // function name; a group's object name
    ConsoleThunk call = nullptr;           // the code, shared by commands of one signature
    const void* data = nullptr;            // what this command's code calls
    void* (*target)() = nullptr;           // the object now (null: inactive); none: always active
    const ConsoleType* resultType = nullptr; // null: "void"
    const ConsoleType* const* args = nullptr; // maxArgs entries
    const ConsoleType* codeResult = nullptr;  // the types the code works with, before renaming
    const ConsoleType* const* codeArgs = nullptr;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    const char* deltaText = nullptr;
    unsigned int access = 0;               // group
    signed char kind = COTMethod;
    unsigned char minArgs = 0;
    unsigned char maxArgs = 0;
    unsigned char flags = 0;
    unsigned char category = 0;            // group

    // The first argument is clamped to [lo, hi] before the command runs.
    constexpr ConsoleDecl range(double lo, double hi) const {
        ConsoleDecl d = *this;
        d.rangeMin = lo;
        d.rangeMax = hi;
        d.flags |= HasRange;
        return d;
    }
    // The range is reported (getRange, the range texts) but the argument is not clamped.
    constexpr ConsoleDecl reportedRange(double lo, double hi) const {
        ConsoleDecl d = range(lo, hi);
        d.flags |= RangeOnly;
        return d;
    }
    // Vec2 and Vec3 arguments read as the template scripts write them: a component that
    // cannot be read repeats the one before ("5" is 5/5/5, "1/2" is 1/2/2); a text whose
    // first number does not read still does not parse. On a group: all its commands.
    constexpr ConsoleDecl fillVectors() const {
        ConsoleDecl d = *this;
        d.flags |= FillVectors;
        return d;
    }
    // A method with a result that is not reported as dynamic.
    constexpr ConsoleDecl notDynamic() const {
        ConsoleDecl d = *this;
        d.flags |= NotDynamic;
        return d;
    }
    constexpr ConsoleDecl delta(const char* text) const {
        ConsoleDecl d = *this;
        d.deltaText = text;
        return d;
    }
    constexpr ConsoleDecl dynamicName() const {
        ConsoleDecl d = *this;
        d.flags = static_cast<unsigned char>((d.flags | DynamicName) & ~StaticName);
        return d;
    }
    constexpr ConsoleDecl staticName() const {
        ConsoleDecl d = *this;
        d.flags = static_cast<unsigned char>((d.flags | StaticName) & ~DynamicName);
        return d;
    }
    // On a group: its commands use the lower-cased object name unless they say otherwise.
    constexpr ConsoleDecl dynamicNames() const { return dynamicName(); }
    constexpr ConsoleDecl hideResult() const {
        ConsoleDecl d = *this;
        d.flags |= HideResult;
        return d;
    }
    // Renames the argument or result types; each replacement must hold the same C++ type.
    constexpr ConsoleDecl types(const ConsoleType* const* list) const {
        ConsoleDecl d = *this;
        d.args = list;
        return d;
    }
    constexpr ConsoleDecl result(const ConsoleType* type) const {
        ConsoleDecl d = *this;
        d.resultType = type;
        return d;
    }
};

namespace cmd {

constexpr ConsoleDecl group(const char* objectName, unsigned int access, unsigned char category) {
    ConsoleDecl d;
    d.name = objectName;
    d.access = access;
    d.category = category;
    d.flags = ConsoleDecl::Group;
    return d;
}

template <const ConsoleType*... T>
inline constexpr const ConsoleType* typeList[sizeof...(T) + 1] = {T..., nullptr};

namespace detail {

// A command's code is shared by every command of the same signature: the pointers that make
// one command differ (its getter and setter, method, data member or own function) are data
// of its declaration, and its object comes from the target function of its declaration.

template <class T>
using Value = std::remove_cv_t<std::remove_reference_t<T>>;

// Results: what a target returns, as the console keeps it.
template <class R>
struct ResultOf {
    using type = Value<R>;
};
template <>
struct ResultOf<const char*> {
    using type = std::string;
};
template <>
struct ResultOf<char*> {
    using type = std::string;
};

template <class T>
constexpr const ConsoleType* typeOf() {
    return ConsoleTypeFor<Value<T>>::type;
}
template <class R>
constexpr const ConsoleType* resultTypeOf() {
    if constexpr (std::is_void_v<R>) return nullptr;
    else return ConsoleTypeFor<typename ResultOf<R>::type>::type;
}

template <class... A>
inline constexpr const ConsoleType* argTypes[sizeof...(A) + 1] = {typeOf<A>()..., nullptr};

// Calls F on obj (a member function) or alone (a free function) with the call's arguments,
// missing trailing ones value-initialised, and keeps a result.
template <class Obj, class F, class R, class... A, std::size_t... I>
void invoke(ConsoleCall& c, Obj* obj, F f, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        if constexpr (std::is_member_function_pointer_v<F>) (obj->*f)(c.argOr<Value<A>>(static_cast<int>(I))...);
        else f(c.argOr<Value<A>>(static_cast<int>(I))...);
    } else {
        using K = typename ResultOf<R>::type;
        if constexpr (std::is_member_function_pointer_v<F>) c.ret(K((obj->*f)(c.argOr<Value<A>>(static_cast<int>(I))...)));
        else c.ret(K(f(c.argOr<Value<A>>(static_cast<int>(I))...)));
    }
}

// Function signatures: member functions of a target class, or free functions.
template <class F>
struct Fn;
template <class R, class C, class... A>
struct Fn<R (C::*)(A...)> {
    using Ret = R;
    using Class = C;
    static constexpr int arity = sizeof...(A);
    static constexpr const ConsoleType* const* args = argTypes<A...>;
    template <class Obj, class F>
    static void call(ConsoleCall& c, Obj* obj, F f) {
        invoke<Obj, F, R, A...>(c, obj, f, std::index_sequence_for<A...>());
    }
};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) const> : Fn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) noexcept> : Fn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) const noexcept> : Fn<R (C::*)(A...)> {};
template <class R, class... A>
struct Fn<R (*)(A...)> {
    using Ret = R;
    using Class = void;
    static constexpr int arity = sizeof...(A);
    static constexpr const ConsoleType* const* args = argTypes<A...>;
    template <class Obj, class F>
    static void call(ConsoleCall& c, Obj* obj, F f) {
        invoke<Obj, F, R, A...>(c, obj, f, std::index_sequence_for<A...>());
    }
};
template <class R, class... A>
struct Fn<R (*)(A...) noexcept> : Fn<R (*)(A...)> {};

// Data members.
template <class M>
struct Field;
template <class V, class C>
struct Field<V C::*> {
    using Value = V;
    using Class = C;
};

// The pointers of one command, kept in static storage.
template <auto P>
inline constexpr decltype(P) stored = P;
template <class G, class S>
struct GetSet {
    G get;
    S set;
};
template <auto Get, auto Set>
inline constexpr GetSet<decltype(Get), decltype(Set)> storedGetSet{Get, Set};

template <auto TargetFn>
constexpr bool noTarget = std::is_null_pointer_v<decltype(TargetFn)>;

// The object of a Target's commands, as an untyped pointer (null: inactive).
template <auto TargetFn>
void* targetOf() {
    return static_cast<void*>(TargetFn());
}

template <auto TargetFn, bool = noTarget<TargetFn>>
struct ObjectType {
    using type = void;
};
template <auto TargetFn>
struct ObjectType<TargetFn, false> {
    using type = std::remove_pointer_t<decltype(TargetFn())>;
};

template <auto TargetFn>
constexpr void* (*targetFnOf())() {
    if constexpr (noTarget<TargetFn>) return nullptr;
    else return &targetOf<TargetFn>;
}

template <class Obj>
Obj* objectOf(const ConsoleCall& c) {
    return static_cast<Obj*>(c.target());
}

template <class Obj, class G, class S>
void propCall(ConsoleCall& c) {
    const auto& fns = *static_cast<const GetSet<G, S>*>(c.data());
    Obj* obj = objectOf<Obj>(c);
    if (c.count() == 0) {
        Fn<G>::call(c, obj, fns.get);
    } else {
        using V = typename ResultOf<typename Fn<G>::Ret>::type;
        if constexpr (std::is_member_function_pointer_v<S>) (obj->*fns.set)(c.arg<V>(0));
        else fns.set(c.arg<V>(0));
    }
}

template <class Obj, class F>
void methodCall(ConsoleCall& c) {
    Fn<F>::call(c, objectOf<Obj>(c), *static_cast<const F*>(c.data()));
}

template <class Obj, class M>
void fieldCall(ConsoleCall& c) {
    using V = typename Field<M>::Value;
    const M member = *static_cast<const M*>(c.data());
    Obj* obj = objectOf<Obj>(c);
    if (c.count() == 0) c.ret(static_cast<const V&>(obj->*member));
    else obj->*member = c.arg<V>(0);
}

template <class Obj, class Code>
void customCall(ConsoleCall& c) {
    const Code code = *static_cast<const Code*>(c.data());
    if constexpr (std::is_void_v<Obj>) code(c);
    else code(c, *objectOf<Obj>(c));
}

constexpr ConsoleDecl command(const char* name, ConsoleThunk call, const void* data, void* (*target)(), int kind,
                              int minArgs, int maxArgs, const ConsoleType* result, const ConsoleType* const* args) {
    ConsoleDecl d;
    d.name = name;
    d.call = call;
    d.data = data;
    d.target = target;
    d.kind = static_cast<signed char>(kind);
    d.minArgs = static_cast<unsigned char>(minArgs);
    d.maxArgs = static_cast<unsigned char>(maxArgs);
    d.resultType = result;
    d.args = args;
    d.codeResult = result;
    d.codeArgs = args;
    return d;
}

template <class Obj, class F>
constexpr void checkTarget() {
    using C = typename Fn<F>::Class;
    if constexpr (!std::is_void_v<C>) {
        static_assert(!std::is_void_v<Obj>, "member functions need a Target that gives their object");
        static_assert(std::is_base_of_v<C, Obj>, "the member function does not belong to the target's class");
    }
}

} // namespace detail

// Commands on the object that TargetFn returns (a function without arguments returning a
// pointer; null makes the commands inactive). Target<nullptr> (cmd::Global) has no object:
// its commands call free functions and are always active.
template <auto TargetFn>
struct Target {
    using Obj = typename detail::ObjectType<TargetFn>::type;
    static constexpr void* (*target)() = detail::targetFnOf<TargetFn>();

    // Read with no argument, write with one (kind 1). Get: V() const, Set: void(V).
    template <auto Get, auto Set>
    static constexpr ConsoleDecl prop(const char* name) {
        detail::checkTarget<Obj, decltype(Get)>();
        detail::checkTarget<Obj, decltype(Set)>();
        using R = typename detail::Fn<decltype(Get)>::Ret;
        static_assert(detail::Fn<decltype(Get)>::arity == 0 && detail::Fn<decltype(Set)>::arity == 1,
                      "a property has a getter without and a setter with one argument");
        return detail::command(name, &detail::propCall<Obj, decltype(Get), decltype(Set)>,
                               &detail::storedGetSet<Get, Set>, target, COTSetGet, 0, 1, detail::resultTypeOf<R>(),
                               detail::argTypes<typename detail::ResultOf<R>::type>);
    }
    // A data member read and written directly (kind 1).
    template <auto Member>
    static constexpr ConsoleDecl prop(const char* name) {
        static_assert(std::is_member_object_pointer_v<decltype(Member)>, "prop<&T::member> takes a data member");
        using F = detail::Field<decltype(Member)>;
        static_assert(std::is_base_of_v<typename F::Class, Obj>, "the member does not belong to the target's class");
        return detail::command(name, &detail::fieldCall<Obj, decltype(Member)>, &detail::stored<Member>, target,
                               COTSetGet, 0, 1, detail::typeOf<typename F::Value>(),
                               detail::argTypes<typename F::Value>);
    }
    // Read-only property (kind 2).
    template <auto Get>
    static constexpr ConsoleDecl getter(const char* name) {
        detail::checkTarget<Obj, decltype(Get)>();
        using S = detail::Fn<decltype(Get)>;
        static_assert(S::arity == 0, "a getter takes no argument");
        return detail::command(name, &detail::methodCall<Obj, decltype(Get)>, &detail::stored<Get>, target, COTGet,
                               0, 0, detail::resultTypeOf<typename S::Ret>(), detail::argTypes<>);
    }
    // Write-only property (kind 3).
    template <auto Set>
    static constexpr ConsoleDecl setter(const char* name) {
        detail::checkTarget<Obj, decltype(Set)>();
        using S = detail::Fn<decltype(Set)>;
        static_assert(S::arity == 1, "a setter takes one argument");
        return detail::command(name, &detail::methodCall<Obj, decltype(Set)>, &detail::stored<Set>, target, COTSet,
                               1, 1, nullptr, S::args);
    }
    // A method (kind 0) with the arguments of F; minArgs below its arity lets the last
    // arguments be left out (they are passed value-initialised).
    template <auto F>
    static constexpr ConsoleDecl method(const char* name, int minArgs = -1) {
        detail::checkTarget<Obj, decltype(F)>();
        using S = detail::Fn<decltype(F)>;
        static_assert(S::arity <= ConsoleMaxArgs, "at most ten arguments");
        return detail::command(name, &detail::methodCall<Obj, decltype(F)>, &detail::stored<F>, target, COTMethod,
                               minArgs < 0 ? S::arity : minArgs, S::arity, detail::resultTypeOf<typename S::Ret>(),
                               S::args);
    }
    // Own code: void Code(ConsoleCall&, Obj&) (Global: void Code(ConsoleCall&)), declared
    // with its result type R (void for none) and argument types A; kind and the fewest
    // arguments may be given.
    template <auto Code, class R, class... A>
    static constexpr ConsoleDecl custom(const char* name, int minArgs = -1, int kind = COTMethod) {
        static_assert(sizeof...(A) <= ConsoleMaxArgs, "at most ten arguments");
        return detail::command(name, &detail::customCall<Obj, decltype(Code)>, &detail::stored<Code>, target, kind,
                               minArgs < 0 ? static_cast<int>(sizeof...(A)) : minArgs,
                               static_cast<int>(sizeof...(A)), detail::resultTypeOf<R>(), detail::argTypes<A...>);
    }
};

using Global = Target<nullptr>;

} // namespace cmd

// The bindings of one command table, built from its declarations. The declarations must
// outlive the table (constant arrays at namespace scope do). The bindings keep their
// registration until unregisterObjects or the table's destruction.
class ConsoleTable {
public:
    template <std::size_t N>
    explicit ConsoleTable(const ConsoleDecl (&decls)[N]) : ConsoleTable(decls, N) {}
    ConsoleTable(const ConsoleDecl* decls, std::size_t count);
    ~ConsoleTable();
    ConsoleTable(const ConsoleTable&) = delete;
    ConsoleTable& operator=(const ConsoleTable&) = delete;

    // The bindings in declaration order, as the registry takes them.
    std::list<ConsoleObject*>& getList();
    // Registers the list with the registry that `mainConsoleObjects` names now.
    bool registerObjects();
    bool unregisterObjects();

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace kelo::ruv
