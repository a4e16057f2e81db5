/*
 * Turns design tables into rows, fields and numbers. The constructor reads the whole file and
 * keeps its non-empty rows; NextRow then splits one row at a time into a shared field buffer,
 * which the getters read. Two families of conversion work on those fields: the lenient ones give 0
 * for a missing or non-numeric field, the strict ones stop the program. RequireColumns lets a
 * loader turn away a short row before a strict getter meets a missing column.
 */
#include "Config/ConfigTableReader.h"

#include "Foundation/Text.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

std::vector<std::string> SplitTokens(const std::string& text, const std::string& delimiters, bool mergeRuns)
{
    std::vector<std::string> tokens;
    SplitTokensInto(text, delimiters, mergeRuns, tokens);
    return tokens;
}

// Overwrites the strings already in tokens and adds more only when they run out, so text must not
// be one of them. "a;;b" gives a, an empty token and b, or only a and b when merged; merged ";a;"
// gives empty, a, empty. An empty text gives no tokens at all.
void SplitTokensInto(const std::string& text, const std::string& delimiters, bool mergeRuns,
                     std::vector<std::string>& tokens)
{
    std::size_t count = 0;
    const auto add = [&tokens, &count](const char* begin, std::size_t length) {
        if (count < tokens.size())
            tokens[count].assign(begin, length);
        else
            tokens.emplace_back(begin, length);
        ++count;
    };
    if (!text.empty())
    {
        std::size_t start = 0;
        while (true)
        {
            const std::size_t cut = text.find_first_of(delimiters, start);
            if (cut == std::string::npos)
            {
                add(text.data() + start, text.size() - start);
                break;
            }
            add(text.data() + start, cut - start);
            start = cut + 1;
            if (mergeRuns)
            {
                start = text.find_first_not_of(delimiters, start);
                if (start == std::string::npos)
                {
                    // start is npos here and no usable offset, so the empty last token is built
                    // from the beginning of the text.
                    add(text.data(), 0);
                    break;
                }
            }
        }
    }
    // Drops strings left over from a longer earlier split; without it a short row would show the
    // previous row's last fields.
    tokens.resize(count);
}

