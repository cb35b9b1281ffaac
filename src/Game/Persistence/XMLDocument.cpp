#include "Game/Persistence/XMLDocument.h"

#include <tinyxml.h>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv {

namespace {

// Copies one parsed node into node, recursively. The depth was bounded before parsing.
void parseNode(XMLNode* node, const TiXmlNode* source) {
    node->name = source->Value() ? source->Value() : "";
    if (const TiXmlElement* element = source->ToElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            node->addAttribute(new XMLAttribute{a->Name() ? a->Name() : "", a->Value() ? a->Value() : ""});
    }
    for (const TiXmlNode* child = source->FirstChild(); child; child = child->NextSibling()) {
        if (child->Type() == TiXmlNode::TINYXML_ELEMENT) {
            auto* n = new XMLNode;
            node->addNode(n);
            parseNode(n, child);
        } else if (child->Type() == TiXmlNode::TINYXML_TEXT) {
            node->text = child->Value() ? child->Value() : "";
        }
    }
}

// An upper bound of the element nesting of a text, without parsing it: the parser and
// the copy both recurse per level, so a hostile file must not reach them too deep.
int estimateDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/') --depth;
            else if (next != '!' && next != '?') deepest = std::max(deepest, ++depth);
        } else if (text[i] == '/' && text[i + 1] == '>') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

XMLNode::~XMLNode() {
    for (XMLNode* c : children) delete c;
    for (XMLAttribute* a : attributes) delete a;
}

bool XMLNode::addNode(XMLNode* child) {
    if (!child) return false;
    children.push_back(child);
    return true;
}

bool XMLNode::addAttribute(XMLAttribute* attribute) {
    if (!attribute) return false;
    attributes.push_back(attribute);
    return true;
}

std::string XMLNode::getAttribute(const std::string& attributeName) const {
    for (const XMLAttribute* a : attributes)
        if (compareIgnoreCase(a->name, attributeName) == 0) return a->value;
    return std::string();
}

void XMLNode::setAttribute(const std::string& attributeName, const std::string& value) {
    for (XMLAttribute* a : attributes) {
        if (compareIgnoreCase(a->name, attributeName) == 0) {
            a->value = value;
            return;
        }
    }
    addAttribute(new XMLAttribute{attributeName, value});
}

bool XMLDocument::parse(const std::string& path) {
    if (!io::fileManager) return false;
    io::IStream* stream = io::fileManager->open(path, io::FM_Open, io::FA_Read, 0);
    if (!stream) return false;
    const unsigned int size = stream->getAvailableBytes();
    if (size > MaxFileSize) {
        stream->release();
        KZR_LOG << "XML file " << path << " not read: " << size << " bytes is more than " << MaxFileSize;
        return false;
    }
    std::string text(size, '\0');
    const unsigned int got = size ? stream->read(text.data(), size) : 0;
    stream->release();
    text.resize(got);
    return parseText(text, path);
}

std::string XMLDocument::parserBuffer(const std::string& text) {
    std::size_t end = text.size();
    // The last character's first byte: at most 3 continuation bytes (10xxxxxx) back.
    std::size_t lead = end;
    while (lead > 0 && end - lead < 4) {
        --lead;
        if ((static_cast<unsigned char>(text[lead]) & 0xC0u) != 0x80u) break;
    }
    if (lead < end) {
        const unsigned char b = static_cast<unsigned char>(text[lead]);
        const std::size_t length = b >= 0xF0u ? 4 : b >= 0xE0u ? 3 : b >= 0xC0u ? 2 : 1;
        if (lead + length > end) end = lead;
    }
    std::string buffer(text, 0, end);
    buffer.append(ParserPadding, '\0');
    return buffer;
}

bool XMLDocument::parseText(const std::string& text, const std::string& sourceName) {
    if (estimateDepth(text) > MaxDepth) {
        KZR_LOG << "XML file " << sourceName << " not read: elements nested deeper than " << MaxDepth;
        return false;
    }
    const std::string buffer = parserBuffer(text);
    TiXmlDocument doc;
    doc.Parse(buffer.c_str());
    // Whatever tree the parser built up to an error is used when it holds a root element.
    const TiXmlElement* root = doc.RootElement();
    if (!root) return false;
    parseNode(this, root);
    return true;
}

} // namespace kelo::ruv
