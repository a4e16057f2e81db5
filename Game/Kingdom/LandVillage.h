#pragma once

#include "scene/Node.h"

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}
class TutorialArrow;

// A village drawn on a spot of the kingdom map, with its marks. Its sprite has no frame until
// `setActive` or `setInactive` chooses one, so an unplaced village draws nothing. Marks and the
// tutorial arrow go onto the land layer's village overlay layer.
class LandVillage : public engine::Node
{
public:
    static constexpr int kExclamationTagOffset = 111000;
    static constexpr int kQuestionMarkTagOffset = 112000;
    // Below the top bar by this much.
    static constexpr float kArrowTopMargin = 63.0f;

    // Autoreleased; stops the program on an element without an integer "id", a string
    // "imageName", or an "imageName" without "." (its active frame cannot be named).
    static LandVillage* create(const rapidjson::Value& element, engine::Node* overlayLayer);
    // "village_03.png" -> "village_03_active.png"; empty when the name has no ".".
    static std::string ActiveImageName(const std::string& imageName);

    void setActive();
    void setInactive();
    void removeTutorialArrow();
    void showExclamation();
    void showQuestionMark();
    void removeMarker();
    void showMarker();
    void hideMarker();
    bool hasExclamation() const;
    bool isExclamationVisible() const;
    bool isQuestionMarkVisible() const;
    void showTutorialArrow();

    int miId = -1;
    std::string msActiveImageName;
    std::string msImageName;
    engine::Sprite* mpSprite = nullptr;
    engine::Node* mpOverlayLayer = nullptr;
    TutorialArrow* mpTutorialArrow = nullptr; // a child of the overlay layer
    SamAnim::SamAnimNode* mpMarker = nullptr; // a child of the overlay layer
    bool mbActive = false;

protected:
    LandVillage() = default;
    void loadFromJson(const rapidjson::Value& element);
    void placeMarker(SamAnim::SamAnimNode* marker, int tag);
    // The mark of this village with the tag offset, when it is on the overlay layer.
    engine::Node* overlayMark(int tagOffset) const;
};
