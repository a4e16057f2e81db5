#include "text/ConvertUTF.h"

namespace engine {

namespace {

constexpr UTF32 replacementCharacter = 0xFFFD;
constexpr UTF32 highSurrogateFirst = 0xD800;
constexpr UTF32 highSurrogateLast = 0xDBFF;
constexpr UTF32 lowSurrogateFirst = 0xDC00;
constexpr UTF32 lowSurrogateLast = 0xDFFF;

struct Decoded
{
    ConversionResult result;
    UTF32 codePoint;
    int length;
};

// One code point from well-formed UTF-8 (the table of well-formed byte sequences: no
// overlong forms, nothing above U+10FFFF). Encoded surrogates are ill-formed unless lenient.
Decoded decodeUTF8(const UTF8* source, const UTF8* sourceEnd, bool strict)
{
    const UTF8 lead = source[0];
    if (lead < 0x80)
        return {conversionOK, lead, 1};

    int length = 0;
    UTF8 secondMin = 0x80;
    UTF8 secondMax = 0xBF;
    UTF32 codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED && strict)
            secondMax = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    }
    else
    {
        return {sourceIllegal, 0, 0};
    }

    for (int i = 1; i < length; ++i)
    {
        if (source + i >= sourceEnd)
            return {sourceExhausted, 0, 0};
        const UTF8 byte = source[i];
        const UTF8 min = i == 1 ? secondMin : UTF8(0x80);
        const UTF8 max = i == 1 ? secondMax : UTF8(0xBF);
        if (byte < min || byte > max)
            return {sourceIllegal, 0, 0};
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }

    if (codePoint >= highSurrogateFirst && codePoint <= lowSurrogateLast)
        codePoint = replacementCharacter; // only reachable when lenient
    return {conversionOK, codePoint, length};
}

template <typename Unit, typename Encode>
ConversionResult convertFromUTF8(const UTF8** sourceStart, const UTF8* sourceEnd,
                                 Unit** targetStart, Unit* targetEnd, ConversionFlags flags,
                                 Encode encode)
{
    const UTF8* source = *sourceStart;
    Unit* target = *targetStart;
    ConversionResult result = conversionOK;
    while (source < sourceEnd)
    {
        const Decoded decoded = decodeUTF8(source, sourceEnd, flags == strictConversion);
        if (decoded.result != conversionOK)
        {
            result = decoded.result;
            break;
        }
        if (!encode(decoded.codePoint, target, targetEnd))
        {
            result = targetExhausted;
            break;
        }
        source += decoded.length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool encodeUTF16(UTF32 codePoint, UTF16*& target, UTF16* targetEnd)
{
    if (codePoint < 0x10000)
    {
        if (target >= targetEnd)
            return false;
        *target++ = static_cast<UTF16>(codePoint);
        return true;
    }
    if (targetEnd - target < 2)
        return false;
    codePoint -= 0x10000;
    *target++ = static_cast<UTF16>(highSurrogateFirst + (codePoint >> 10));
    *target++ = static_cast<UTF16>(lowSurrogateFirst + (codePoint & 0x3FF));
    return true;
}

bool encodeUTF32(UTF32 codePoint, UTF32*& target, UTF32* targetEnd)
{
    if (target >= targetEnd)
        return false;
    *target++ = codePoint;
    return true;
}

int utf8Length(UTF32 codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

} // namespace

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, flags, encodeUTF16);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, flags, encodeUTF32);
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags)
{
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    ConversionResult result = conversionOK;
    while (source < sourceEnd)
    {
        UTF32 codePoint = *source;
        int consumed = 1;
        if (codePoint >= highSurrogateFirst && codePoint <= highSurrogateLast)
        {
            if (source + 1 >= sourceEnd)
            {
                result = sourceExhausted;
                break;
            }
            const UTF32 low = source[1];
            if (low >= lowSurrogateFirst && low <= lowSurrogateLast)
            {
                codePoint = 0x10000 + ((codePoint - highSurrogateFirst) << 10) +
                            (low - lowSurrogateFirst);
                consumed = 2;
            }
            else if (flags == strictConversion)
            {
                result = sourceIllegal;
                break;
            }
            else
            {
                codePoint = replacementCharacter;
            }
        }
        else if (codePoint >= lowSurrogateFirst && codePoint <= lowSurrogateLast)
        {
            if (flags == strictConversion)
            {
                result = sourceIllegal;
                break;
            }
            codePoint = replacementCharacter;
        }

        const int length = utf8Length(codePoint);
        if (targetEnd - target < length)
        {
            result = targetExhausted;
            break;
        }
        switch (length)
        {
        case 1:
            *target++ = static_cast<UTF8>(codePoint);
            break;
        case 2:
            *target++ = static_cast<UTF8>(0xC0 | (codePoint >> 6));
            *target++ = static_cast<UTF8>(0x80 | (codePoint & 0x3F));
            break;
        case 3:
            *target++ = static_cast<UTF8>(0xE0 | (codePoint >> 12));
            *target++ = static_cast<UTF8>(0x80 | ((codePoint >> 6) & 0x3F));
            *target++ = static_cast<UTF8>(0x80 | (codePoint & 0x3F));
            break;
        default:
            *target++ = static_cast<UTF8>(0xF0 | (codePoint >> 18));
            *target++ = static_cast<UTF8>(0x80 | ((codePoint >> 12) & 0x3F));
            *target++ = static_cast<UTF8>(0x80 | ((codePoint >> 6) & 0x3F));
            *target++ = static_cast<UTF8>(0x80 | (codePoint & 0x3F));
            break;
        }
        source += consumed;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd)
{
    const UTF8* cursor = *source;
    while (cursor < sourceEnd)
    {
        const Decoded decoded = decodeUTF8(cursor, sourceEnd, true);
        if (decoded.result != conversionOK)
        {
            *source = cursor;
            return false;
        }
        cursor += decoded.length;
    }
    *source = cursor;
    return true;
}

} // namespace engine
