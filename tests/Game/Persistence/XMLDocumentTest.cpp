#include <gtest/gtest.h>

#include <fstream>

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
