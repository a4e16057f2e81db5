#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include <vector>

namespace engine {
class Menu;
}

class InAppsTab;
class KVDecoratedLabel;
class PopupTab;

// The in-app shop (popup type 10): a book with four category tabs on its left edge (extras,
// runes, coins, experience) and the offers of the selected one. A tab whose category holds an
// unseen discounted offer carries a mark.
class InAppsPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeInApps;
    static constexpr int kTabMarkTag = 111;

    static InAppsPopup* create(KVScene* scene, int firstTab);
    // Gives the factory its creation function and the shop's hooks.
    static void Register();
    ~InAppsPopup() override;

    void SelectTab(int category);
    float GetTabOverhang() const { return mfTabOverhang; }
    void SetInteractive(bool interactive) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void CloseCallback();

    int GetCurrentTab() const { return miCurrentTab; }
    InAppsTab* GetTabContent() const { return mpTabContent; }
    const std::vector<PopupTab*>& GetTabs() const { return mvTabs; }
    KVDecoratedLabel* GetTitle() const { return mpTitleLabel; }

    // The categories that hold an unseen discounted offer.
    static std::vector<int> MarkedCategories();

private:
    explicit InAppsPopup(KVScene* scene);
    bool init(int firstTab);
    void BuildFrame();
    void BuildTabs(int firstTab);
    void SetTabSelected(int category, bool selected);
    void ShowTabContent(bool sameTab);
    void RefreshMarks();
    PopupTab* TabOf(int category) const;

    engine::Menu* mpMenu = nullptr;
    KVDecoratedLabel* mpTitleLabel = nullptr;
    InAppsTab* mpTabContent = nullptr;
    int miCurrentTab = 0;
    std::vector<PopupTab*> mvTabs;
    float mfTabOverhang = 0.0f;
};
