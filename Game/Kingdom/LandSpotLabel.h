#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <string>

class KVScaleBar;
class RibbonLabel;

// The name plate under a village of the kingdom map: a plate that fits the name and the name
// laid on it as a ribbon that sags a little in the middle.
class LandSpotLabel : public engine::Node
{
public:
    static constexpr float kPlateWidth = 138.0f;
    static constexpr float kTextMargin = 60.0f;
    static constexpr float kSag = 3.0f;
    static constexpr int kFontStyle = 9;

    static LandSpotLabel* create(int spotKey);

    void SetText(const std::string& text);
    void setOpacity(std::uint8_t opacity) override;

    KVScaleBar* GetPlate() const { return mpBackground; }
    RibbonLabel* GetRibbon() const { return mpText; }

    int miId = -1;
    // The ribbon is built at twice the plate's size and counted at half.
    float mfTextScale = 2.0f;

protected:
    LandSpotLabel() = default;
    bool initWithSpotKey(int spotKey);

    KVScaleBar* mpBackground = nullptr; // children
    RibbonLabel* mpText = nullptr;
};
