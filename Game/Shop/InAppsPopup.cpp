/*
 * Builds the shop's book once and swaps its page whenever a tab is chosen. Tab clicks, the popup
 * factory's hook and the change-tab event all end in SelectTab, which moves the tabs and has
 * ShowTabContent replace the InAppsTab. The category number links the parts: it is stored in each
 * tab, selects the title text and tells the new page what to list. The marks on the tabs are
 * worked out afresh from the profile, at building time and again on each refresh event.
 */
#include "Shop/InAppsPopup.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/PulsateScale.h"
#include "Online/InApp.h"
#include "Progress/Profile.h"
#include "Shop/InAppsTab.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVDecoratedLabel.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/PopupTab.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <any>

namespace {

struct TabRow
{
    int category;
    const char* image;
    const char* icon;
};

// The order here is the order down the book's edge and is separate from the category numbers:
// category 3 comes first, category 1 second.
const TabRow kTabs[] = {
    {3, "book_tab_02.png", "gui_extras.png"},
    {1, "book_tab_06.png", "gui_rune.png"},
    {2, "book_tab_04.png", "gui_coins.png"},
    {4, "book_tab_01.png", "gui_exp2x.png"},
};

// Category 2, for example, looks up "inapp_category_2"; without a localisation manager the key
// itself is returned, so the title is still a usable string.
std::string categoryTitle(int category)
{
    const std::string key = "inapp_category_" + std::to_string(category);
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

} // namespace

void InAppsPopup::Register()
{
    // The arguments must be a KVScene* and then an int, with exactly these types: any_cast throws
    // on any other type, even a related one, and at() throws if one is absent.
    KVPopupFactory::SetCreateFunction("InAppsPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<int>(arguments.at(1)));
    });
    // The present hooks are fetched, changed and stored back as a whole, so those set by other
    // code survive. Each lambda checks the popup's type at run time, because the factory knows it
    // only as a KVPopup.
    KVPopupFactory::Hooks hooks = KVPopupFactory::GetHooks();
    hooks.isInAppsPopup = [](KVPopup* popup) { return dynamic_cast<InAppsPopup*>(popup) != nullptr; };
    hooks.changeInAppTab = [](KVPopup* popup, int tab) {
        if (auto* shop = dynamic_cast<InAppsPopup*>(popup))
            shop->SelectTab(tab);
    };
    hooks.getHorizontalOffset = [](KVPopup* popup) {
        auto* shop = dynamic_cast<InAppsPopup*>(popup);
        return shop != nullptr ? shop->GetTabOverhang() : 0.0f;
    };
    KVPopupFactory::SetHooks(std::move(hooks));
}

InAppsPopup::InAppsPopup(KVScene* scene) : KVPopup(scene, kType)
{
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

InAppsPopup::~InAppsPopup()
{
    unregisterFromAllEvents(this);
}

InAppsPopup* InAppsPopup::create(KVScene* scene, int firstTab)
{
    auto* popup = new InAppsPopup(scene);
    return Created(popup, popup->init(firstTab));
}

void InAppsPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventchangeInAppTab);
    registerForEvent(this, kMRWEventRefreshInAppButton);
}

// A tab-change event whose data is not an int is ignored. The result is false for handled events
// as well.
bool InAppsPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventchangeInAppTab)
    {
        if (auto* tab = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            SelectTab(tab->GetValue());
    }
    else if (event.GetType() == kMRWEventRefreshInAppButton)
        RefreshMarks();
    return false;
}

// The frame comes first because BuildTabs ends by selecting a tab, which writes into the title
// label that BuildFrame creates.
bool InAppsPopup::init(int firstTab)
{
    if (!KVPopup::init())
        return false;
    BuildFrame();
    BuildTabs(firstTab);
    return true;
}

void InAppsPopup::BuildFrame()
{
    const engine::Size size(816, 556);
    setContentSize(size);
    if (KVScale9Node* frame = KVScale9Node::createWithSixPieces("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                                "gui_book_02.png", "gui_book_12.png", "gui_book_09.png", size))
        addChild(frame);
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    mpTitleLabel = KVDecoratedLabel::create("text_decoration.png", texts != nullptr ? texts->GetString("store_runes") : "",
                                            engine::Color3B(97, 62, 34), 7, 8);
    if (mpTitleLabel != nullptr)
    {
        mpTitleLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpTitleLabel->setPosition(engine::Vec2(size.width / 2, 520));
        addChild(mpTitleLabel, 2);
    }
    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMenu, 3);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { CloseCallback(); });
        mpMenu->addChild(close);
    }
}

// Modes 1 to 9 and 11 count, and only while the profile still wants the offer shown as special.
// Several such offers in one category yield a single entry; without a profile the list is empty.
std::vector<int> InAppsPopup::MarkedCategories()
{
    std::vector<int> marked;
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return marked;
    for (const InAppDefinition* offer : profile->GetSpecialOffers())
    {
        const int mode = offer->GetMode();
        if (!((mode >= 1 && mode <= 9) || mode == 11) || !profile->ShouldShowSpecialOffer(offer->GetId()))
            continue;
        const int category = InApp::ConvertInAppModeToTab(mode);
        if (std::find(marked.begin(), marked.end(), category) == marked.end())
            marked.push_back(category);
    }
    return marked;
}

