#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of a dialog as the dialog banner shows it.
struct DialogLine
{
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
