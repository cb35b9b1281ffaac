#pragma once
// The command-line grammar: options written as a prefix character, a name, one blank
// and a value (a word, or a text in double quotes). Unknown options are skipped.
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "Core/StringUtil.h" // parseIntPrefix, which option values go through

namespace kelo::ruv {

class SimpleParser {
public:
    using Result = std::list<std::pair<int, std::string>>;
    // Longest value an option keeps; longer values are cut.
    static constexpr std::size_t MaxValueLength = 255;

    explicit SimpleParser(char prefix = '+') : m_prefix(prefix) {}

    // An id already present keeps its first name and help text. An empty help text
    // marks an advanced option.
    void add(int id, const std::string& name, const std::string& help);
    void remove(int id);

    // Recognises one option at the start of text (the text after a prefix character).
    bool getKey(std::string_view text, int* id, std::string* value) const;
    // Fills out with the recognised options, last on the line first; true when the line
    // holds at least one prefix character.
    bool parseString(const std::string& line, Result& out) const;

    std::string helpText(const std::string& programName) const;
    // Writes the help text to the standard output in one piece.
    void showHelp(const std::string& programName) const;

private:
    char m_prefix;
    std::map<int, std::string> m_names;
    std::map<int, std::string> m_help;
};

} // namespace kelo::ruv
