/*
 * Builds a node that shows a challenge as an icon beside a wrapped label with a progress count.
 * The static create hands over to init, which lays out the label first because the node's height
 * and the icon's place follow from it. One helper composes the text both at creation and in
 * RefreshText, so a later refresh keeps the same format.
 */
#include "Almanac/ChallengeRepresentationNode.h"

#include "Config/ChallengeDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"

#include "text/Label.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kIconRoom = 56.0f;
constexpr float kMinHeight = 56.0f;
constexpr int kTextStyle = 2;
const engine::Color3B kTextColour(99, 63, 39);

// Appends the count only for a target above zero and caps it there, so progress 12 with target 10
// reads 10/10. Without a localisation manager the key itself is shown.
std::string challengeText(const ChallengeDefinition* challenge)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    std::string text = strings != nullptr ? strings->GetString(challenge->msText) : challenge->msText;
    if (challenge->miTargetAmount > 0)
    {
        // A royal quest counts in the quest's record, not in its challenge.
        int value = challenge->miProgress;
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        if (challenge->miManagerType == kChallengeCategoryRoyalQuest && challenges != nullptr)
            value = std::max(0, challenges->GetChallengeProgress(challenge->miId));
        // Two 32-bit ints of up to 11 characters, the space, the slash and the terminator need 25
        // bytes, so the text is never cut.
        char progress[48];
        std::snprintf(progress, sizeof progress, " %i/%i", std::min(value, challenge->miTargetAmount),
                      challenge->miTargetAmount);
        text += progress;
    }
    return text;
}

} // namespace

ChallengeRepresentationNode* ChallengeRepresentationNode::create(ChallengeDefinition* challenge, int index,
                                                                 bool compact, float width)
{
    auto* node = new ChallengeRepresentationNode();
    if (!node->init(challenge, index, compact, width))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ChallengeRepresentationNode::init(ChallengeDefinition* challenge, int, bool compact, float width)
{
    if (!engine::Node::init() || challenge == nullptr)
        return false;
    mpChallenge = challenge;
    mbCompact = compact;
    mfWidth = width;
    mpIcon = challenge->CreateIcon();
    const float textX = mpIcon != nullptr ? kIconRoom : 0.0f;
    // With an icon, a width of 300 leaves 300 - 56 - 4 = 240 for the text. The floor of 10 keeps a
    // narrow card from casting a negative float to unsigned.
    const unsigned int textWidth = static_cast<unsigned int>(std::max(width - textX - 4.0f, 10.0f));
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    mpLabel = strings != nullptr
                  ? strings->CreateLabel(challengeText(challenge), kTextStyle, engine::TextHAlignment::LEFT, textWidth)
                  : nullptr;
    if (mpLabel == nullptr)
    {
        mpLabel = engine::Label::create();
        mpLabel->setString(challengeText(challenge));
    }
    mpLabel->setColor(kTextColour);
    mpLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    addChild(mpLabel, 1);
    const float height = std::max(kMinHeight, mpLabel->getContentSize().height + 8.0f);
    setContentSize(engine::Size(width, height));
    mpLabel->setPosition(textX, height / 2.0f);
    if (mpIcon != nullptr)
    {
        const engine::Size icon = mpIcon->getContentSize();
        const float larger = std::max(icon.width, icon.height);
        // A 100 by 80 icon is scaled by 50 / 100 = 0.5, while a small one keeps its size. An icon
        // without a size skips the division.
        if (larger > 0.0f)
            mpIcon->setScale(std::min(1.0f, (kIconRoom - 6.0f) / larger));
        mpIcon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpIcon->setPosition(kIconRoom / 2.0f, height / 2.0f);
        addChild(mpIcon, 0);
    }
    return true;
}

// Only the string changes; the node keeps the height that init measured.
void ChallengeRepresentationNode::RefreshText()
{
    if (mpLabel != nullptr && mpChallenge != nullptr)
        mpLabel->setString(challengeText(mpChallenge));
}

engine::Vec2 ChallengeRepresentationNode::GetIconWorldPosition() const
{
    if (mpIcon == nullptr)
        return engine::Vec2::ZERO;
    // The icon's position is in this node's space, so this node does the conversion.
    return convertToWorldSpace(mpIcon->getPosition());
}
