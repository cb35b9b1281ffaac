#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>

#include <tinyxml.h>

#include "Game/Persistence/DescriptionFuzzBody.h"
#include "Game/Persistence/XMLDocument.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {
void writeXmlFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
} // namespace

TEST(XMLDocument, CopiesRootElementChildrenAndText) {
    kzrtest::ScratchFileManager files;
    writeXmlFile("mod.desc", "<?xml version=\"1.0\"?>\n<!-- c --><mod><title>Test</title><url>x</url></mod>");
    XMLDocument doc;
    ASSERT_TRUE(doc.parse("mod.desc"));
    EXPECT_EQ(doc.name, "mod");
    EXPECT_TRUE(doc.attributes.empty());
    ASSERT_EQ(doc.children.size(), 2u);
    EXPECT_EQ(doc.children[0]->name, "title");
    EXPECT_EQ(doc.children[0]->text, "Test");
    EXPECT_EQ(doc.children[1]->name, "url");
    EXPECT_EQ(doc.children[1]->text, "x");
}

TEST(XMLDocument, AttributesIgnoreCaseAndFirstWins) {
    XMLDocument doc;
    ASSERT_TRUE(doc.parseText("<e Type=\"a\" type=\"b\">one<c/>two</e>"));
    EXPECT_EQ(doc.getAttribute("TYPE"), "a");
    EXPECT_EQ(doc.getAttribute("missing"), "");
    doc.setAttribute("TYPE", "c");
    EXPECT_EQ(doc.attributes[0]->value, "c");
    EXPECT_EQ(doc.attributes[1]->value, "b");
    doc.setAttribute("new", "n");
    ASSERT_EQ(doc.attributes.size(), 3u);
    EXPECT_EQ(doc.attributes[2]->name, "new");
    // Text, a child and more text: the later text is kept.
    EXPECT_EQ(doc.text, "two");
    ASSERT_EQ(doc.children.size(), 1u);
}

TEST(XMLDocument, UnreadableInputGivesFalseAndLeavesTheDocument) {
    kzrtest::ScratchFileManager files;
    writeXmlFile("empty.desc", "");
    writeXmlFile("comment.desc", "<!-- only a comment -->");
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    writeXmlFile("deep.desc", deep);
    kzrtest::LogCapture log;
    XMLDocument doc;
    doc.name = "kept";
    for (const char* path : {"missing.desc", "empty.desc", "comment.desc", "deep.desc"}) {
        EXPECT_FALSE(doc.parse(path)) << path;
        EXPECT_EQ(doc.name, "kept") << path;
    }
    EXPECT_TRUE(log.contains(DT_Log, "nested deeper"));
    // A file broken after its root element opened still gives what was built.
    EXPECT_TRUE(doc.parseText("<m><name>x</name><broken"));
    EXPECT_EQ(doc.name, "m");
}

TEST(XMLDocument, TooLargeFileIsRefused) {
    kzrtest::ScratchFileManager files;
    writeXmlFile("big.desc", "<a>" + std::string(XMLDocument::MaxFileSize, 'x') + "</a>");
    kzrtest::LogCapture log;
    XMLDocument doc;
    EXPECT_FALSE(doc.parse("big.desc"));
    EXPECT_TRUE(log.contains(DT_Log, "big.desc"));
}

namespace {

// A buffer whose last byte sits right before a page the process may not read: a parser that
// reads past the end of what it was handed ends the test with a fault.
class GuardedBuffer {
public:
    GuardedBuffer() {
        m_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_base = static_cast<char*>(mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (m_base != MAP_FAILED) mprotect(m_base + m_page, m_page, PROT_NONE);
    }
    ~GuardedBuffer() {
        if (m_base != MAP_FAILED) munmap(m_base, 2 * m_page);
    }
    bool ok() const { return m_base != MAP_FAILED; }
    const char* place(const std::string& bytes) {
        char* at = m_base + m_page - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    std::size_t m_page = 0;
    char* m_base = nullptr;
};

} // namespace

using kzrtest::runDescriptionInput;

// A description declaring UTF-8 and cut inside a multi-byte character: the parser is handed
// the text without the cut character and with zero bytes behind it, and never reads past
// them, wherever the file is cut.
TEST(XMLDocument, TextCutInsideACharacterIsNeverReadPastItsEnd) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    EXPECT_EQ(XMLDocument::parserBuffer(head + "<a>\xDC"), head + "<a>" + std::string(4, '\0'));
    EXPECT_EQ(XMLDocument::parserBuffer("x\xE2\x82"), std::string("x") + std::string(4, '\0'));
    EXPECT_EQ(XMLDocument::parserBuffer("x\xE2\x82\xAC"), std::string("x\xE2\x82\xAC") + std::string(4, '\0'));
    EXPECT_EQ(XMLDocument::parserBuffer(""), std::string(4, '\0'));

    GuardedBuffer guard;
    ASSERT_TRUE(guard.ok());
    const std::string full = head + "<map gsid=\"7\"><name>\xC3\x84rger \xE2\x80\x93 \xF0\x9F\x99\x82</name>"
                                    "<modes><mode type=\"gpm_cq\"/></modes></map>";
    std::vector<std::string> inputs;
    for (std::size_t cut = 0; cut <= full.size(); ++cut) inputs.push_back(full.substr(0, cut));
    // Every byte value after an element opened (the review's 42-byte file is 0xDC).
    for (int b = 0x80; b <= 0xFF; ++b) inputs.push_back(head + "<a>" + std::string(1, static_cast<char>(b)));
    // A lead byte that declares more bytes than follow, before the last character.
    inputs.push_back(head + "<a>\xF0" "A");
    for (const std::string& in : inputs) {
        TiXmlDocument doc;
        doc.Parse(guard.place(XMLDocument::parserBuffer(in)));
        runDescriptionInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()); // as mod and level
    }
    XMLDocument doc;
    ASSERT_TRUE(doc.parseText(full));
    EXPECT_EQ(doc.children.at(0)->text, "\xC3\x84rger \xE2\x80\x93 \xF0\x9F\x99\x82");
}
