#pragma once
// The localisation table loaded from a wide-character text file exported from a
// spreadsheet: records of a key and a text, each field ended by the unit 27 (escape).
// Keys are looked up without regard to letter case.
#include "Core/Hash.h"
#include "IO/Localization/ILexicon.h"

namespace kelo::ruv::io {

class ExcelLexicon : public ILexicon {
    KZR_IMPLEMENT_REFCOUNT
public:
    ExcelLexicon() = default;
    ~ExcelLexicon() override = default;
    ExcelLexicon(const ExcelLexicon&) = delete;
    ExcelLexicon& operator=(const ExcelLexicon&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;

    // Adds the file's records to the table; true when the whole file was read. Records
    // read before a failure stay.
    bool load(const std::string& fileName) override;
    // The text under the key, or the key itself, widened, when there is none.
    std::wstring getString(const std::string& key) override;

    std::size_t size() const { return m_table.size(); }

private:
    Hash<std::string, std::wstring, StringHashFunc> m_table{4711}; // upper-cased key -> text
};

} // namespace kelo::ruv::io
