#include "IO/Console/ConsoleBinding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "Core/Debug.h"
#include "IO/Console/ConsoleNumbers.h"
#include "IO/Console/ConsoleObjects.h"
#include "Math/Vector.h"

namespace kelo::ruv {

void ConsoleCall::argMismatch(int i) const {
    KZR_FATAL << "console command reads argument " << i << " of " << m_count << " as a type it was not declared with";
    std::abort();
}

void ConsoleCall::checkResult(const void* storage) const {
    if (!m_result || m_result->storage != storage)
        KZR_FATAL << "console command returns a value of another type than it declares ("
                  << (m_result ? m_result->name : "void") << ")";
}

// The one binding class of every command table: everything it does comes from its
// declaration and the converters of its types.
class ConsoleBinding final : public ConsoleObjectBaseImpl {
public:
    ConsoleBinding(const ConsoleDecl& decl, bool dynamicName, bool fillVectors);

protected:
    bool isObjectActive() const override { return !mDecl->target || mDecl->target() != nullptr; }
    void* executeObjectMethod() override;
    std::string getReturnValueAsString() const override;
    bool setArgFromString(int index, const std::string& text) override;
    bool objectHasRange() const override { return (mDecl->flags & ConsoleDecl::HasRange) != 0; }
    std::pair<void*, void*> getObjectRange() const override;
    std::string getObjectDeltaAsString() const override {
        return mDecl->deltaText ? mDecl->deltaText : "No Delta";
    }
    std::pair<std::string, std::string> getObjectRangeAsString() const override;
    bool checkObjectRange(bool clamp) override;

public:
    bool showArgumentAsValue(const std::string& text, std::string& shown) const override;

private:
    std::string rangeText(double value) const;
    // The type's reading, or the filling one for the vectors of a command that fills them.
    bool parseValue(const ConsoleType* type, const std::string& text, void* out) const;

