#include "IO/Network/INetworkable.h"

#include <istream>
#include <ostream>
#include <string>

#include "IO/Network/NetworkableInfo.h"

namespace kelo::ruv::io {

std::ostream& operator<<(std::ostream& os, PredictionMode mode) {
    switch (mode) {
    case PMLinear: return os << "PMLinear";
    case PMCubic: return os << "PMCubic";
    case PMUsePhysics: return os << "PMUsePhysics";
    default: return os << "PMNone";
    }
}

std::istream& operator>>(std::istream& is, PredictionMode& mode) {
    std::string word;
    is >> word;
    if (word == "PMLinear") mode = PMLinear;
    else if (word == "PMCubic") mode = PMCubic;
    else if (word == "PMUsePhysics") mode = PMUsePhysics;
    else mode = PMNone;
    return is;
}

void NetworkableStateMask::doOperation(const NetworkableStateMask& other, StateMaskOp op) {
    for (int i = 0; i < WordCount; ++i) {
        switch (op) {
        case SMO_Copy: words[i] = other.words[i]; break;
        case SMO_Or: words[i] |= other.words[i]; break;
        case SMO_AndNot: words[i] &= ~other.words[i]; break;
        case SMO_And: words[i] &= other.words[i]; break;
        default: return;
        }
    }
}

INetworkable::~INetworkable() { setNetworkableInfo(nullptr); }

void INetworkable::setNetworkableInfo(const INetworkableInfo* info) {
    if (info == networkableInfo) return;
    if (info) const_cast<INetworkableInfo*>(info)->addRef();
    if (networkableInfo) const_cast<INetworkableInfo*>(networkableInfo)->release();
    networkableInfo = info;
}

void NetworkableBase::reset() {
    firstUpdate = true;
    implementationValue = 0;
    ringCount = ringWrite = ringOldest = ringValue = ringPrevious = ringNext = 0;
    ghostActive = true;
}

bool NetworkableBase::makeRoomForNextUpdate(bool restart) {
    if (firstUpdate) {
        firstUpdate = false;
        restart = true;
    }
    if (restart) ringCount = 0;
    if (ringCount == 0) {
        ringNext = ringPrevious = ringWrite = ringOldest = 0;
        ringCount = 1;
        return restart;
    }
    if (ringCount == 4) {
        ringCount = 3;
        ringOldest = (ringOldest + 1) % 4;
    }
    ringPrevious = ringWrite;
    ringWrite = ringNext = (ringWrite + 1) % 4;
    ++ringCount;
    return restart;
}

} // namespace kelo::ruv::io
