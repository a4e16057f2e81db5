/*
 * Parses text in braces into points, sizes and rectangles. splitWithForm checks the form, and the
 * other functions convert its two pieces with atof; RectFromString first cuts its text into a
 * point and a size and splits each. A zero result can mean either malformed text or real zeros.
 */
#include "scene/GeometryFromString.h"

#include <cstdlib>

namespace engine {

bool splitWithForm(const std::string& text, std::vector<std::string>& parts)
{
    parts.clear();
    if (text.empty())
        return false;
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || open > close)
        return false;
    // Text outside the braces is ignored: "ab{3,4}c" gives "3,4".
    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find('{') != std::string::npos)
        return false;

    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = inner.find(',', start);
        if (comma == std::string::npos)
        {
            pieces.push_back(inner.substr(start));
            break;
        }
        pieces.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }
    // Demands one comma with text on both sides: "1,2,3" gives three pieces and "1," an empty
    // second one, and both fail.
    if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty())
        return false;
    parts = std::move(pieces);
    return true;
}

Vec2 PointFromString(const std::string& text)
{
    std::vector<std::string> parts;
    if (!splitWithForm(text, parts))
        return Vec2::ZERO;
    // atof gives 0 where no number starts, so "{a,5}" becomes (0,5).
    return Vec2(static_cast<float>(std::atof(parts[0].c_str())),
                static_cast<float>(std::atof(parts[1].c_str())));
}

Size SizeFromString(const std::string& text)
{
    std::vector<std::string> parts;
    if (!splitWithForm(text, parts))
        return Size::ZERO;
    return Size(static_cast<float>(std::atof(parts[0].c_str())),
                static_cast<float>(std::atof(parts[1].c_str())));
}

Rect RectFromString(const std::string& text)
{
    if (text.empty())
        return Rect::ZERO;
    const std::size_t open = text.find('{');
    if (open == std::string::npos)
        return Rect::ZERO;
    // The third closing brace is taken as the outer one. In "{{1,2},{3,4}}" it is at index 12, and
    // content becomes "{1,2},{3,4}".
    std::size_t third = std::string::npos;
    std::size_t from = 0;
    for (int found = 0; found < 3; ++found)
    {
        third = text.find('}', from);
        if (third == std::string::npos)
            return Rect::ZERO;
        from = third + 1;
    }
    // Rejects text such as "}}}{", where the braces close before one opens.
    if (third <= open)
        return Rect::ZERO;
    const std::string content = text.substr(open + 1, third - open - 1);

    const std::size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos)
        return Rect::ZERO;
    // Searching from the point's closing brace skips the comma inside the point: in that example
    // the brace is at 4 and the separator at 5.
    const std::size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos)
        return Rect::ZERO;

    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!splitWithForm(content.substr(0, comma), point) ||
        !splitWithForm(content.substr(comma + 1), size))
        return Rect::ZERO;
    return Rect(static_cast<float>(std::atof(point[0].c_str())),
                static_cast<float>(std::atof(point[1].c_str())),
                static_cast<float>(std::atof(size[0].c_str())),
                static_cast<float>(std::atof(size[1].c_str())));
}

} // namespace engine
