#include "IO/Localization/ExcelLexicon.h"

#include <cstdint>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "IO/File/File.h"

namespace kelo::ruv::io {

ILexicon* lexicon = nullptr;

namespace {

constexpr wchar_t fieldEnd = 27;
constexpr unsigned int unitSize = 4; // one wchar_t unit of the file

// Skips one unit unread; false at the end of the file.
bool skipUnit(File& file) {
    unsigned char unit[unitSize];
    return file.read(unit, unitSize) == unitSize;
}

// Skips tab, line feed, carriage return and blank units; the first other unit is given back.
void skipBlankUnits(File& file) {
    unsigned char b[unitSize];
    while (file.read(b, unitSize) == unitSize) {
        std::uint32_t value = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
        if (value != 9 && value != 10 && value != 13 && value != 32) {
            file.seek(SOCurrent, -static_cast<int>(unitSize));
            return;
        }
    }
}

} // namespace

IBase* ExcelLexicon::create(unsigned int iid, IBase* outer) { return createInstanceOf<ExcelLexicon>(iid, outer); }

IBase* ExcelLexicon::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_ILexicon) return this;
    return nullptr;
}

bool ExcelLexicon::load(const std::string& fileName) {
    File file;
    if (!file.open(fileName, FM_Open, FA_Read)) return false;

    // A file read back at run time: a bad one is logged and the load fails.
    unsigned char mark[2] = {0, 0};
    unsigned int got = file.read(mark, 2);
    if (got == 0) {
        KZR_LOG << "while reading lexicon file '" << fileName << "': couldn't read fingerprint";
        return false;
    }
    if (got != 2 || mark[0] != 0xFF || mark[1] != 0xFE) {
        KZR_LOG << "while reading lexicon file '" << fileName << "': bad unicode fingerprint";
        return false;
    }

    while (file.getAvailableBytes() > 0) {
        std::wstring key, text;
        file.read(key, fieldEnd);
        if (key.empty() || !skipUnit(file)) return false;
        file.read(text, fieldEnd);
        if (!skipUnit(file)) return false;

        std::string narrow = makeNarrow(key);
        std::string::size_type blank = narrow.find(' ');
        if (blank != std::string::npos) narrow.resize(blank);
        if (narrow == "no_conversion_exists") return false;
        if (!text.empty()) {
            std::string upper = getUpperCase(narrow);
            if (!m_table.exists(upper)) m_table.insert(upper, text);
        }
        skipBlankUnits(file);
    }
    return true;
}

std::wstring ExcelLexicon::getString(const std::string& key) {
    if (const std::wstring* text = m_table.find(getUpperCase(key))) return *text;
    return makeWide(key);
}

} // namespace kelo::ruv::io
