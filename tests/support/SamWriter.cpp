/*
 * Collects a header, images and frame records through chained calls, then serialises them in one
 * pass when the bytes are asked for. Nothing is checked or encoded before that pass, so header
 * fields and images may be set in any order relative to frames. Frame contents go into the latest
 * frame. Numbers are written low byte first, and lengths in pixels become fixed-point integers.
 */
#include "support/SamWriter.h"

#include <cmath>
#include <fstream>

namespace testsupport {

namespace {

// Keeps the low eight bits, so 300 is written as 44; the one-byte list counts below wrap the same
// way.
void putByte(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
}

// Negative values come out in two's complement: -20 gives EC FF.
void putS16(std::string& out, int value)
{
    putByte(out, value);
    putByte(out, value >> 8);
}

void putS32(std::string& out, long long value)
{
    // Unsigned bits make the right shifts bring in zeros.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    for (int i = 0; i < 4; ++i)
        putByte(out, static_cast<int>(bits >> (8 * i)));
}

// A 16-bit byte count and then the text, with no terminator; the count matches only up to 65535
// bytes.
void putString(std::string& out, const std::string& text)
{
    putS16(out, static_cast<int>(text.size()));
    out += text;
}

// Rounds to the nearest unit, halves away from zero: 0.125 pixels at 20 units is 2.5 and becomes
// 3.
long long fixed(float value, double unit)
{
    return std::llround(static_cast<double>(value) * unit);
}

} // namespace

SamWriter& SamWriter::bounds(float x, float y, float width, float height)
{
    _bounds[0] = x;
    _bounds[1] = y;
    _bounds[2] = width;
    _bounds[3] = height;
    return *this;
}

SamWriter& SamWriter::image(const std::string& name, int width, int height, float a, float b, float c,
                            float d, float tx, float ty)
{
    _images.push_back({name, width, height, a, b, c, d, tx, ty});
    return *this;
}

// Must come before any removal, addition, move or label, since those use the last element of the
// frame list and an empty list has none.
SamWriter& SamWriter::frame()
{
    _frames.emplace_back();
    return *this;
}

SamWriter& SamWriter::remove(int id)
{
    _frames.back().removals.push_back(id);
    return *this;
}

SamWriter& SamWriter::add(int id, int imageIndex)
{
    _frames.back().additions.emplace_back(id, imageIndex);
    return *this;
}

SamWriter& SamWriter::move(const Move& move)
{
    _frames.back().moves.push_back(move);
    return *this;
}

// The other fields keep their defaults, so the record is six bytes: id 5 to (10, -1) gives 05 00
// C8 00 EC FF.
SamWriter& SamWriter::moveTo(int id, float tx, float ty)
{
    Move plain;
    plain.id = id;
    plain.tx = tx;
    plain.ty = ty;
    return move(plain);
}

SamWriter& SamWriter::label(const std::string& name)
{
    _frames.back().hasLabel = true;
    _frames.back().label = name;
    return *this;
}

std::string SamWriter::bytes() const
{
    std::string out = _magic;
    putS32(out, _version);
    putByte(out, _fps);
    for (float value : _bounds)
        putS32(out, fixed(value, 20.0));
    putS16(out, static_cast<int>(_images.size()));
    for (const Image& image : _images)
    {
        putString(out, image.name);
        putS16(out, image.width);
        putS16(out, image.height);
        // The unit is 65536 * 20, twenty times that of a move's matrix, so 1.0 is stored as
        // 1310720.
        putS32(out, fixed(image.a, 1310720.0));
        putS32(out, fixed(image.b, 1310720.0));
        putS32(out, fixed(image.c, 1310720.0));
        putS32(out, fixed(image.d, 1310720.0));
        putS16(out, static_cast<int>(fixed(image.tx, 20.0)));
        putS16(out, static_cast<int>(fixed(image.ty, 20.0)));
    }
    // An override changes only this number; every added frame is still written, so the count can
    // disagree with the records on purpose.
    putS16(out, _hasFrameCountOverride ? _frameCountOverride : static_cast<int>(_frames.size()));
    for (const Frame& frame : _frames)
    {
        // Each bit announces a section, and an empty section writes not even a count. A frame with
        // removals and a label has flags 1 | 8 = 9.
        const int flags = (frame.removals.empty() ? 0 : 1) | (frame.additions.empty() ? 0 : 2) |
                          (frame.moves.empty() ? 0 : 4) | (frame.hasLabel ? 8 : 0);
        putByte(out, flags);
        if (!frame.removals.empty())
        {
            putByte(out, static_cast<int>(frame.removals.size()));
            for (int id : frame.removals)
                putS16(out, id);
        }
        if (!frame.additions.empty())
        {
            putByte(out, static_cast<int>(frame.additions.size()));
            for (const auto& addition : frame.additions)
            {
                // An addition keeps eleven bits of the id, up to 2047: 300 is written as 2C 01.
                putByte(out, addition.first & 0xFF);
                putByte(out, (addition.first >> 8) & 7);
                putByte(out, addition.second);
            }
        }
        if (!frame.moves.empty())
        {
            putByte(out, static_cast<int>(frame.moves.size()));
            for (const Move& move : frame.moves)
            {
                // A move keeps only ten bits of the id, up to 1023, because bits 8 and 9 share
                // this byte with the flags. Id 300 with a wide translation gives 2C, then 01 | 08
                // = 09. Extra flags alter this byte but add no fields after it, which lets a test
                // announce data that is absent.
                const int moveFlags = ((move.id >> 8) & 3) | (move.wide ? 0x08 : 0) |
                                      (move.hasMatrix ? 0x10 : 0) | (move.hasColor ? 0x20 : 0) |
                                      (move.hasAngle ? 0x40 : 0) | move.extraFlags;
                putByte(out, move.id & 0xFF);
                putByte(out, moveFlags);
                // With both a matrix and an angle set, both flag bits are written but only the
                // matrix follows.
                if (move.hasMatrix)
                {
                    putS32(out, fixed(move.a, 65536.0));
                    putS32(out, fixed(move.b, 65536.0));
                    putS32(out, fixed(move.c, 65536.0));
                    putS32(out, fixed(move.d, 65536.0));
                }
                else if (move.hasAngle)
                {
                    putS16(out, move.milliRadians);
                }
                // The short form holds up to 32767 / 20, about 1638 pixels either way; larger
                // translations lose their high bits unless the move is wide.
                if (move.wide)
                {
                    putS32(out, fixed(move.tx, 20.0));
                    putS32(out, fixed(move.ty, 20.0));
                }
                else
                {
                    putS16(out, static_cast<int>(fixed(move.tx, 20.0)));
                    putS16(out, static_cast<int>(fixed(move.ty, 20.0)));
                }
                if (move.hasColor)
                {
                    putByte(out, move.r);
                    putByte(out, move.g);
                    putByte(out, move.b8);
                    putByte(out, move.alpha);
                }
            }
        }
        if (frame.hasLabel)
            putString(out, frame.label);
    }
    return out;
}

bool SamWriter::save(const std::string& path) const
{
    // Binary mode keeps newline bytes untranslated. A failed open leaves the stream failed, so the
    // write does nothing and the result is false.
    std::ofstream file(path, std::ios::binary);
    const std::string data = bytes();
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(file);
}

} // namespace testsupport