    const ConsoleDecl* mDecl;
    bool mFillVectors;
    ConsoleArgBuffer mValue{};
    std::string mText;
    mutable double mRangeValue[2][2] = {}; // two 16-byte fields for the bounds in their own type
};

ConsoleBinding::ConsoleBinding(const ConsoleDecl& decl, bool dynamicName, bool fillVectors)
    : mDecl(&decl), mFillVectors(fillVectors) {
    mType = decl.kind;
    mMinNoArgs = decl.minArgs;
    mMaxNoArgs = decl.maxArgs;
    mObjectName = dynamicName ? ConsoleObject::mDefaultDynamicObjectName : ConsoleObject::mDefaultStaticObjectName;
    mAccess = ConsoleObject::mDefaultAccess;
    mCategory = ConsoleObject::mDefaultCategory;
    mFunctionName = decl.name;
    const bool shown = decl.resultType && !(decl.flags & ConsoleDecl::HideResult);
    mReturnType = decl.resultType ? decl.resultType->name : "void";
    for (int i = 0; i < decl.maxArgs; ++i) {
        mArgTypes[i] = decl.args[i]->name;
        mParseArg[i] = decl.args[i]->parse ? -1 : 0;
    }
    mHasReturnValue = 0;
    // Dynamic: on the lower-cased object name and yielding a value.
    mIsDynamic = dynamicName && (decl.kind != COTMethod || shown) && !(decl.flags & ConsoleDecl::NotDynamic);
}

void* ConsoleBinding::executeObjectMethod() {
    ConsoleCall call;
    void* args[ConsoleMaxArgs];
    for (int i = 0; i < mNoArgs; ++i) args[i] = mArgs[i];
    call.m_args = args;
    call.m_target = mDecl->target ? mDecl->target() : nullptr;
    call.m_data = mDecl->data;
    call.m_types = mDecl->args;
    call.m_count = mNoArgs;
    call.m_result = mDecl->resultType;
    call.m_value = &mValue;
    call.m_text = &mText;
    mDecl->call(call);
    mHasReturnValue = call.m_hasResult && !(mDecl->flags & ConsoleDecl::HideResult);
    if (!mHasReturnValue) return nullptr;
    return mDecl->resultType->parse ? static_cast<void*>(&mValue) : static_cast<void*>(&mText);
}

std::string ConsoleBinding::getReturnValueAsString() const {
    std::string out;
    if (!mHasReturnValue || !mDecl->resultType) return out;
    const void* value = mDecl->resultType->parse ? static_cast<const void*>(&mValue) : static_cast<const void*>(&mText);
    mDecl->resultType->format(value, out);
    return out;
}

bool ConsoleBinding::setArgFromString(int index, const std::string& text) {
    if (index < 1 || index > mDecl->maxArgs) return true;
    const ConsoleType* type = mDecl->args[index - 1];
    ConsoleArgBuffer* buffer = argBuffer(index - 1);
    if (!type->parse || !buffer) return false;
    if (!parseValue(type, text, buffer->bytes)) return false;
    mArgs[index - 1] = buffer->bytes;
    return true;
}

bool ConsoleBinding::parseValue(const ConsoleType* type, const std::string& text, void* out) const {
    const bool vec3 = type->storage == consoleStorageOf<Vec3>();
    if (!mFillVectors || !(vec3 || type->storage == consoleStorageOf<Vec2>())) return type->parse(text, out);
    float f[3] = {};
    if (!consoleParseFillingFloats(text, f, vec3 ? 3 : 2)) return false;
    std::memcpy(out, f, sizeof(float) * (vec3 ? 3u : 2u));
    return true;
}

bool ConsoleBinding::checkObjectRange(bool clamp) {
    if (!objectHasRange() || (mDecl->flags & ConsoleDecl::RangeOnly) || mNoArgs == 0 || !mArgs[0]) return false;
    const ConsoleType* type = mDecl->args[0];
    double value = 0.0;
    if (!type->toNumber(mArgs[0], value)) return false;
    if (value < mDecl->rangeMin) {
        if (clamp) type->fromNumber(mDecl->rangeMin, mArgs[0]);
    } else if (value > mDecl->rangeMax) {
        if (clamp) type->fromNumber(mDecl->rangeMax, mArgs[0]);
    }
    return false;
}

bool ConsoleBinding::showArgumentAsValue(const std::string& text, std::string& shown) const {
    // Only a command that takes and gives one value of one type.
    if (mDecl->maxArgs < 1 || !mDecl->resultType || mDecl->resultType->storage != mDecl->args[0]->storage) return false;
    const ConsoleType* type = mDecl->args[0];
    shown.clear();
    if (!type->parse) {
        type->format(&text, shown);
        return true;
    }
    ConsoleArgBuffer value{};
    if (!parseValue(type, text, value.bytes)) return false;
    double number = 0.0;
    if (objectHasRange() && !(mDecl->flags & ConsoleDecl::RangeOnly) && type->toNumber(value.bytes, number)) {
        if (number < mDecl->rangeMin) type->fromNumber(mDecl->rangeMin, value.bytes);
        else if (number > mDecl->rangeMax) type->fromNumber(mDecl->rangeMax, value.bytes);
    }
    mDecl->resultType->format(value.bytes, shown);
    return true;
}

std::pair<void*, void*> ConsoleBinding::getObjectRange() const {
    if (!objectHasRange()) return {nullptr, nullptr};
    mDecl->args[0]->fromNumber(mDecl->rangeMin, mRangeValue[0]);
    mDecl->args[0]->fromNumber(mDecl->rangeMax, mRangeValue[1]);
    return {mRangeValue[0], mRangeValue[1]};
}

std::string ConsoleBinding::rangeText(double value) const {
    const ConsoleType* type = mDecl->args[0];
    std::string out;
    if (type->integral) {
        out = std::to_string(static_cast<long long>(value));
    } else {
        ConsoleArgBuffer b{};
        type->fromNumber(value, b.bytes);
        type->format(b.bytes, out);
    }
    return out;
}

std::pair<std::string, std::string> ConsoleBinding::getObjectRangeAsString() const {
    if (!objectHasRange()) return {};
    return {rangeText(mDecl->rangeMin), rangeText(mDecl->rangeMax)};
}

struct ConsoleTable::Impl {
    std::deque<ConsoleBinding> bindings;
    std::list<ConsoleObject*> list;
    ConsoleObjects* registeredWith = nullptr;
};

namespace {

// Declarations are checked once, when the table is built: a mistake in a table stops the
// program at start-up instead of surfacing later.
void checkDecl(const ConsoleDecl& d, bool inGroup) {
    const char* name = d.name ? d.name : "?";
    if (!inGroup) KZR_FATAL << "console command " << name << " is declared before any group";
    if (!d.call || !d.name) KZR_FATAL << "console command without a name or code";
    if (d.maxArgs > ConsoleMaxArgs || d.minArgs > d.maxArgs)
        KZR_FATAL << "console command " << name << " declares wrong argument counts";
    for (int i = 0; i < d.maxArgs; ++i)
        if (!d.args || !d.args[i]) KZR_FATAL << "console command " << name << " lacks the type of argument " << i;
    if (d.flags & ConsoleDecl::HasRange) {
        // A range that is only reported needs its bounds made, one that clamps needs an order.
        if (d.maxArgs < 1 || !d.args[0]->fromNumber || (!d.args[0]->toNumber && !(d.flags & ConsoleDecl::RangeOnly)))
            KZR_FATAL << "console command " << name << " has a range on an unordered type";
        if (!(d.rangeMin <= d.rangeMax)) KZR_FATAL << "console command " << name << " has an empty range";
    }
    // Renamed types (ConsoleDecl::types and result) must hold the C++ type the code uses.
    for (int i = 0; i < d.maxArgs; ++i)
        if (d.codeArgs && d.codeArgs[i] && d.codeArgs[i]->storage != d.args[i]->storage)
            KZR_FATAL << "console command " << name << " renames argument " << i << " to a type of other values";
    if ((d.resultType == nullptr) != (d.codeResult == nullptr) ||
        (d.resultType && d.resultType->storage != d.codeResult->storage))
        KZR_FATAL << "console command " << name << " renames its result to a type of other values";
    if ((d.kind == COTSetGet && (d.minArgs != 0 || d.maxArgs != 1)) || (d.kind == COTGet && d.maxArgs != 0) ||
        (d.kind == COTSet && (d.minArgs != 1 || d.maxArgs != 1)) || d.kind < COTMethod || d.kind > COTSet)
        KZR_FATAL << "console command " << name << " has argument counts that do not fit its kind";
}

} // namespace

ConsoleTable::ConsoleTable(const ConsoleDecl* decls, std::size_t count) : m_impl(new Impl) {
    bool inGroup = false;
    unsigned char groupNameFlags = 0;
    bool groupFills = false;
    for (std::size_t i = 0; i < count; ++i) {
        const ConsoleDecl& d = decls[i];
        if (d.flags & ConsoleDecl::Group) {
            SetConsoleClassDefaults(d.name, d.access, d.category);
            groupNameFlags = d.flags & ConsoleDecl::DynamicName;
            groupFills = (d.flags & ConsoleDecl::FillVectors) != 0;
            inGroup = true;
            continue;
        }
        checkDecl(d, inGroup);
        // The command's own name form, else the group's.
        const bool dynamicName = (d.flags & ConsoleDecl::DynamicName) ||
                                 (!(d.flags & ConsoleDecl::StaticName) && groupNameFlags);
        m_impl->bindings.emplace_back(d, dynamicName, groupFills || (d.flags & ConsoleDecl::FillVectors));
        m_impl->list.push_back(&m_impl->bindings.back());
    }
}

ConsoleTable::~ConsoleTable() {
    unregisterObjects();
    delete m_impl;
}

std::list<ConsoleObject*>& ConsoleTable::getList() { return m_impl->list; }

bool ConsoleTable::registerObjects() {
    if (!mainConsoleObjects || m_impl->registeredWith) return false;
    m_impl->registeredWith = mainConsoleObjects;
    return mainConsoleObjects->registerConsoleObjects(m_impl->list);
}

bool ConsoleTable::unregisterObjects() {
    if (!m_impl->registeredWith) return false;
    ConsoleObjects* registry = m_impl->registeredWith;
    m_impl->registeredWith = nullptr;
    return registry->unregisterConsoleObjects(m_impl->list);
}

} // namespace kelo::ruv
