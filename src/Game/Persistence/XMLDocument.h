#pragma once
// A small document tree over the XML parser: XMLDocument reads a file through the file
// manager and copies the parsed tree into plain XMLNode and XMLAttribute objects, so
// that nothing else in the program touches the parser.
#include <string>
#include <vector>

namespace kelo::ruv {

struct XMLAttribute {
    std::string name;
    std::string value;
};

class XMLNode {
public:
    XMLNode() = default;
    virtual ~XMLNode();
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    // Appends an owned child or attribute; false for null.
    bool addNode(XMLNode* child);
    bool addAttribute(XMLAttribute* attribute);

    // The value of the first attribute of that name (case ignored); empty when none.
    std::string getAttribute(const std::string& name) const;
    // Sets the first attribute of that name (case ignored), or appends a new one.
    void setAttribute(const std::string& name, const std::string& value);

    std::string name;                     // the element's tag
    std::string text;                     // its text content (the last text child)
    std::vector<XMLNode*> children;       // owned, in document order
    std::vector<XMLAttribute*> attributes; // owned, in document order
};

class XMLDocument : public XMLNode {
public:
    // Files larger than this, or nested deeper than MaxDepth, are refused (logged).
    static constexpr unsigned int MaxFileSize = 4u << 20;
    static constexpr int MaxDepth = 128;

    // Reads the file and makes this node its root element. False (the document left as
    // it was) when the file cannot be read or holds no root element. A second parse adds
    // to what the first made.
    bool parse(const std::string& path);
    // The same over a text in memory.
    bool parseText(const std::string& text, const std::string& sourceName = "");

    // The text as the parser is handed it: a trailing incomplete UTF-8 sequence dropped and
    // ParserPadding zero bytes after it. The parser steps over a multi-byte character by
    // the length its first byte declares (up to 4) without looking for the end of the text,
    // so a file cut inside a character must not make it read past the buffer.
    static constexpr std::size_t ParserPadding = 4;
    static std::string parserBuffer(const std::string& text);
};

} // namespace kelo::ruv
