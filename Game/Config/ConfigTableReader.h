#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Splits at every character of `delimiters`. With `mergeRuns` a run of delimiters counts as
// one, and a text beginning or ending with delimiters gets one empty token there.
std::vector<std::string> SplitTokens(const std::string& text, const std::string& delimiters, bool mergeRuns);
// The same tokens into `tokens`, whose strings' storage is used again: a table's rows split without allocating.
void SplitTokensInto(const std::string& text, const std::string& delimiters, bool mergeRuns,
                     std::vector<std::string>& tokens);

// The tokens of SplitTokens that are whole 32-bit decimal integers; the others are dropped.
std::vector<int> SplitIntegers(const std::string& text, const std::string& delimiters, bool mergeRuns);

// The classic runtime conversions: leading blanks and a sign, digits up to the first other
// character, 0 without digits.
int LenientInt(const std::string& text);
float LenientFloat(const std::string& text);
// The truncation of a table or save value that an int can hold: beyond the range the nearest
// end, NaN 0. A plain cast of such a value has no defined result.
int CheckedInt(double value);

// Reads one design table: the whole file, rows split at runs of line breaks, the header row
// skipped, each data row split at "," (runs merged, unless the table says otherwise).
class ConfigTableReader
{
public:
    ConfigTableReader(const std::string& path, bool mergeFields = true);

    // Moves to the next data row that has at least one field.
    bool NextRow();

    const std::string& GetPath() const { return mPath; }
    // The row's index among the file's rows (the header is row 0).
    int GetRowIndex() const { return miRow; }
    std::size_t GetFieldCount() const { return mvFields.size(); }
    bool HasField(std::size_t column) const { return column < mvFields.size(); }
    const std::vector<std::string>& GetFields() const { return mvFields; }
    const std::string& GetText(std::size_t column) const;

    int GetLenientInt(std::size_t column) const;
    float GetLenientFloat(std::size_t column) const;
    // A field that is not a number, or does not fit, is broken data: the program stops,
    // naming the file, the row and the column.
    int GetStrictInt(std::size_t column) const;
    float GetStrictFloat(std::size_t column) const;
    // The same for one element of a list inside the field of `column`.
    int ToStrictInt(std::size_t column, const std::string& element) const;
    float ToStrictFloat(std::size_t column, const std::string& element) const;

    // Positional tables need every column they read; a shorter row is reported in a message
    // box naming the file and the row, and the caller skips it.
    bool RequireColumns(std::size_t count) const;

private:
    [[noreturn]] void failStrict(const char* function, const char* kind, std::size_t column, const std::string& text) const;

    std::string mPath;
    bool mbMergeFields;
    std::vector<std::string> mvRows;
    std::vector<int> mvRowLines; // the file's line of each row, blank lines counted, from 0
    std::size_t miNextRow = 1;
    int miRow = 0;
    std::vector<std::string> mvFields;
};
