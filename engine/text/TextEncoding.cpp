/*
 * Converts text between UTF-8, UTF-16 and wider units, replaces malformed UTF-8, and classifies
 * UTF-16 units for trimming and line breaking. The converters allow for the longest possible
 * result and convert strictly, so ill-formed input gives a false result instead of altered text;
 * replaceInvalidUTF8 substitutes the bad sequences instead. No state is kept between calls.
 */
#include "text/TextEncoding.h"

#include "text/ConvertUTF.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

const UTF8* bytesOf(const std::string& text)
{
    return reinterpret_cast<const UTF8*>(text.data());
}

char16_t byteSwapped(char16_t unit)
{
    return static_cast<char16_t>(((unit & 0xFF) << 8) | (unit >> 8));
}

} // namespace

// On failure out keeps its old value, whereas UTF16ToUTF8 clears it.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out)
{
    if (utf8.empty())
    {
        out.clear();
        return true;
    }

    // A UTF-8 byte never yields more than one UTF-16 unit (four bytes make two). The extra zero
    // unit stops the length search below; a U+0000 in the text stops it earlier.
    std::u16string buffer(utf8.size() + 1, u'\0');
    const UTF8* source = bytesOf(utf8);
    UTF16* target = &buffer[0];
    if (ConvertUTF8toUTF16(&source, source + utf8.size(), &target, target + buffer.size(),
                           strictConversion) != conversionOK)
        return false;

    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    out.swap(buffer);
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out)
{
    if (utf16.empty())
    {
        out.clear();
        return true;
    }

    std::u16string units = utf16;
    // A swapped byte order mark means every unit has its bytes the other way round; after the swap
    // the mark reads 0xFEFF and is skipped like a native one.
    if (units[0] == 0xFFFE)
    {
        for (char16_t& unit : units)
            unit = byteSwapped(unit);
    }
    const std::size_t skip = units[0] == 0xFEFF ? 1 : 0;

    std::string buffer(units.size() * 4 + 1, '\0');
    const UTF16* source = units.data() + skip;
    UTF8* begin = reinterpret_cast<UTF8*>(&buffer[0]);
    UTF8* target = begin;
    if (ConvertUTF16toUTF8(&source, units.data() + units.size(), &target, begin + buffer.size(),
                           strictConversion) != conversionOK)
    {
        out.clear();
        return false;
    }

    buffer.resize(static_cast<std::size_t>(target - begin));
    out.swap(buffer);
    return true;
}

// The caller provides aligned room for utf8.size() units of unitWidth bytes; no terminator is
// written. output moves past the text only on success. On failure errorPosition points into utf8,
// so it lasts no longer than that string's buffer. A width other than 1, 2 or 4 writes nothing and
// returns true.
bool convertUTF8toWide(int unitWidth, const std::string& utf8, char*& output,
                       const char*& errorPosition)
{
    const UTF8* source = bytesOf(utf8);
    const UTF8* sourceEnd = source + utf8.size();
    bool ok = true;

    if (unitWidth == 1)
    {
        ok = isLegalUTF8String(&source, sourceEnd);
        if (ok)
        {
            std::memcpy(output, utf8.data(), utf8.size());
            output += utf8.size();
        }
    }
    else if (unitWidth == 2)
    {
        auto* target = reinterpret_cast<UTF16*>(output);
        ok = ConvertUTF8toUTF16(&source, sourceEnd, &target, target + utf8.size(),
                                strictConversion) == conversionOK;
        if (ok)
            output = reinterpret_cast<char*>(target);
    }
    else if (unitWidth == 4)
    {
        auto* target = reinterpret_cast<UTF32*>(output);
        ok = ConvertUTF8toUTF32(&source, sourceEnd, &target, target + utf8.size(),
                                strictConversion) == conversionOK;
        if (ok)
            output = reinterpret_cast<char*>(target);
    }

    if (!ok)
        errorPosition = reinterpret_cast<const char*>(source);
    return ok;
}

std::string replaceInvalidUTF8(const std::string& utf8)
{
    static const char REPLACEMENT[] = "\xEF\xBF\xBD";
    std::string out;
    // Only a starting size: one bad byte becomes three.
    out.reserve(utf8.size());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80)
        {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            // The narrowed second byte rules out overlong forms (after 0xE0 and 0xF0), surrogates
            // (after 0xED) and values above U+10FFFF (after 0xF4).
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        std::size_t next = i + 1;
        bool wellFormed = length != 0;
        for (std::size_t k = 1; wellFormed && k < length; ++k, ++next)
        {
            const auto byte = next < size ? static_cast<unsigned char>(utf8[next]) : 0;
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            wellFormed = next < size && byte >= min && byte <= max;
        }
        if (!wellFormed)
        {
            // The bytes that matched stay consumed; the offending one starts afresh.
            out += REPLACEMENT;
            // next has already passed the byte that failed: for E2 82 41 it is 3, so scanning
            // resumes at 2 and the 41 is kept as a letter.
            i = length == 0 ? i + 1 : std::max(i + 1, next - 1);
            continue;
        }
        out.append(utf8, i, length);
        i = next;
    }
    return out;
}

// Includes line breaks and no-break spaces, so trimming removes them and multilineText may wrap
// after a no-break space.
bool isUnicodeSpace(char16_t unit)
{
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 ||
           unit == 0x00A0 || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) ||
           unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Looks at a single unit, so ideographs stored as surrogate pairs do not count.
bool isCJKUnicode(char16_t unit)
{
    return (unit >= 0x2E80 && unit <= 0x2FDF) || (unit >= 0x2FF0 && unit <= 0x9FBF) ||
           (unit >= 0xAC00 && unit <= 0xD7AF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFE30 && unit <= 0xFE4F);
}

// Gives -1 when the vector is empty or holds nothing but c.
int getIndexOfLastNotChar16(const std::vector<char16_t>& units, char16_t c)
{
    for (int i = static_cast<int>(units.size()) - 1; i >= 0; --i)
    {
        if (units[static_cast<std::size_t>(i)] != c)
            return i;
    }
    return -1;
}

void trimUTF16Vector(std::vector<char16_t>& units)
{
    while (!units.empty() && isUnicodeSpace(units.back()))
        units.pop_back();
}

} // namespace engine
