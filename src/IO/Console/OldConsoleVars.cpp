// Variables and constants of the interpreter's ten levels, argument substitution and the
// listing of names.
#include "IO/Console/ConsoleExpr.h"
#include "IO/Console/ConsoleText.h"
#include "IO/Console/OldConsole.h"

namespace kelo::ruv::io {

namespace {
// The value of the name on the innermost level (from `depth` down) whose variables, or
// constants, hold it; null when none does.
template <class Levels>
auto findOnLevels(Levels& levels, int depth, const std::string& name, bool constants)
    -> decltype(&levels[0].mVariables.begin()->second) {
    for (int d = depth; d >= 0; --d) {
        auto& names = constants ? levels[d].mConstants : levels[d].mVariables;
        auto it = names.find(name);
        if (it != names.end()) return &it->second;
    }
    return nullptr;
}
} // namespace

bool OldConsole::addVariable(const std::string& name, const std::string& value) {
    auto [it, added] = mCurrentLevel->mVariables.try_emplace(name, value);
    if (!added) it->second = value;
    return added;
}

bool OldConsole::addConstant(const std::string& name, const std::string& value) {
    return mCurrentLevel->mConstants.try_emplace(name, value).second;
}

bool OldConsole::setVariable(const std::string& name, const std::string& value) {
    std::string* found = findOnLevels(mLevels, mDepth, name, false);
    if (found) *found = value;
    return found != nullptr;
}

bool OldConsole::exchangeVariable(const std::string& name, std::string& value) const {
    const std::string* found = findOnLevels(mLevels, mDepth, name, false);
    if (found) value = *found;
    return found != nullptr;
}

bool OldConsole::exchangeConstant(const std::string& name, std::string& value) const {
    const std::string* found = findOnLevels(mLevels, mDepth, name, true);
    if (found) value = *found;
    return found != nullptr;
}

bool OldConsole::exchangeVarsAndConsts(const std::string& text, std::string& value, std::string& error) const {
    if (hasPrefixNoCase(text, "v_")) {
        if (exchangeVariable(text, value)) return true;
        error = "Unknown variable " + text + "!";
        return false;
    }
    if (hasPrefixNoCase(text, "c_")) {
        if (exchangeConstant(text, value)) return true;
        error = "Unknown constant " + text + "!";
        return false;
    }
    value = text;
    return true;
}

namespace {
std::string listLevels(const std::array<OldConsole::Level, OldConsole::MaxLevels>& levels, int depth,
                       const std::string& prefix, bool constants) {
    std::string out;
    for (int d = 0; d <= depth; ++d) {
        const auto& names = constants ? levels[d].mConstants : levels[d].mVariables;
        for (const auto& [name, value] : names) {
            if (!hasPrefixNoCase(name, prefix)) continue;
            out += name;
            out += ' ';
            out += value;
            if (d > 0) out += " (" + std::to_string(d) + ")";
            out += '\n';
        }
    }
    return out;
}
} // namespace

std::string OldConsole::listVariables(const std::string& prefix) { return listLevels(mLevels, mDepth, prefix, false); }
std::string OldConsole::listConstants(const std::string& prefix) { return listLevels(mLevels, mDepth, prefix, true); }

bool OldConsole::incDepth() {
    if (mDepth >= MaxLevels - 1) return false;
    ++mDepth;
    mLevels[mDepth].reset();
    mCurrentLevel = &mLevels[mDepth];
    return true;
}

bool OldConsole::decDepth() {
    if (mDepth <= 0) return false;
    mCurrentLevel->reset();
    --mDepth;
    mCurrentLevel = &mLevels[mDepth];
    return true;
}

bool OldConsole::calcBooleanExpr(const std::string& a, const std::string& op, const std::string& b, bool& value,
                                 std::string& error) const {
    value = console_expr(a, op, b, error);
    return error.empty();
}

} // namespace kelo::ruv::io