void InAppsPopup::BuildTabs(int firstTab)
{
    const std::vector<int> marked = MarkedCategories();
    int position = 0;
    for (const TabRow& row : kTabs)
    {
        PopupTab* tab = PopupTab::create(row.image);
        if (tab == nullptr)
        {
            // A tab that can't be created still uses up its place, so the tabs after it keep their
            // heights and a gap remains.
            ++position;
            continue;
        }
        addChild(tab, -1);
        tab->SetIcon(row.icon);
        // TabOf finds a tab by this number and the click callback selects by it, so it has to be
        // the category and not the position in the row.
        tab->miIndex = row.category;
        tab->mOnTabClicked = [this](int category) { SelectTab(category); };
        tab->SetTouchEnabled(true);
        tab->SetSelected(false);
        const engine::Size size = tab->getContentSize();
        tab->setAnchorPoint(engine::Vec2(0, 0.5f));
        // With the anchor on the left edge, 65% of the tab's width sticks out of the book. Each
        // place is 0.97 of a tab's height below the last: for a height of 100 the centres lie at
        // 497.2, 400.2, 303.2 and 206.2.
        tab->setPosition(engine::Vec2(-0.65f * size.width, 497.2f - 0.97f * size.height * static_cast<float>(position)));
        mfTabOverhang = 0.65f * size.width;
        if (std::find(marked.begin(), marked.end(), row.category) != marked.end())
            if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png"))
            {
                mark->setPosition(engine::Vec2(0.1f * size.width, 0.8f * size.height));
                mark->runAction(CreatePulsateAction(1, 0.1f, 0.8f));
                tab->addChild(mark, 1, kTabMarkTag);
            }
        mvTabs.push_back(tab);
        ++position;
    }
    // miCurrentTab is still 0 here, which no tab carries, so a real category counts as a change
    // and there is no old tab to push back.
    SelectTab(firstTab);
}

PopupTab* InAppsPopup::TabOf(int category) const
{
    for (PopupTab* tab : mvTabs)
        if (tab->miIndex == category)
            return tab;
    return nullptr;
}

void InAppsPopup::SetTabSelected(int category, bool selected)
{
    PopupTab* tab = TabOf(category);
    if (tab == nullptr)
        return;
    tab->SetSelected(selected);
    const float width = tab->getContentSize().width;
    // A selected tab slides towards the book: at a width of 100 its left edge moves from -70 to
    // -52.
    tab->setPositionX(selected ? -0.48f * width - 4 : -0.65f * width - 5);
}

// Choosing the current tab again is not a no-op: the page is rebuilt, but its scroll position is
// kept.
void InAppsPopup::SelectTab(int category)
{
    postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
    const bool same = category == miCurrentTab;
    if (!same)
    {
        SetTabSelected(category, true);
        // The old tab is looked up through miCurrentTab, so this has to happen before the new
        // category is stored.
        SetTabSelected(miCurrentTab, false);
    }
    miCurrentTab = category;
    // The selected tab is drawn above the frame, which has order 0, and the others behind it.
    for (PopupTab* tab : mvTabs)
        tab->setLocalZOrder(tab->miIndex == category ? 1 : -1);
    ShowTabContent(same);
}

void InAppsPopup::ShowTabContent(bool sameTab)
{
    engine::Vec2 offset(0, 0);
    if (mpTabContent != nullptr)
    {
        // The offset is read before the old page is removed, since the pointer must not be used
        // afterwards.
        offset = mpTabContent->GetContentOffset();
        mpTabContent->removeFromParentAndCleanup(true);
        mpTabContent = nullptr;
    }
    mpTabContent = InAppsTab::create(engine::Size(764, 490), miCurrentTab);
    if (mpTitleLabel != nullptr)
        mpTitleLabel->SetText(categoryTitle(miCurrentTab));
    if (mpTabContent == nullptr)
        return;
    addChild(mpTabContent, 1);
    // An offset is carried over only within one category; another category has a list of its own,
    // where the old position would mean nothing.
    if (sameTab)
        mpTabContent->SetContentOffset(offset);
    mpTabContent->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpTabContent->setPosition(engine::Vec2(18, 11));
}

// Touches only tabs whose mark differs from what is wanted, so a mark that stays keeps pulsing
// without a restart. The tag tells whether a tab has one.
void InAppsPopup::RefreshMarks()
{
    const std::vector<int> marked = MarkedCategories();
    for (PopupTab* tab : mvTabs)
    {
        const bool wanted = std::find(marked.begin(), marked.end(), tab->miIndex) != marked.end();
        engine::Node* mark = tab->getChildByTag(kTabMarkTag);
        if (wanted && mark == nullptr)
        {
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png"))
            {
                sprite->setPosition(engine::Vec2(0.1f * tab->getContentSize().width, 0.8f * tab->getContentSize().height));
                sprite->runAction(CreatePulsateAction(1, 0.1f, 0.8f));
                tab->addChild(sprite, 1, kTabMarkTag);
            }
        }
        else if (!wanted && mark != nullptr)
            mark->removeFromParentAndCleanup(true);
    }
}

// Covers the close button, the offers and the tabs together; InAppsTab calls it to lock the shop
// when a purchase begins.
void InAppsPopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    if (mpTabContent != nullptr)
        mpTabContent->SetTouchEnabled(interactive);
    for (PopupTab* tab : mvTabs)
        tab->SetTouchEnabled(interactive);
}

void InAppsPopup::CloseCallback()
{
    postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
    // Listening ends before the popup closes, so a late tab change or refresh can't rebuild the
    // contents of a closing shop.
    unregisterFromAllEvents(this);
    ClosePopup();
}
