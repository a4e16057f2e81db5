/*
 * Builds a name plate from a stretchable bar and a two-piece text ribbon, then fits both to the
 * given name. Initialisation makes both children at a starting width; SetText later widens the bar
 * and lays the ribbon's corners over it. SetText and setOpacity use both children unchecked, so
 * they need a label that create returned.
 */
#include "Kingdom/LandSpotLabel.h"

#include "UI/KVScaleBar.h"
#include "UI/RibbonLabel.h"

LandSpotLabel* LandSpotLabel::create(int spotKey)
{
    auto* label = new LandSpotLabel();
    if (!label->initWithSpotKey(spotKey))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LandSpotLabel::initWithSpotKey(int spotKey)
{
    if (!Node::init())
        return false;
    miId = spotKey;
    mpBackground = KVScaleBar::create("land_village_label_01.png", "land_village_label_02.png", kPlateWidth);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpBackground->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(mpBackground, 0);
    const engine::Size plate = mpBackground->getContentSize();
    mpText = RibbonLabel::create(plate.width * mfTextScale, plate.height * mfTextScale);
    if (mpText == nullptr)
        return false;
    mpText->SetTextColor(engine::Color3B(108, 59, 1));
    addChild(mpText, 1);
    setContentSize(plate);
    return true;
}

void LandSpotLabel::SetText(const std::string& text)
{
    mpText->setText(text, kFontStyle);
    // The text is measured at the ribbon's larger scale, so it is scaled down first: a measured
    // width of 200 gives 200 / 2 + 60 = 160.
    mpBackground->SetBarWidth(mpText->GetTextWidth() / mfTextScale + kTextMargin);
    const engine::Size plate = mpBackground->getContentSize();
    setContentSize(plate);

    const engine::Vec2 origin =
        mpBackground->getPosition() -
        engine::Vec2(mpBackground->getAnchorPoint().x * plate.width, mpBackground->getAnchorPoint().y * plate.height);
    engine::Vec2 bottomLeft = origin;
    engine::Vec2 bottomRight = origin + engine::Vec2(plate.width, 0.0f);
    engine::Vec2 topLeft = origin + engine::Vec2(0.0f, plate.height);
    engine::Vec2 topRight = origin + engine::Vec2(plate.width, plate.height);
    engine::Vec2 bottomCentre = origin + engine::Vec2(plate.width / 2, 0.0f);
    engine::Vec2 topCentre = origin + engine::Vec2(plate.width / 2, plate.height);

    // The ribbon's texture is wider than the plate; the text stays centred on it either way.
    const float inset = (plate.width - mpText->GetWidth() / mfTextScale) / 2;
    // With a plate 160 wide and a ribbon 276 wide, the inset is (160 - 138) / 2 = 11; on a
    // narrower plate it turns negative and the corners move outwards.
    bottomLeft.x += inset;
    topLeft.x += inset;
    bottomRight.x -= inset;
    topRight.x -= inset;
    // Both quads share these lowered centre points, so the ribbon bends without a gap.
    bottomCentre.y -= kSag;
    topCentre.y -= kSag;
    mpText->SetFirstQuadCorners(bottomLeft, topLeft, bottomCentre, topCentre);
    mpText->SetSecondQuadCorners(bottomCentre, topCentre, bottomRight, topRight);
}

void LandSpotLabel::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    mpBackground->setOpacity(opacity);
    mpText->setOpacity(opacity);
}
