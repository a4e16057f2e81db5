#pragma once

#include "extension/TableViewCell.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "text/Color3B.h"

#include <array>
#include <map>
#include <string>

namespace engine {
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

class KVButton;
class KVCounter;
class TimerLabel;
struct TradeOfferDefinition;

// One row of the trade-offers list: a ship with the offer's time left, what the player gives
// (with the amount held against the amount asked) and receives, and a buy button. The list
// forwards its touches to the button tests; buying is the village scene's.
class TradeOfferCell : public engine::extension::TableViewCell
{
public:
    static const engine::Color3B kTimeColor;
    static const engine::Color3B kShortTimeColor;
    static constexpr int kTimeColorActionTag = 4411;

    // `quantities` (resource id to amount held) stays the caller's and must outlive the cell.
    static TradeOfferCell* create(const engine::Size& size, const std::map<int, int>* quantities);

    // False for no offer or a cell whose init did not finish.
    bool Setup(const TradeOfferDefinition* offer, bool canBuy, float timeLeft);
    bool IsTouchOnButton(const engine::Vec2& worldPoint) const;
    // True when the touch is on an enabled button, which then shows pressed.
    bool PressButton(const engine::Vec2& worldPoint);
    bool ReleaseButton(const engine::Vec2& worldPoint);

    const TradeOfferDefinition* GetOffer() const { return mpOffer; }
    TimerLabel* GetTimerLabel() const { return mpTimerLabel; }
    KVCounter* GetOwnedCounter() const { return mpOwnedCounter; }
    KVCounter* GetAmountCounter() const { return mpAmountCounter; }
    KVButton* GetBuyButton() const { return mpBuyButton; }
    engine::Sprite* GetSellIcon() const { return mpSellIcon; }
    engine::Sprite* GetBuyIcon() const { return mpBuyIcon; }
    SamAnim::SamAnimNode* GetShip() const { return mpShip; }
    const std::string& GetShipAnimation() const { return msShipAnimation; }

private:
    TradeOfferCell() = default;
    bool init(const engine::Size& size, const std::map<int, int>* quantities);
    void ShowTimeLeft(float timeLeft);
    void ShowGiven();
    void ShowReceived();

    bool mbInitialized = false;
    const std::map<int, int>* mpQuantities = nullptr; // the caller's
    const TradeOfferDefinition* mpOffer = nullptr;    // Config's
    // Children, released with the tree.
    TimerLabel* mpTimerLabel = nullptr;
    KVCounter* mpOwnedCounter = nullptr;
    KVCounter* mpAmountCounter = nullptr;
    KVButton* mpBuyButton = nullptr;
    engine::Sprite* mpSellIcon = nullptr;
    engine::Sprite* mpBuyIcon = nullptr;
    std::array<std::string, 3> mShipAnimations;
    SamAnim::SamAnimNode* mpShip = nullptr;
    std::string msShipAnimation;
};
