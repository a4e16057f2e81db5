#pragma once

#include <string>
#include <vector>

// Strict conversion between UTF-8 and UTF-16 and the character classes that line breaking
// needs. A failed conversion produces no replacement characters: it fails whole.
namespace engine {

// False, with `out` unchanged, for ill-formed UTF-8. The result stops at an embedded zero.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out);
// A leading byte-swapped mark (0xFFFE) swaps every unit; a leading 0xFEFF is dropped.
// False, with `out` emptied, on an unpaired surrogate.
bool UTF16ToUTF8(const std::u16string& utf16, std::string& out);

// `unitWidth` 1 checks and copies the text, 2 writes UTF-16, 4 writes UTF-32; other widths
// do nothing and succeed. `output` must have room for utf8.size() units of that width; it is
// advanced past what was written. On failure `errorPosition` points at the sequence where
// the conversion stopped.
// The text with each ill-formed sequence (its longest start that could still have been a
// character, or else one byte) replaced by U+FFFD; well-formed text comes back as it was.
std::string replaceInvalidUTF8(const std::string& utf8);

bool convertUTF8toWide(int unitWidth, const std::string& utf8, char*& output,
                       const char*& errorPosition);

bool isUnicodeSpace(char16_t unit);
bool isCJKUnicode(char16_t unit);

// -1 when every unit is `c` or the list is empty.
int getIndexOfLastNotChar16(const std::vector<char16_t>& units, char16_t c);
// Drops the trailing run of white space.
void trimUTF16Vector(std::vector<char16_t>& units);

} // namespace engine
