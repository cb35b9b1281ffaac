// The interactive side of the interpreter: the input line edited key by key, the command
// history, scrolling the output back, completion of object and function names, and the
// lines the status screen shows.
#include <algorithm>

#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/ConsoleText.h"
#include "IO/Console/OldConsole.h"
#include "IO/Input/Input.h"

namespace kelo::ruv::io {

namespace {

enum Key : char {
    KeyScrollBack = 2,
    KeyBackspace = 8,
    KeyTab = 9,
    KeyEnter = 13,
    KeyNext = 14,
    KeyPrevious = 16,
    KeyScrollForward = 6,
    KeyDelete = 127,
};

// Runs f at end-user access and puts the console's level back afterwards.
template <class F>
void atEndUserAccess(Console& console, F&& f) {
    const int saved = console.getAccess();
    console.setAccess(endUserAccess);
    f();
    console.setAccess(saved);
}

} // namespace

int OldConsole::updateAsciiKey(char key) {
    switch (key) {
    case KeyEnter: {
        const std::string line = mInputLine + "\n";
        atEndUserAccess(*this, [&] {
            std::string result;
            executeLine(line, result, true, true, true, false, false);
            mInputLine.clear();
        });
        break;
    }
    case KeyBackspace:
        if (!mInputLine.empty()) mInputLine.pop_back();
        break;
    case KeyDelete:
        mInputLine.clear();
        break;
    case KeyTab:
        atEndUserAccess(*this, [&] { autoCompletion(); });
        break;
    case KeyPrevious:
    case KeyNext:
        if (!mCommandHistory.empty()) {
            const int newest = static_cast<int>(mCommandHistory.size()) - 1;
            mHistoryIndex += key == KeyPrevious ? -1 : 1;
            if (mHistoryIndex < 0) mHistoryIndex = newest;
            if (mHistoryIndex > newest) mHistoryIndex = 0;
            mInputLine = mCommandHistory[static_cast<std::size_t>(mHistoryIndex)].substr(
                0, static_cast<std::size_t>(mMaxLineSize));
        }
        break;
    case KeyScrollBack:
    case KeyScrollForward: {
        const int pages = static_cast<int>(mOutputLines.size()) / mPageSize;
        if (pages != 0) {
            mScrollOffset += key == KeyScrollBack ? 1 : -1;
            mScrollOffset = std::clamp(mScrollOffset, 0, pages - 1);
        }
        break;
    }
    case 0:
        break;
    default:
        if (mInputLine.size() < static_cast<std::size_t>(mMaxLineSize)) mInputLine += key;
        break;
    }
    const int scroll = mScrollOffset;
    if (key != KeyPrevious && key != KeyNext) mHistoryIndex = 0;
    if (key != KeyScrollBack && key != KeyScrollForward) mScrollOffset = 0;
    return scroll;
}

void OldConsole::update(char key, std::string& line, std::vector<std::string>& newLines) {
    if (key == static_cast<char>(224)) {
        mExtendedKey = true;
    } else {
        if (mExtendedKey) {
            if (key == 'H') key = KeyPrevious;
            else if (key == 'P') key = KeyNext;
            mExtendedKey = false;
        }
        updateAsciiKey(key);
    }
    line = mInputLine;
    const std::size_t added = std::min(static_cast<std::size_t>(mLinesSinceUpdate), mOutputLines.size());
    newLines.insert(newLines.end(), mOutputLines.end() - static_cast<std::ptrdiff_t>(added), mOutputLines.end());
    mLinesSinceUpdate = 0;
}

void OldConsole::updateGameInput(const GameInput& input) {
    atEndUserAccess(*this, [&] {
        if (input.getInputIsSet(GIUp)) updateAsciiKey(KeyPrevious);
        else if (input.getInputIsSet(GIDown)) updateAsciiKey(KeyNext);
        else if (input.getInputIsSet(GIPageUp)) updateAsciiKey(KeyScrollBack);
        else if (input.getInputIsSet(GIPageDown)) updateAsciiKey(KeyScrollForward);
    });
}

void OldConsole::getLines(int rows, std::vector<std::string>& lines) const {
    const int n = static_cast<int>(mOutputLines.size());
    const int room = std::max(rows - 1, 0);
    int first = 0, count = n;
    if (room < n) {
        first = std::max(n - room - mScrollOffset * mPageSize, 0);
        count = room;
    }
    if (mScrollOffset != 0) --count;
    for (int i = first; i < first + count && i < n; ++i) lines.push_back(mOutputLines[static_cast<std::size_t>(i)]);
    if (mScrollOffset != 0) lines.push_back(std::string(60, '+'));
    lines.push_back(mPrompt + mInputLine);
}

void OldConsole::setCurrentLine(std::string& text) { mInputLine = text.substr(0, static_cast<std::size_t>(mMaxLineSize)); }

void OldConsole::addToCommandHistory(const std::string& line) {
    if (line.empty()) return;
    if (!mCommandHistory.empty() && mCommandHistory.back() == line) return;
    while (!mCommandHistory.empty() && mCommandHistory.size() >= static_cast<std::size_t>(mMaxCommandHistorySize))
        mCommandHistory.pop_front();
    mCommandHistory.push_back(line);
}

namespace {

// The longest beginning that all candidates share (letters of the first), compared without case.
std::string commonBeginning(const std::vector<std::string>& candidates) {
    std::string common = candidates.front();
    for (const std::string& c : candidates) {
        std::size_t i = 0;
        while (i < common.size() && i < c.size() && lowerAscii(common[i]) == lowerAscii(c[i])) ++i;
        common.resize(i);
    }
    return common;
}

// The signature shown on the third Tab: argument types ("[...]" around optional ones), the
// result type and the range.
std::string signatureOf(const ConsoleObject& b, const std::string& candidate) {
    std::string out = candidate;
    const int min = b.getMinNoArgs(), max = b.getMaxNoArgs();
    for (int i = 0; i < max; ++i) {
        out += (i == min && min != max) ? " [" : " ";
        const char* type = b.getArgType(i);
        out += mainConsoleObjects->typeAsString(type ? type : "");
    }
    if (min != max) out += "]";
    out += " -> ";
    out += mainConsoleObjects->typeAsString(b.getReturnType() ? b.getReturnType() : "");
    if (b.hasRange()) {
        const auto range = b.getRangeAsString();
        out += " (" + range.first + ", " + range.second + ")";
    }
    return out;
}

} // namespace

void OldConsole::autoCompletion() {
    const int length = static_cast<int>(mInputLine.size());
    mCompletionPresses = length == mLastCompletionLength ? mCompletionPresses + 1 : 0;
    if (mCompletionPresses == 1 || (mCompletionPresses == 2 && !mCompletingObjects)) output(mPrompt + mInputLine);

    const std::string_view first = firstWord(mInputLine);
    const std::string_view afterFirst =
        first.empty() ? std::string_view()
                      : std::string_view(mInputLine).substr(static_cast<std::size_t>(first.data() - mInputLine.data()) +
                                                            first.size());
    const std::string_view second = firstWord(afterFirst);
    std::vector<std::string> candidates;

    if (!second.empty()) {
        // The second word: from the completion arguments, which the server never fills.
        for (const std::string& a : mAutoComplArguments)
            if (hasPrefixNoCase(a, second)) candidates.push_back(a);
        if (candidates.empty()) {
            mLastCompletionLength = length;
            return;
        }
        std::string replacement;
        if (candidates.size() == 1) {
            replacement = candidates.front();
        } else if (mCompletionPresses == 2) {
            for (const std::string& c : candidates) output(c);
            replacement = std::string(second);
        } else {
            replacement = commonBeginning(candidates).substr(0, 100);
            if (replacement.size() < second.size()) replacement = std::string(second);
        }
        mInputLine = mInputLine.substr(0, static_cast<std::size_t>(second.data() - mInputLine.data())) + replacement;
        mLastCompletionLength = static_cast<int>(mInputLine.size());
        return;
    }

    const std::string typed(first);
    const std::size_t dot = typed.find('.');
    mCompletingObjects = dot == std::string::npos;
    const bool fullAccessConsole = (mAccessLevel & fullAccess) != 0;
    if (mainConsoleObjects) {
        std::vector<std::string> seenObjects;
        for (ConsoleObject* b : mainConsoleObjects->getConsoleObjects()) {
            if (!b->isActive()) continue;
            if ((b->getAccess() & fullAccess) && !fullAccessConsole) continue;
            const std::string objectName = b->getObjectName() ? b->getObjectName() : "";
            if (mCompletingObjects) {
                if (std::any_of(seenObjects.begin(), seenObjects.end(),
                                [&](const std::string& s) { return equalsNoCase(s, objectName); }))
                    continue;
                seenObjects.push_back(objectName);
                const std::string candidate = objectName + ".";
                if (!hasPrefixNoCase(candidate, typed)) continue;
                candidates.push_back(candidate);
                if (mCompletionPresses == 1) output(candidate);
            } else {
                if (!equalsNoCase(objectName, std::string_view(typed).substr(0, dot))) continue;
                const std::string candidate = objectName + "." + (b->getFunctionName() ? b->getFunctionName() : "") + " ";
                if (!hasPrefixNoCase(candidate, typed)) continue;
                candidates.push_back(candidate);
                if (mCompletionPresses == 1) output(candidate);
                else if (mCompletionPresses == 2) output(signatureOf(*b, candidate));
            }
        }
    }
    if (!candidates.empty()) {
        std::string line = candidates.size() == 1 ? candidates.front() : commonBeginning(candidates);
        if (line.size() < typed.size()) line = typed;
        mInputLine = line;
    }
    mLastCompletionLength = static_cast<int>(mInputLine.size());
}

} // namespace kelo::ruv::io
