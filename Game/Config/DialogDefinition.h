#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One line of a dialog as the dialog banner shows it.
struct DialogLine
{
    DialogLine() = default;
    DialogLine(std::int32_t characterId, std::int32_t value1, std::string textKey, std::string pictureName,
               float pictureScale, bool showOnce, bool lightText)
        : miCharacterId(characterId), miValue1(value1), msTextKey(std::move(textKey)),
          msPictureName(std::move(pictureName)), mfPictureScale(pictureScale), mbShowOnce(showOnce),
          mbLightText(lightText)
    {
    }

    std::int32_t miCharacterId = 0; // worker entity who speaks the line
    std::int32_t miValue1 = 0;      // banner slot 1..4
    std::string msTextKey;
    std::string msPictureName; // empty for none
    float mfPictureScale = 1.0f;
    // Once displayed, the line is not queued again unless the caller forces it.
    bool mbShowOnce = false;
    bool mbLightText = false;
};

// A dialog of "Config/dialogs.csv": the rows of one id, in row order. Owned by Config.
struct DialogDefinition
{
    std::int32_t miId = 0;
    std::vector<DialogLine> mvLines;
};
