#include "text/BMFontConfiguration.h"

#include "base/Log.h"
#include "data/Data.h"
#include "data/FileUtils.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The text from the first occurrence of `key` up to the next blank, or empty.
std::string valueText(const std::string& line, const char* key)
{
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::uint16_t readU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t readS16(const unsigned char* p)
{
    return static_cast<std::int16_t>(readU16(p));
}

std::uint32_t readU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    auto* configuration = new BMFontConfiguration();
    if (configuration->initWithFNTfile(fntFile))
    {
        configuration->autorelease();
        return configuration;
    }
    delete configuration;
    return nullptr;
}

bool BMFontConfiguration::initWithFNTfile(const std::string& fntFile)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull())
        return false;
    return initWithData(data.getBytes(), static_cast<std::size_t>(data.getSize()), fntFile);
}

bool BMFontConfiguration::initWithData(const unsigned char* bytes, std::size_t size, const std::string& fntFile)
{
    if (bytes == nullptr || size < 3)
        return false;
    if (std::memcmp(bytes, "BMF", 3) == 0)
        return parseBinaryData(bytes, size, fntFile);
    return parseTextData(std::string(reinterpret_cast<const char*>(bytes), size), fntFile);
}

std::string BMFontConfiguration::getDescription() const
{
    return formatToString("<BMFontConfiguration | Glyphs:%d Kernings:%d | Image = %s>",
                          static_cast<int>(_fontDefs.size()), static_cast<int>(_kerningDictionary.size()),
                          _atlasName.c_str());
}

const BMFontDef* BMFontConfiguration::findFontDef(unsigned int charID) const
{
    auto found = _fontDefIndex.find(charID);
    return found != _fontDefIndex.end() ? &_fontDefs[found->second] : nullptr;
}

int BMFontConfiguration::getKerningAmount(unsigned int first, unsigned int second) const
{
    auto found = _kerningDictionary.find(kerningKey(first, second));
    return found != _kerningDictionary.end() ? found->second : 0;
}

void BMFontConfiguration::addFontDef(const BMFontDef& def)
{
    auto found = _fontDefIndex.find(def.charID);
    if (found != _fontDefIndex.end())
        _fontDefs[found->second] = def;
    else
    {
        _fontDefIndex[def.charID] = _fontDefs.size();
        _fontDefs.push_back(def);
    }
    _characterSet.insert(def.charID);
}

bool BMFontConfiguration::parseTextData(const std::string& text, const std::string& fntFile)
{
    if (text.empty())
        return false;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        if (startsWith(line, "info face"))
        {
            const std::string padding = valueText(line, "padding=");
            std::sscanf(padding.c_str(), "padding=%d,%d,%d,%d", &_padding.top, &_padding.right, &_padding.bottom,
                        &_padding.left);
        }
        else if (startsWith(line, "common lineHeight"))
            std::sscanf(valueText(line, "lineHeight=").c_str(), "lineHeight=%d", &_commonHeight);
        else if (startsWith(line, "page id"))
        {
            const std::size_t open = line.find('"');
            const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close != std::string::npos)
                _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(line.substr(open + 1, close - open - 1),
                                                                                fntFile);
        }
        else if (startsWith(line, "chars c"))
            continue;
        else if (startsWith(line, "char"))
            parseCharacterDefinition(line);
        else if (startsWith(line, "kerning first"))
        {
            int first = 0, second = 0, amount = 0;
            std::sscanf(valueText(line, "first=").c_str(), "first=%d", &first);
            std::sscanf(valueText(line, "second=").c_str(), "second=%d", &second);
            std::sscanf(valueText(line, "amount=").c_str(), "amount=%d", &amount);
            _kerningDictionary[kerningKey(static_cast<unsigned>(first), static_cast<unsigned>(second))] = amount;
        }
    }
    return true;
}

void BMFontConfiguration::parseCharacterDefinition(const std::string& line)
{
    BMFontDef def;
    float x = 0, y = 0, width = 0, height = 0;
    std::sscanf(valueText(line, "id=").c_str(), "id=%u", &def.charID);
    std::sscanf(valueText(line, "x=").c_str(), "x=%f", &x);
    std::sscanf(valueText(line, "y=").c_str(), "y=%f", &y);
    std::sscanf(valueText(line, "width=").c_str(), "width=%f", &width);
    std::sscanf(valueText(line, "height=").c_str(), "height=%f", &height);
    std::sscanf(valueText(line, "xoffset=").c_str(), "xoffset=%hd", &def.xOffset);
    std::sscanf(valueText(line, "yoffset=").c_str(), "yoffset=%hd", &def.yOffset);
    std::sscanf(valueText(line, "xadvance=").c_str(), "xadvance=%hd", &def.xAdvance);
    def.rect.setRect(x, y, width, height);
    addFontDef(def);
}

bool BMFontConfiguration::parseBinaryData(const unsigned char* bytes, std::size_t size, const std::string& fntFile)
{
    std::size_t remaining = size >= 4 ? size - 4 : 0;
    const unsigned char* cursor = bytes + (size >= 4 ? 4 : size);
    while (remaining >= 5)
    {
        const unsigned char type = cursor[0];
        const std::uint32_t blockSize = readU32(cursor + 1);
        cursor += 5;
        remaining -= 5;
        if (blockSize > remaining)
            break;
        const unsigned char* block = cursor;

        if (type == 1 && blockSize >= 11)
        {
            _padding.top = block[7];
            _padding.right = block[8];
            _padding.bottom = block[9];
            _padding.left = block[10];
        }
        else if (type == 2 && blockSize >= 2)
            _commonHeight = readU16(block);
        else if (type == 3 && blockSize >= 1)
        {
            const std::size_t length = strnlen(reinterpret_cast<const char*>(block), blockSize);
            _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(
                std::string(reinterpret_cast<const char*>(block), length), fntFile);
        }
        else if (type == 4)
        {
            for (std::uint32_t at = 0; at + 20 <= blockSize; at += 20)
            {
                const unsigned char* record = block + at;
                BMFontDef def;
                def.charID = readU32(record);
                def.rect.setRect(readU16(record + 4), readU16(record + 6), readU16(record + 8), readU16(record + 10));
                def.xOffset = readS16(record + 12);
                def.yOffset = readS16(record + 14);
                def.xAdvance = readS16(record + 16);
                addFontDef(def);
            }
        }
        else if (type == 5)
        {
            for (std::uint32_t at = 0; at + 10 <= blockSize; at += 10)
            {
                const unsigned char* record = block + at;
                _kerningDictionary[kerningKey(readU32(record), readU32(record + 4))] = readS16(record + 8);
            }
        }
        cursor += blockSize;
        remaining -= blockSize;
    }
    return true;
}

} // namespace engine
