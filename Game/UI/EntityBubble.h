#pragma once

#include "UI/KVButton.h"

#include "scene/Node.h"
#include "text/Color3B.h"

#include <string>

class BaseEntity;
class LandSpotDefinition;

namespace engine
{
class Menu;
}

// The game's tooltip: a framed speech bubble whose tail touches the point it is placed at. Every
// creator returns it hidden; popIn shows it with a small bounce and fadeOutAndCleanup shrinks it.
class EntityBubble : public engine::Node
{
public:
    static constexpr int kTailTag = 111;
    static constexpr int kFrameTag = 112;
    // Tail sides.
    static constexpr int kTailLeft = 1;
    static constexpr int kTailRight = 2;
    static constexpr int kTailTop = 3;
    static constexpr int kTailBottom = 4;

    // The texts are shown as they come: callers pass localised texts. `below` hangs the bubble
    // under its point, tail on top, instead of standing over it.
    static EntityBubble* createWithTexts(const std::string& title, const std::string& text, bool below);
    static EntityBubble* createForEntity(const std::string& title, engine::Node* content, bool below);
    // The bonus village's amount of coins (1) or runes (2) with its countdown.
    static EntityBubble* createForBonusDrop(int currencyType, int amount, bool below, float secondsLeft);
    // The bonus content, with an upgrade icon for bit 0 of `flags` and a paint icon for an entity.
    static EntityBubble* createWithIcons(const BaseEntity* entity, engine::Color3B color1, engine::Color3B color2,
                                         int flags, int currencyType, int amount, bool below, float secondsLeft);
    // The card of a locked village: its name, the puzzles it asks for and, with a callback, the
    // button that travels there or buys it with runes. Null for a null spot.
    static EntityBubble* createContentGate(const LandSpotDefinition* spot, int tailSide,
                                           const KVButton::Callback& callback, bool travel, bool hideText);
    // A plain wooden panel with the title over `content`, standing above its point; its content
    // size covers the whole panel. `entity` may be null.
    static EntityBubble* createPanel(const std::string& title, engine::Node* content, const BaseEntity* entity);

    static engine::Node* createContentsForBonusDrop(int currencyType, int amount, float secondsLeft);

    // Unless it shows already: visible at scale 0.5, then to 1.05 and back to 1 (0.1 s each).
    void popIn();
    // A shown bubble shrinks to 0.5 in 0.1 s and hides; with `remove` it then leaves its parent
    // (a hidden one at once, without the shrink).
    void fadeOutAndCleanup(bool remove);
    void fadeOutAndCleanupAnimated() { fadeOutAndCleanup(true); }
    // Moves the tail to another side and `offset` along it.
    void setTailSide(int side, float offset);

    const std::string& getText() const { return mText; }
    engine::Node* getFramedContent() const { return mpContent; }
    engine::Menu* getIconsMenu() const { return mpIconsMenu; }
    engine::Menu* getGateMenu() const { return mpGateMenu; }
    bool isBelow() const { return mbBelow; }

private:
    bool initFramed(engine::Node* content, bool below);
    bool initWithIcons(const BaseEntity* entity, engine::Color3B color1, engine::Color3B color2, int flags,
                       int currencyType, int amount, bool below, float secondsLeft);
    bool initContentGate(const LandSpotDefinition* spot, int tailSide, const KVButton::Callback& callback,
                         bool travel, bool hideText);
    bool initPanel(const std::string& title, engine::Node* content);
    void onUpgradeTapped();
    void onPaintTapped();

    const BaseEntity* mpPaintEntity = nullptr;
    engine::Color3B mPaintColor1 = engine::Color3B(0, 0, 0);
    engine::Color3B mPaintColor2 = engine::Color3B(0, 0, 0);
    int miCurrencyType = -1;
    int miAmount = 0;
    float mfTimeLeft = 0.0f;
    bool mbBelow = false;
    engine::Node* mpContent = nullptr;
    engine::Menu* mpIconsMenu = nullptr;
    engine::Menu* mpGateMenu = nullptr;
    std::string mText;
};
