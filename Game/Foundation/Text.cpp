/*
 * Reads files, splits and trims strings, and steps through UTF-8 text. No function keeps state
 * between calls. The trims change the caller's string and return it, so that calls can be chained,
 * while SplitString and RemoveCharacter work on a copy of their own.
 */
#include "Foundation/Text.h"

#include "base/Macros.h"
#include "data/FileUtils.h"

#include <algorithm>
#include <cctype>

namespace {

bool isWhiteSpace(char character)
{
    // The C classification functions accept only EOF and values that fit an unsigned char; a byte
    // of a UTF-8 character can be negative as a plain char.
    return std::isspace(static_cast<unsigned char>(character)) != 0;
}

bool isContinuationByte(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte >= 0x80 && byte <= 0xBF;
}

} // namespace

std::string ReadFileToString(const std::string& path)
{
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull())
        return {};
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<std::size_t>(data.getSize()));
}

std::vector<std::string> SplitString(std::string text, const std::string& delimiter, bool handleQuotes)
{
    ENGINE_ASSERT(!delimiter.empty() && "SplitString needs a delimiter");

    // Also true for the empty text, which therefore gives one empty field.
    const bool endsInDelimiter = text.empty() || delimiter.find(text.back()) != std::string::npos;
    const bool isTable = delimiter == "\r\n";

    // Walks an offset rather than erasing from the front, so a large table splits in linear time.
    std::vector<std::string> fields;
    std::size_t position = 0;
    while (position < text.size())
    {
        std::string field;
        const std::size_t closingQuote =
            handleQuotes && text[position] == '"' ? text.find('"', position + 1) : std::string::npos;
        if (closingQuote != std::string::npos)
        {
            // The quotes are left out: "a,b",c split at a comma gives a,b and then c. An opening
            // quote without a partner goes to the other branch and stays in the field as ordinary
            // text.
            field = text.substr(position + 1, closingQuote - position - 1);
            // Skips the delimiter after the closing quote, when there is one.
            position = std::min(closingQuote + 2, text.size());
        }
        else
        {
            const std::size_t found = text.find(delimiter, position);
            const std::size_t end = found == std::string::npos ? text.size() : found;
            field = text.substr(position, end - position);
            position = found == std::string::npos ? text.size() : found + delimiter.size();
        }

        // A table line whose first cell is empty (or an empty line) is no row.
        if (isTable && (field.empty() || field.front() == ','))
            continue;
        fields.push_back(std::move(field));
    }

    // Added after the table filter above, so a table that ends in a line break still gets an empty
    // last field: two lines, each with its break, give three fields.
    if (endsInDelimiter)
        fields.emplace_back();
    return fields;
}

std::string& TrimLeadingWhiteSpace(std::string& text)
{
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isWhiteSpace));
    return text;
}

std::string& TrimTrailingWhiteSpace(std::string& text)
{
    // base() is the position just after the last character kept. A text of nothing but white space
    // gives begin(), which empties it.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isWhiteSpace).base(), text.end());
    return text;
}

std::string& TrimWhiteSpace(std::string& text)
{
    TrimTrailingWhiteSpace(text);
    return TrimLeadingWhiteSpace(text);
}

std::string RemoveCharacter(std::string text, char character)
{
    text.erase(std::remove(text.begin(), text.end(), character), text.end());
    return text;
}

void AdvanceUtf8Position(const std::string& text, std::size_t& position, std::size_t limit)
{
    const std::size_t end = std::min(limit, text.size());
    const bool insideText = position < end;
    ++position;
    if (!insideText)
        return;
    // Three more bytes complete the longest UTF-8 character, which has four. A limit inside a
    // character stops the position there.
    for (int continuation = 0; continuation < 3 && position < end && isContinuationByte(text[position]);
         ++continuation)
        ++position;
}
