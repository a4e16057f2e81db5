/*
 * Builds a popup that stacks the offered quests as cells inside a framed background with a title
 * and a close button. The quests come from the challenge manager, which is asked to roll some when
 * it has none. Layout runs from the inside out: the cells fix the container's size, which fixes
 * the background's, which fixes the frame's. The cells and the close menu are kept so that
 * SetInteractive can switch them together.
 */
#include "Almanac/ChooseNewRoyalQuestPopup.h"

#include "Almanac/RoyalQuestCellSmall.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/ChallengeManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "scene/Menu.h"
#include "text/Label.h"

#include <algorithm>
#include <any>

namespace {

constexpr float kHeaderRoom = 67.0f;

} // namespace

// Makes the popup available to the factory by name. The first argument must be stored as exactly a
// KVScene*: any_cast does not convert, so a pointer to a derived scene, or a bare nullptr, would
// throw.
void ChooseNewRoyalQuestPopup::Register()
{
    KVPopupFactory::SetCreateFunction("ChooseNewRoyalQuestPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

ChooseNewRoyalQuestPopup* ChooseNewRoyalQuestPopup::create(KVScene* scene)
{
    auto* popup = new ChooseNewRoyalQuestPopup(scene);
    return Created(popup, popup->init());
}

bool ChooseNewRoyalQuestPopup::init()
{
    if (!KVPopup::init())
        return false;
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    std::vector<RoyalQuestDefinition*> quests;
    if (challenges != nullptr)
    {
        quests = challenges->GetRolledQuestDefinitions();
        // Rolls only when nothing is on offer, so opening the popup again does not replace the
        // present choice. The new roll is saved at once, then read back for display.
        if (quests.empty())
        {
            challenges->RerollQuestsToBeStarted(3);
            challenges->SaveRoyalQuests();
            quests = challenges->GetRolledQuestDefinitions();
        }
    }
    // Cells are stacked upwards from y = 0, so the list is reversed to put the manager's first
    // quest at the top.
    std::reverse(quests.begin(), quests.end());
    engine::Node* container = engine::Node::create();
    float y = 0;
    float width = 0;
    for (RoyalQuestDefinition* quest : quests)
    {
        RoyalQuestCellSmall* cell = RoyalQuestCellSmall::create(quest);
        if (cell == nullptr)
            continue;
        cell->setAnchorPoint(engine::Vec2::ZERO);
        cell->setPosition(engine::Vec2(0, y));
        container->addChild(cell);
        mvQuestCells.push_back(cell);
        y += cell->getContentSize().height + kCellGap;
        width = std::max(width, cell->getContentSize().width);
    }
    if (mvQuestCells.empty())
        width = RoyalQuestCellSmall::kMinWidth;
    // The widest cell is known only after all are made, so the common width needs this second
    // pass.
    for (RoyalQuestCellSmall* cell : mvQuestCells)
        cell->SetCellWidth(width);
    // Without quests the height keeps no gap to take away.
    const float containerHeight = mvQuestCells.empty() ? 0.0f : y - kCellGap;
    container->setContentSize(engine::Size(width, containerHeight));

    // Continuing that example with width 300, the background is 316 by 165 + 8 + 67 = 240 and the
    // frame 342 by 266. This matches the offsets below: 8 around the container and 13 around the
    // background.
    const engine::Size backgroundSize(width + 16, containerHeight + 8 + kHeaderRoom);
    KVGUIBackground* background = KVGUIBackground::create(backgroundSize, true);
    const engine::Size frameSize(backgroundSize.width + 26, backgroundSize.height + 26);
    KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    if (frame == nullptr || background == nullptr)
        return false;
    frame->setAnchorPoint(engine::Vec2::ZERO);
    addChild(frame);
    setContentSize(frameSize);
    background->setPosition(engine::Vec2(13, 13));
    frame->addChild(background, 1);

    engine::Label* title = LocalisationManager::MakeLabel(LocalisationManager::Localised("sq_new_quest_h"), 7,
                                                          engine::TextHAlignment::CENTER, 0);
    title->setColor(engine::Color3B(243, 231, 217));
    const KVScaleBar* header = background->GetTopRow();
    const float headerHeight = header != nullptr ? header->getContentSize().height : kHeaderRoom;
    title->setPosition(engine::Vec2(backgroundSize.width / 2, backgroundSize.height - headerHeight / 2));
    background->addChild(title, 2);
    container->setPosition(engine::Vec2(8, 8));
    background->addChild(container, 1);

    mpCloseMenu = engine::Menu::create();
    mpCloseMenu->setPosition(engine::Vec2::ZERO);
    frame->addChild(mpCloseMenu, 2);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
        mpCloseMenu->addChild(close);
    }
    return true;
}

void ChooseNewRoyalQuestPopup::SetInteractive(bool interactive)
{
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
    for (RoyalQuestCellSmall* cell : mvQuestCells)
        cell->SetMenuEnabled(interactive);
}
