/*
 * Draws a village and keeps its marks and tutorial arrow on a separate overlay layer. The village
 * owns only its sprite as a child; marks are found again by a tag made from the village id, and
 * removed through a stored pointer. Showing an exclamation replaces whatever mark is there, while
 * a question mark gives way to an exclamation. Without an overlay layer no mark or arrow is
 * placed.
 */
#include "Kingdom/LandVillage.h"

#include "Foundation/SamAnimNode.h"
#include "Kingdom/LandJson.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Sprite.h"

namespace {

SamAnim::SamAnimNode* openMarker(const char* file)
{
    return SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename(file));
}

} // namespace

std::string LandVillage::ActiveImageName(const std::string& imageName)
{
    // The last dot is taken, so "a.b.png" becomes "a.b_active.png".
    const std::size_t dot = imageName.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return imageName.substr(0, dot) + "_active" + imageName.substr(dot);
}

LandVillage* LandVillage::create(const rapidjson::Value& element, engine::Node* overlayLayer)
{
    auto* village = new LandVillage();
    if (!village->init())
    {
        delete village;
        return nullptr;
    }
    village->mpOverlayLayer = overlayLayer;
    village->loadFromJson(element);
    village->autorelease();
    return village;
}

void LandVillage::loadFromJson(const rapidjson::Value& element)
{
    const rapidjson::Value& id = LandJsonMember(element, "id");
    const rapidjson::Value& imageName = LandJsonMember(element, "imageName");
    if (!id.IsInt() || !imageName.IsString())
        ENGINE_ASSERT(false);
    miId = id.GetInt();
    msImageName = imageName.GetString();
    msActiveImageName = ActiveImageName(msImageName);
    if (msActiveImageName.empty())
    {
        // Without a "." the frame shown while building cannot be named.
        engine::log("LandVillage::loadFromJson: village %d: imageName \"%s\" has no \".\"", miId, msImageName.c_str());
        ENGINE_ASSERT(!"village imageName must contain a \".\"");
    }
    ApplyLandTransformation(this, element);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    mpSprite = engine::Sprite::create();
    mpSprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpSprite->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(mpSprite);
}

void LandVillage::setActive()
{
    mpSprite->setSpriteFrame(msActiveImageName);
    mbActive = true;
}

void LandVillage::setInactive()
{
    mpSprite->setSpriteFrame(msImageName);
    // Only the arrow goes with the active state; a mark stays on the overlay until removeMarker.
    removeTutorialArrow();
    mbActive = false;
}

void LandVillage::removeTutorialArrow()
{
    if (mpTutorialArrow == nullptr)
        return;
    mpTutorialArrow->removeFromParentAndCleanup(true);
    // Cleared so that a second removal does nothing and showTutorialArrow can make a new arrow.
    mpTutorialArrow = nullptr;
}

engine::Node* LandVillage::overlayMark(int tagOffset) const
{
    // Village 7 has its exclamation at tag 111007 and its question mark at 112007. Ids must stay
    // below 1000, or the ranges meet: the exclamation of 1005 would share 112005 with the question
    // mark of 5.
    return mpOverlayLayer != nullptr ? mpOverlayLayer->getChildByTag(miId + tagOffset) : nullptr;
}

void LandVillage::placeMarker(SamAnim::SamAnimNode* marker, int tag)
{
    if (marker == nullptr || mpOverlayLayer == nullptr)
        return;
    marker->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The village's own position is used in the overlay's coordinates, so the two parents must
    // share an origin and scale. A sprite 100 high puts the mark 20 above that position.
    marker->setPosition(getPosition() + engine::Vec2(0.0f, 0.2f * mpSprite->getContentSize().height));
    marker->PlaySection("01", true);
    mpOverlayLayer->addChild(marker, 1, tag);
    mpMarker = marker;
}

void LandVillage::showExclamation()
{
    removeMarker();
    placeMarker(openMarker("Animations/exclamation.sam"), miId + kExclamationTagOffset);
}

void LandVillage::showQuestionMark()
{
    // An exclamation outranks a question mark, even while it is hidden.
    if (hasExclamation())
        return;
    removeMarker();
    placeMarker(openMarker("Animations/question_mark.sam"), miId + kQuestionMarkTagOffset);
}

void LandVillage::removeMarker()
{
    if (mpMarker == nullptr)
        return;
    mpMarker->removeFromParentAndCleanup(true);
    mpMarker = nullptr;
}

void LandVillage::showMarker()
{
    // Found by tag, the exclamation first; the mark is only switched in visibility and stays on
    // the overlay, so hideMarker can be undone.
    engine::Node* mark = overlayMark(kExclamationTagOffset);
    if (mark == nullptr)
        mark = overlayMark(kQuestionMarkTagOffset);
    if (mark != nullptr)
        mark->setVisible(true);
}

void LandVillage::hideMarker()
{
    engine::Node* mark = overlayMark(kExclamationTagOffset);
    if (mark == nullptr)
        mark = overlayMark(kQuestionMarkTagOffset);
    if (mark != nullptr)
        mark->setVisible(false);
}

bool LandVillage::hasExclamation() const
{
    // A hidden mark counts here, unlike in isExclamationVisible.
    return overlayMark(kExclamationTagOffset) != nullptr;
}

bool LandVillage::isExclamationVisible() const
{
    const engine::Node* mark = overlayMark(kExclamationTagOffset);
    return mark != nullptr && mark->isVisible();
}

bool LandVillage::isQuestionMarkVisible() const
{
    const engine::Node* mark = overlayMark(kQuestionMarkTagOffset);
    return mark != nullptr && mark->isVisible();
}

void LandVillage::showTutorialArrow()
{
    // An arrow already shown is kept, so repeated calls do not stack arrows.
    if (mpTutorialArrow != nullptr || mpOverlayLayer == nullptr)
        return;
    mpTutorialArrow = TutorialArrow::create();
    if (mpTutorialArrow == nullptr)
        return;
    mpTutorialArrow->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpTutorialArrow->setPosition(getPosition() + engine::Vec2(0.0f, 0.4f * mpSprite->getContentSize().height));
    mpOverlayLayer->addChild(mpTutorialArrow);

    // Held below the top bar, so the bar never covers it.
    float limit = engine::Director::getInstance()->getWinSize().height;
    if (const TopBar* bar = TopBar::GetCurrent())
        limit = bar->GetCoinsIconWorldPosition().y;
    const float worldY = mpOverlayLayer->convertToWorldSpace(mpTutorialArrow->getPosition()).y;
    // With the limit at 700 the arrow may stand no higher than 700 - 63 = 637; at 650 the excess
    // is 13 and it is lowered by 13. A negative excess leaves it where it is.
    const float excess = worldY - (limit - kArrowTopMargin);
    if (excess > 0.0f)
        mpTutorialArrow->setPositionY(mpTutorialArrow->getPositionY() - excess);
}
