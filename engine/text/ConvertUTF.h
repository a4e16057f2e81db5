#pragma once

#include <cstdint>

// Conversion between the Unicode encoding forms. Every routine leaves its cursors at the
// point reached: after a failure, the source cursor is at the start of the sequence that
// stopped it and the target cursor just past the last unit written.
namespace engine {

using UTF8 = std::uint8_t;
using UTF16 = char16_t;
using UTF32 = char32_t;

enum ConversionResult
{
    conversionOK = 0,
    sourceExhausted = 1, // a sequence is cut off by the end of the input
    targetExhausted = 2, // the output is full
    sourceIllegal = 3,   // an ill-formed sequence, an encoded or an unpaired surrogate
};

enum ConversionFlags
{
    strictConversion = 0,
    // Surrogates, encoded in UTF-8 or unpaired in UTF-16, become U+FFFD instead of failing.
    // Malformed sequences fail either way.
    lenientConversion,
};

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);

// Whether the whole range is well-formed UTF-8; on false the cursor is at the first bad
// sequence.
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);

} // namespace engine
