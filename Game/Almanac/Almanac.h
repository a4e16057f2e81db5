#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include <array>
#include <cstdint>
#include <functional>

namespace engine {
class Menu;
}

class AlmanacPage;
class AlmanacPopupData;
class FingerPointer;
class KVButton;
class PopupTab;
class ServerKingdomData;
class VillageDefinition;

// What the book asks of the scene it opens on; the application connects it.
struct AlmanacHooks
{
    // The action that paints the scene's castle; empty where there is no castle to paint.
    std::function<std::function<void()>(KVScene* scene)> castlePainter;
};

// The book (popup type 17; 18 for another player's record). The player's book has three left
// tabs, 0 the puzzle encyclopaedia, 1 badges (with the kingdom page and the achievements), 2 the
// story challenges, each showing two pages; it opens on the tab the profile remembers. Another
// player's book shows that player's kingdom page and badges.
class Almanac : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeAlmanac;
    static constexpr KVPopupType kFriendType = KVPopupTypeFriendAlmanac;
    static constexpr int kLeftTabCount = 3;
    static constexpr int kPuzzlesTab = 0;
    static constexpr int kBadgesTab = 1;
    static constexpr int kChallengesTab = 2;
    // The right pages of the badges tab.
    static constexpr int kBadgesPage = 0;
    static constexpr int kAchievementsPage = 1;
    static constexpr float kTutorialAngle = -50.0f;

    // Null for a missing payload or a book that cannot be built.
    static Almanac* create(KVScene* scene, AlmanacPopupData* data);
    // Gives the factory its creation function and its offset hook.
    static void Register();
    static void SetHooks(AlmanacHooks hooks);
    static const AlmanacHooks& GetHooks();
    ~Almanac() override;

    float GetHorizontalOffset() const { return mfHorizontalOffset; }
    // Makes a left tab current and rebuilds both pages; false (and a log line) for a tab that
    // does not exist. The player's book records the tab in the profile and posts 168.
    bool SwitchLeftTab(int tab);
    int GetCurrentLeftTab() const { return miCurrentTab; }
    // The badges tab's right page: kBadgesPage or kAchievementsPage.
    bool ShowRightPage(int page);
    int GetRightPage() const { return miRightPage; }
    bool IsFriendBook() const { return meType == kFriendType; }

    AlmanacPage* GetLeftPage() const { return mpLeftPage; }
    engine::Node* GetRightPageNode() const { return mpRightPage; }
    PopupTab* GetTabButton(int tab) const;
    // The close button first, then the page buttons.
    engine::Menu* GetMenu() const { return mpMenu; }
    KVButton* GetPageButton(int page) const;

    // Tutorial hooks: one finger at a time, on a tab button or inside the current pages.
    void SuggestPuzzle(std::int32_t puzzleId);
    void SuggestPuzzleDescription(std::int32_t puzzleId);
    void SuggestBadge(std::int32_t badgeGroup);
    void SuggestAchievement(std::int32_t achievementId);
    void SuggestOpeningBadgesTab();
    void SuggestOpeningChallengesTab();
    void RemoveTutorialSuggestions();
    FingerPointer* GetTutorialPointer() const { return mpTutorialPointer; }
    // The tab or button the book's pointer shows; null without one.
    engine::Node* GetPointerTarget() const { return mpPointerTarget; }

    void SetInteractive(bool interactive) override;
    void HandleShowAnimationFinished() override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void CloseCallback();

private:
    enum class Suggestion
    {
        kNone,
        kPuzzle,
        kPuzzleDescription,
        kBadge,
        kAchievement,
    };

    Almanac(KVScene* scene, KVPopupType type);
    bool init(AlmanacPopupData* data);
    void BuildFrame();
    void BuildTabs();
    void BuildPageButtons();
    void RebuildPages();
    void BuildPuzzlePages();
    void BuildBadgePages();
    void BuildBadgeRightPage();
    void BuildChallengePages();
    void BuildFriendPages();
    void ShowPuzzleDescription(std::int32_t puzzleId);
    void PlacePage(engine::Node* page, bool left);
    void RebuildLater();
    void OpenCoatOfArms();
    void ApplySuggestion();
    void PointAtTab(int tab, float angle);
    void PointAtNode(engine::Node* target, float angle);
    // The tap the pointer's hand stands for: on its tab or page button, while the book takes taps.
    void TapPointerTarget();
    // Another tab or an enabled button of the book at the point, which keeps its own taps.
    bool HasControlAt(const engine::Vec2& worldPoint) const;
    void DropPointer();

    VillageDefinition* mpVillage = nullptr;         // not owned
    ServerKingdomData* mpFriendRecord = nullptr;    // the caller's, alive while the book is open
    engine::Menu* mpMenu = nullptr;                 // a child
    std::array<PopupTab*, kLeftTabCount> mapTabs{}; // children
    std::array<KVButton*, 2> mapPageButtons{};      // in the menu
    AlmanacPage* mpLeftPage = nullptr;              // a child
    engine::Node* mpRightPage = nullptr;            // a child
    FingerPointer* mpTutorialPointer = nullptr;     // a child while shown
    engine::Node* mpPointerTarget = nullptr;        // a tab or a page button of the book
    int miCurrentTab = -1;
    int miRightPage = kBadgesPage;
    std::int32_t miSelectedPuzzle = -1;
    float mfHorizontalOffset = 0.0f;
    Suggestion meSuggestion = Suggestion::kNone;
    std::int32_t miSuggestedId = -1;
    bool mbInteractive = true;
};
