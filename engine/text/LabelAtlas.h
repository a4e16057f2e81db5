#pragma once

#include "scene/AtlasNode.h"
#include "text/LabelProtocol.h"

#include <string>

namespace engine {

class Texture2D;

// A line of one-byte characters, one quad each, cut from a character-map image of fixed cells.
class LabelAtlas : public AtlasNode, public LabelProtocol
{
public:
    static LabelAtlas* create();

    // Cells of `itemWidth` x `itemHeight` points; `startCharMap` (its low byte) is drawn by the
    // first cell. False without a texture.
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }

    std::string getDescription() const override;
    void updateAtlasValues() override;
    void updateColor() override;

protected:
    LabelAtlas() = default;

    std::string _string;
    int _mapStartChar = 0;
};

} // namespace engine
