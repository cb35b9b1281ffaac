#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "IO/Localization/ExcelLexicon.h"
#include "../Input/InputLogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

// Lexicon files as the spreadsheet exports them: the mark FF FE, then 32-bit units.
std::string units(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) {
        auto u = static_cast<std::uint32_t>(c);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    return bytes;
}
const std::string mark = "\xFF\xFE";
// One record: key, escape, one skipped unit, text, escape, one skipped unit, line end.
std::wstring record(const std::wstring& key, const std::wstring& text) {
    return key + L"\x1b\t" + text + L"\x1b\t" + L"\r\n";
}

class ExcelLexiconTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = static_cast<ExcelLexicon*>(static_cast<ILexicon*>(ExcelLexicon::create(IID_ILexicon, nullptr)));
    }
    void TearDown() override {
        table->release();
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    kzrtest::ScratchFileManager files;
    ExcelLexicon* table = nullptr;
};

} // namespace

TEST_F(ExcelLexiconTest, UnknownKeysComeBackAsThemselves) {
    EXPECT_EQ(table->getString("hello"), L"hello");
    EXPECT_EQ(table->getString(""), L"");
    EXPECT_FALSE(table->load("missing.txt"));
    EXPECT_EQ(table->queryInterface(IID_ILexicon), table);
    EXPECT_EQ(table->queryInterface(2), nullptr);
}

TEST_F(ExcelLexiconTest, LoadsRecordsAndLooksThemUpWithoutCase) {
    writeFile("lex.txt", mark + units(record(L"HELLO", L"Hi") + record(L"GREETING to all", L"Welcome") +
                                     record(L"EMPTY", L"") + record(L"hello", L"Second")));
    EXPECT_TRUE(table->load("lex.txt"));
    EXPECT_EQ(table->getString("hello"), L"Hi");
    EXPECT_EQ(table->getString("Hello"), L"Hi"); // the first text of a key stays
    EXPECT_EQ(table->getString("HELLO"), L"Hi");
    EXPECT_EQ(table->getString("greeting"), L"Welcome");
    EXPECT_EQ(table->getString("Empty"), L"Empty"); // an empty text stores nothing
    EXPECT_EQ(table->size(), 2u);

    writeFile("more.txt", mark + units(record(L"BYE", L"Bye")));
    EXPECT_TRUE(table->load("more.txt")); // loading again adds
    EXPECT_EQ(table->getString("bye"), L"Bye");
    EXPECT_EQ(table->getString("hello"), L"Hi");
}

TEST_F(ExcelLexiconTest, BadFilesFailCleanly) {
    kzrtest::InputLogCapture log;
    writeFile("empty.txt", "");
    EXPECT_FALSE(table->load("empty.txt"));
    writeFile("be.txt", "\xFE\xFF" + units(record(L"A", L"a")));
    EXPECT_FALSE(table->load("be.txt"));
    writeFile("one.txt", "\xFF");
    EXPECT_FALSE(table->load("one.txt"));
    ASSERT_EQ(log.messages.size(), 3u);
    EXPECT_EQ(log.messages[0], "while reading lexicon file 'empty.txt': couldn't read fingerprint");
    EXPECT_EQ(log.messages[1], "while reading lexicon file 'be.txt': bad unicode fingerprint");
    EXPECT_EQ(log.messages[2], "while reading lexicon file 'one.txt': bad unicode fingerprint");

    writeFile("markonly.txt", mark);
    EXPECT_TRUE(table->load("markonly.txt"));

    // Records before a failure stay; an empty key and a missing terminator end the load
    // with false. A broken last unit is the end of the file.
    writeFile("emptykey.txt", mark + units(record(L"A", L"first") + record(L"", L"x")));
    EXPECT_FALSE(table->load("emptykey.txt"));
    EXPECT_EQ(table->getString("a"), L"first");
    writeFile("unended.txt", mark + units(L"KEY\x1b\tTEXT"));
    EXPECT_FALSE(table->load("unended.txt"));
    EXPECT_EQ(table->getString("key"), L"key");
    writeFile("odd.txt", mark + units(record(L"B", L"second")) + "\x41\x00");
    EXPECT_TRUE(table->load("odd.txt"));
    EXPECT_EQ(table->getString("b"), L"second");
    // A key that does not narrow in the C locale ends the load.
    writeFile("wide.txt", mark + units(record(L"C", L"third") + record(L"sc\u00e9ne", L"x") + record(L"D", L"d")));
    EXPECT_FALSE(table->load("wide.txt"));
    EXPECT_EQ(table->getString("c"), L"third");
    EXPECT_EQ(table->getString("d"), L"d");
    EXPECT_EQ(log.messages.size(), 3u);
}