namespace {

// The whole token must be a number: "12abc" and a lone sign fail here, whereas parseStrictLong
// reads 12 from the first.
bool parseStrictInt(const std::string& token, int& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    if (i == token.size())
        return false;
    long long magnitude = 0;
    for (; i < token.size(); ++i)
    {
        if (token[i] < '0' || token[i] > '9')
            return false;
        magnitude = magnitude * 10 + (token[i] - '0');
        // Checked after each digit, so the sum cannot overflow however long the token is. The
        // extra 1 lets 2147483648 through for INT_MIN; without a minus sign the check below
        // refuses it.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

// What the standard library's string-to-number conversions accept: a number at the start
// (after blanks) that fits; the rest of the field is ignored.
bool parseStrictLong(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // fail.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // The int limits matter where long has 64 bits: 3000000000 then parses without ERANGE.
    if (end == begin || errno == ERANGE || parsed > INT_MAX || parsed < INT_MIN)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseStrictFloat(const std::string& text, float& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

// Lets GetText return a reference even when the row has no such column.
const std::string kNoField;

} // namespace

std::vector<int> SplitIntegers(const std::string& text, const std::string& delimiters, bool mergeRuns)
{
    std::vector<int> values;
    for (const std::string& token : SplitTokens(text, delimiters, mergeRuns))
    {
        int value = 0;
        // A dropped token leaves no gap: "1;x;3" gives 1 and 3, so positions in the result may
        // differ from those in the text.
        if (parseStrictInt(token, value))
            values.push_back(value);
    }
    return values;
}

int LenientInt(const std::string& text)
{
    // atoi's leniency without its undefined overflow: out-of-range values saturate.
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (parsed > INT_MAX)
        return INT_MAX;
    if (parsed < INT_MIN)
        return INT_MIN;
    return static_cast<int>(parsed);
}

float LenientFloat(const std::string& text)
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

ConfigTableReader::ConfigTableReader(const std::string& path, bool mergeFields)
    : mPath(path), mbMergeFields(mergeFields)
{
    // Rows are the non-empty pieces between line breaks; each remembers its line, so that
    // messages name the line an editor shows.
    const std::string text = ReadFileToString(path);
    // A leading break makes an empty first piece, which stands in for the header.
    if (!text.empty() && (text[0] == '\r' || text[0] == '\n'))
    {
        mvRows.emplace_back();
        mvRowLines.push_back(0);
    }
    int line = 0;
    std::size_t start = 0;
    // Runs one step past the last character so that a final row without a line break is stored
    // too.
    for (std::size_t at = 0; at <= text.size(); ++at)
    {
        const bool end = at == text.size();
        if (!end && text[at] != '\r' && text[at] != '\n')
            continue;
        if (at > start)
        {
            mvRows.push_back(text.substr(start, at - start));
            mvRowLines.push_back(line);
        }
        if (!end && text[at] == '\n')
            ++line;
        start = at + 1;
    }
}

bool ConfigTableReader::NextRow()
{
    while (miNextRow < mvRows.size())
    {
        const std::size_t index = miNextRow++;
        if (mvRows[index].empty())
            continue;
        // Reuses the field strings, so a reference obtained from GetText must not be kept across
        // calls of NextRow.
        SplitTokensInto(mvRows[index], ",", mbMergeFields, mvFields);
        if (mvFields.empty())
            continue;
        miRow = mvRowLines[index];
        return true;
    }
    // After the last row HasField is false for every column and the lenient getters give 0.
    mvFields.clear();
    return false;
}

const std::string& ConfigTableReader::GetText(std::size_t column) const
{
    return column < mvFields.size() ? mvFields[column] : kNoField;
}

int ConfigTableReader::GetLenientInt(std::size_t column) const
{
    return LenientInt(GetText(column));
}

float ConfigTableReader::GetLenientFloat(std::size_t column) const
{
    return LenientFloat(GetText(column));
}

int ConfigTableReader::GetStrictInt(std::size_t column) const
{
    int value = 0;
    // A missing column arrives as an empty text and fails like any other non-number. failStrict
    // does not return, so the initial 0 never reaches the caller.
    if (!parseStrictLong(GetText(column), value))
    {
        failStrict(__func__, "integer", column, GetText(column));
    }
    return value;
}

float ConfigTableReader::GetStrictFloat(std::size_t column) const
{
    float value = 0.0f;
    if (!parseStrictFloat(GetText(column), value))
    {
        failStrict(__func__, "decimal", column, GetText(column));
    }
    return value;
}

int ConfigTableReader::ToStrictInt(std::size_t column, const std::string& element) const
{
    int value = 0;
    if (!parseStrictLong(element, value))
    {
        failStrict(__func__, "integer", column, element);
    }
    return value;
}

float ConfigTableReader::ToStrictFloat(std::size_t column, const std::string& element) const
{
    float value = 0.0f;
    if (!parseStrictFloat(element, value))
    {
        failStrict(__func__, "decimal", column, element);
    }
    return value;
}

void ConfigTableReader::failStrict(const char* function, const char* kind, std::size_t column, const std::string& text) const
{
    const std::string condition = engine::formatToString("%s row %d column %zu holds a strict %s ('%s')", mPath.c_str(), miRow,
                                                         column, kind, text.c_str());
    engine::detail::assertionFailed(function, __FILE__, __LINE__, condition.c_str());
}

bool ConfigTableReader::RequireColumns(std::size_t count) const
{
    if (mvFields.size() >= count)
        return true;
    const std::string message = engine::formatToString("%s: row %d has %zu fields where %zu are needed; the row is skipped.",
                                                       mPath.c_str(), miRow, mvFields.size(), count);
    engine::showMessageBox(message.c_str(), "Error");
    return false;
}

int CheckedInt(double value)
{
    // NaN compares false with both limits, so without this test it would reach the cast.
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0)
        return INT_MIN;
    if (value >= 2147483647.0)
        return INT_MAX;
    return static_cast<int>(value);
}
