#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Writes animation files in the binary key-frame format for tests, field by field, so a test
// can state exactly the records it needs (and break the ones it means to break).
class SamWriter
{
public:
    struct Move
    {
        int id = 0;
        // Linear part as a, b, c, d (the file stores m01 = -b, m10 = -c).
        bool hasMatrix = false;
        float a = 1, b = 0, c = 0, d = 1;
        bool hasAngle = false;
        int milliRadians = 0;
        bool wide = false; // translation as s32 instead of s16
        float tx = 0, ty = 0; // pixels
        bool hasColor = false;
        std::uint8_t r = 255, g = 255, b8 = 255, alpha = 255;
        int extraFlags = 0; // ORed into the move flags as they stand
    };

    SamWriter& magic(const std::string& fourBytes) { _magic = fourBytes; return *this; }
    SamWriter& version(int version) { _version = version; return *this; }
    SamWriter& frameRate(int fps) { _fps = fps; return *this; }
    // Bounds in pixels (written in twentieths).
    SamWriter& bounds(float x, float y, float width, float height);
    SamWriter& image(const std::string& name, int width, int height, float a = 1, float b = 0,
                     float c = 0, float d = 1, float tx = 0, float ty = 0);
    // The frame count written, in place of the number of frames added.
    SamWriter& frameCount(int count) { _frameCountOverride = count; _hasFrameCountOverride = true; return *this; }

    // Starts a new frame record; the calls below fill the latest one.
    SamWriter& frame();
    SamWriter& remove(int id);
    SamWriter& add(int id, int imageIndex);
    SamWriter& move(const Move& move);
    // A plain move: translation only.
    SamWriter& moveTo(int id, float tx, float ty);
    SamWriter& label(const std::string& name);

    std::string bytes() const;
    // Writes the bytes to `path`; false when the file cannot be written.
    bool save(const std::string& path) const;

private:
    struct Image
    {
        std::string name;
        int width, height;
        float a, b, c, d, tx, ty;
    };
    struct Frame
    {
        std::vector<int> removals;
        std::vector<std::pair<int, int>> additions;
        std::vector<Move> moves;
        bool hasLabel = false;
        std::string label;
    };

    std::string _magic = "MAS.";
    int _version = 1;
    int _fps = 24;
    float _bounds[4] = {0, 0, 0, 0};
    std::vector<Image> _images;
    std::vector<Frame> _frames;
    int _frameCountOverride = 0;
    bool _hasFrameCountOverride = false;
};

} // namespace testsupport
