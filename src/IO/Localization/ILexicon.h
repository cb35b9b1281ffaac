#pragma once
// Localised texts by key. A key that the table does not know comes back as its own text.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_ILexicon = 850002;
constexpr unsigned int CID_ExcelLexicon = 850003;

class ILexicon : public IBase {
public:
    virtual bool load(const std::string& fileName) = 0;
    virtual std::wstring getString(const std::string& key) = 0;
    ~ILexicon() override = default;
};

// The "Lexicon" singleton.
extern ILexicon* lexicon;

} // namespace kelo::ruv::io
