/*
 * Assembles a crest from sprites stacked around one centre, then tints it and fills in the symbol
 * as a separate step. Build discards the old children, stacks the new layers by list index, sets
 * the content size and ends in RefreshAppearance, which picks the colours and hands a frame name
 * to SetSymbol. A crest bound to the player rereads colours and symbol on each refresh, but
 * createWithStyle reads its layer list only once.
 */
#include "UI/CoatOfArms.h"

#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/KingdomLevelDefinition.h"
#include "Progress/Profile.h"

#include "base/Log.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <array>

using engine::Vec2;

namespace {

// Build compares these names with each entry of the layer list; any name that matches none of them
// counts as a decoration.
const char kLeftBackground[] = "background_01.png";
const char kRightBackground[] = "background_02.png";
const char kShadow[] = "background_shadow.png";

// A hand-edited save may hold any number in a colour. Black is a colour not yet chosen (a new
// profile, before its load has run): the crest shows the default crest colour, not a black shield.
engine::Color3B colourOf(const std::array<int, 3>& rgb)
{
    const Config* config = Config::GetInstance();
    if (rgb == std::array<int, 3>{0, 0, 0} && config != nullptr && config->mpDefaultCoatColor != nullptr)
        return config->mpDefaultCoatColor->mColor;
    // Clamping comes before the narrowing cast, which would otherwise wrap: 300 becomes 255 rather
    // than 44, and -5 becomes 0 rather than 251.
    const auto channel = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    return engine::Color3B{channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

std::vector<std::string> playerLayers()
{
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    const KingdomLevelDefinition* level =
        config != nullptr && profile != nullptr ? config->GetKingdomLevelDefinition(profile->KingdomLevel) : nullptr;
    // Null when the configuration, the profile or the level's record is absent; the plain shield
    // still lets createWithStyle return a crest.
    if (level == nullptr)
    {
        engine::log("CoatOfArms: no kingdom level %i, only the backgrounds are drawn",
                    profile != nullptr ? profile->KingdomLevel : 0);
        return {kLeftBackground, kRightBackground, kShadow};
    }
    return level->mvCrestLayers;
}

} // namespace

CoatOfArms* CoatOfArms::create()
{
    auto* crest = new CoatOfArms();
    if (!crest->init())
    {
        // The crest is not in the autorelease pool yet, so a failed one is deleted directly.
        delete crest;
        return nullptr;
    }
    crest->autorelease();
    return crest;
}

CoatOfArms* CoatOfArms::createWithStyle(int style)
{
    auto* crest = new CoatOfArms();
    if (!crest->initWithStyle(style))
    {
        delete crest;
        return nullptr;
    }
    crest->autorelease();
    return crest;
}

CoatOfArms::~CoatOfArms() = default;

bool CoatOfArms::init()
{
    if (!Node::init())
        return false;
    setContentSize(engine::Size::ZERO);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool CoatOfArms::initWithStyle(int style)
{
    if (!Node::init())
        return false;
    // Set before Build, whose closing refresh reads it. The white colours passed below show only
    // when there is no profile.
    mbShowsPlayerCrest = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Build(playerLayers(), "", engine::Color3B::WHITE, engine::Color3B::WHITE, style);
    return true;
}

void CoatOfArms::Build(const std::vector<std::string>& layerFrames, const std::string& symbolFrame,
                       const engine::Color3B& leftColor, const engine::Color3B& rightColor, int style)
{
    // Removing the children can free the sprites, so the pointers to them are cleared as well. The
    // null symbol also makes SetSymbol create a new one at a depth that fits the new shadow.
    removeAllChildrenWithCleanup(true);
    mvLayers.clear();
    mpSymbol = nullptr;
    mpLeftBackground = nullptr;
    mpRightBackground = nullptr;
    mpShadow = nullptr;
    mpTouchArea = nullptr;
    msSymbolFrameName = symbolFrame;
    mcLeftColor = leftColor;
    mcRightColor = rightColor;
    mLayersBounds = engine::Rect(0.0f, 0.0f, 0.0f, 0.0f);

    const bool compact = (style & kStyleCompact) != 0;
    engine::Size size;
    for (std::size_t i = 0; i < layerFrames.size(); ++i)
    {
        const std::string& name = layerFrames[i];
        // The depth is the list index, even after skipped entries, so the compact test can find
        // the entry right after the shadow: with the shadow at 2, index 3 is kept and 4 is
        // dropped. Decorations listed before the shadow are dropped too.
        const int z = static_cast<int>(i);
        const bool decoration = name != kLeftBackground && name != kRightBackground && name != kShadow;
        // Small crests keep only the first decoration over the shadow.
        if (decoration && compact && (mpShadow == nullptr || z != mpShadow->getLocalZOrder() + 1))
            continue;
        if (name.empty())
            continue;
        engine::Sprite* layer = engine::Sprite::createWithSpriteFrameName(name);
        if (layer == nullptr)
        {
            engine::log("CoatOfArms: the crest layer '%s' cannot be drawn", name.c_str());
            continue;
        }
        if (name == kLeftBackground)
        {
            mpLeftBackground = layer;
            layer->setScale(kBackgroundScale);
        }
        else if (name == kRightBackground)
        {
            mpRightBackground = layer;
            layer->setScale(kBackgroundScale);
        }
        else if (name == kShadow)
        {
            mpShadow = layer;
        }
        addChild(layer, z);
        const engine::Size own = layer->getContentSize();
        // Width and height grow separately: layers of 80x90 and 100x70 give 100x90, so the centre
        // is (50, 45) and the left background lands at (52, 45).
        size.width = std::max(size.width, own.width);
        size.height = std::max(size.height, own.height);
        mvLayers.push_back(layer);
        if (layer != mpShadow)
            mLayersBounds = mLayersBounds.unionWithRect(layer->getSourceColorRect());
    }

    const Vec2 centre(size.width / 2.0f, size.height / 2.0f);
    for (engine::Sprite* layer : mvLayers)
        layer->setPosition(centre);
    if (mpLeftBackground != nullptr)
        mpLeftBackground->setPosition(centre + Vec2(kLeftBackgroundShift, 0.0f));

    mpTouchArea = engine::LayerColor::create(engine::Color4B(255, 0, 0, 100), kTouchWidth, kTouchHeight);
    if (mpTouchArea != nullptr)
    {
        addChild(mpTouchArea, kTouchAreaZOrder);
        // Half the size is subtracted to centre the area: around (50, 45) it covers x from 4.5 to
        // 95.5 and y from -3 to 93. It stays hidden and serves only as geometry for the touch
        // methods.
        mpTouchArea->setPosition(centre - Vec2(kTouchWidth / 2.0f, kTouchHeight / 2.0f));
        mpTouchArea->setVisible(false);
    }
    // Must precede the refresh, because SetSymbol places a new symbol from the content size.
    setContentSize(size);
    RefreshAppearance();
}

void CoatOfArms::RefreshAppearance()
{
    const Profile* profile = mbShowsPlayerCrest ? Profile::GetInstance() : nullptr;
    const engine::Color3B left = profile != nullptr ? colourOf(profile->CoatLeftColor) : mcLeftColor;
    const engine::Color3B right = profile != nullptr ? colourOf(profile->CoatRightColor) : mcRightColor;
    if (mpLeftBackground != nullptr)
        mpLeftBackground->setColor(left);
    if (mpRightBackground != nullptr)
        mpRightBackground->setColor(right);
    if (mbShowsPlayerCrest)
    {
        const CrestDefinition* crest = profile != nullptr ? profile->CurrentCrest : nullptr;
        SetSymbol(crest != nullptr ? crest->msImageName : std::string());
    }
    else
    {
        SetSymbol(msSymbolFrameName);
    }
}

// The sprite is created once per Build, then hidden or given another frame. The name is not
// stored, so a symbol set from outside lasts only until the next RefreshAppearance.
void CoatOfArms::SetSymbol(const std::string& symbolFrame)
{
    if (mpSymbol == nullptr)
    {
        mpSymbol = engine::Sprite::create();
        if (mpSymbol == nullptr)
            return;
        mpSymbol->setPosition(Vec2(getContentSize().width / 2.0f, getContentSize().height / 2.0f) + Vec2(-1.0f, -2.0f));
        mpSymbol->setScale(kSymbolScale);
        // Under the shadow; a list without one puts it over every layer.
        const int z = mpShadow != nullptr ? mpShadow->getLocalZOrder() - 1 : static_cast<int>(mvLayers.size());
        addChild(mpSymbol, z);
    }
    // No crest chosen yet: an empty middle, not the missing-picture frame.
    if (symbolFrame.empty())
    {
        mpSymbol->setVisible(false);
        return;
    }
    mpSymbol->setVisible(true);
    mpSymbol->setSpriteFrame(symbolFrame);
}

// False until Build has made the touch area.
bool CoatOfArms::ContainsPoint(const Vec2& point) const
{
    return mpTouchArea != nullptr && mpTouchArea->getBoundingBox().containsPoint(point);
}

engine::Rect CoatOfArms::GetTouchBounds() const
{
    return mpTouchArea != nullptr ? mpTouchArea->getBoundingBox() : engine::Rect();
}
