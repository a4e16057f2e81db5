#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include "math/Size.h"

#include <string>
#include <vector>

namespace engine {
class ClippingNode;
class Menu;
class Sprite;
}

namespace SamAnim {
class SamAnimNode;
}

class EntityBubble;
class KVScale9Node;
struct DailyRewardDefinition;

// The daily reward book (popup type 48): the block of five days that holds today, past days
// checked, later ones locked, and today's card to claim. A special prize (a piece kind, given
// once instead of the day's currency) opens the discovery popup, which the book waits for. After
// the fifth day of a block the next five days slide in before the book closes.
class DailyRewardPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeDailyReward;
    static constexpr int kCardsPerStrip = 5;

    // Null when the table has no definition for today.
    static DailyRewardPopup* create(KVScene* scene);
    // Gives the popup factory the creation function.
    static void Register();

    ~DailyRewardPopup() override;

    void ShowPopup(float duration) override;
    void SetInteractive(bool interactive) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    engine::FiniteTimeAction* CreateShowAnimationAction(float duration) override;
    // The book grows on its own; the popup keeps its scale.
    void SetInitialScale() override {}

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    engine::Node* CreateDaysStrip(int firstIndex, int dayCount, const std::vector<const DailyRewardDefinition*>& definitions,
                                  int currentDay);
    engine::Node* CreateRewardNode(const engine::Size& cardSize, const DailyRewardDefinition* definition);
    static engine::Node* CreateCardFrame(const engine::Size& size, const std::string& endImage,
                                         const std::string& middleImage, const std::string& fillImage);
    void ClaimReward();
    void OnRewardReceived();
    // Null when the piece has no definition.
    EntityBubble* CreateSpecialPrizeTooltip(int puzzleId);
    void PlayRibbonAnimations();

    // The card counts as special: a piece not yet taken whose definition exists.
    bool IsSpecialCard(const DailyRewardDefinition* definition) const;

    int GetCurrentDay() const { return miCurrentDay; }
    int GetDayCount() const { return miDayCount; }
    int GetFirstIndex() const { return miFirstIndex; }
    const DailyRewardDefinition* GetTodayDefinition() const { return mpTodayDefinition; }
    const DailyRewardDefinition* GetSpecialDefinition() const { return mpSpecialDefinition; }
    KVScale9Node* GetBook() const { return mpBook; }
    engine::Node* GetStrip() const { return mpStrip; }
    engine::ClippingNode* GetClipping() const { return mpClipping; }
    engine::Menu* GetClaimMenu() const { return mpClaimMenu; }
    engine::Sprite* GetSpecialPrizeSprite() const { return mpSpecialPrizeSprite; }
    EntityBubble* GetTooltip() const { return mpTooltip; }
    engine::Node* GetSpecialRow() const { return mpSpecialRow; }
    SamAnim::SamAnimNode* GetRightRibbonEnd() const { return mpRightRibbonEnd; }
    SamAnim::SamAnimNode* GetLeftRibbonEnd() const { return mpLeftRibbonEnd; }
    bool IsWaitingForDiscovery() const { return mbWaitingForDiscovery; }
    bool IsClaimed() const { return mbClaimed; }

    static constexpr float kBookWidth = 857.0f;
    static constexpr float kBookHeightWithPrize = 557.0f;
    static constexpr float kBookHeight = 482.0f;
    static constexpr float kSlideDuration = 1.3f;
    static constexpr float kCloseAfterSlide = 2.3f;

private:
    explicit DailyRewardPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init() override;
    void CreateSpecialPrizeRow();
    void RemoveTooltip();
    void CloseBook();

    engine::Menu* mpClaimMenu = nullptr;
    const DailyRewardDefinition* mpTodayDefinition = nullptr;
    const DailyRewardDefinition* mpSpecialDefinition = nullptr;
    KVScale9Node* mpBook = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonEnd = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonEnd = nullptr;
    std::vector<const DailyRewardDefinition*> mvDefinitions; // the configuration's, in table order
    engine::ClippingNode* mpClipping = nullptr;
    engine::Node* mpStrip = nullptr;
    engine::Node* mpSpecialRow = nullptr;
    engine::Sprite* mpSpecialPrizeSprite = nullptr;
    EntityBubble* mpTooltip = nullptr; // a child of the scene while open
    int miCurrentDay = 0;
    int miDayCount = 0;
    int miFirstIndex = 0;
    bool mbClaimed = false;
    bool mbWaitingForDiscovery = false;
    bool mbReceived = false;
};
