/*
 * Builds the popup that sells entry to the farm for gold, with an optional purchase of extra moves
 * by runes or a tool and rows of buttons for choosing the farm's pieces. Runes and the tool are
 * first reserved in miRunesSpent and mbToolUsed; BuyForMoneyCallback makes them final, and
 * CancelReservations gives them back when the popup goes without entry. A piece button opens the
 * choice popup, OnPuzzleChosen swaps the pressed button, and the event for a changed active piece
 * rebuilds the rows. The Suggest methods share one finger pointer, which has to be removed before
 * another is shown.
 */
#include "Popups/EnterFieldPopup.h"

#include "Popups/BoardEntrySequence.h"
#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ChoosePuzzlePopupData.h"
#include "UI/CustomShaderManager.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/MathHelper.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/TopBar.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseQuadraticActionIn.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "renderer/GLProgramCache.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

constexpr float kBackgroundInset = 20.0f;
constexpr float kButtonsY = 50.0f;
constexpr float kRowGap = 10.0f;
constexpr float kButtonGap = 8.0f;
constexpr int kRowLength = 5;
constexpr int kFarmKind = 1;
constexpr int kFarmResourceKind = 1;
constexpr int kPointerZ = INT_MAX;
constexpr float kCalendarGap = 4.0f; // between the coin button's end and its calendar
const engine::Color3B kTitleColour(243, 231, 217);
const engine::Color3B kMovesColour(110, 77, 56);
const engine::Color3B kLockedShade(195, 171, 140);
const engine::Color3B kPriceBrown(99, 63, 39);
const char kResearchAnimation[] = "Animations/almanac_research_anim.sam";
const char kParticleFile[] = "Particles/enter_field_particle.plist";

std::string format(const char* pattern, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

Profile* profile()
{
    return Profile::GetInstance();
}

FarmParameters* farmOf(const VillageDefinition* village)
{
    const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    return rules != nullptr ? rules->GetFarmParams() : nullptr;
}

long long goldAvailable()
{
    const Profile* player = profile();
    return player != nullptr ? player->GetAvailableGold() : 0;
}

// The adjustment holds reserved runes as a negative number: 10 runes with an adjustment of -3
// count as 7. Checks against this sum therefore respect a reservation that hasn't been charged
// yet.
long long runesAvailable()
{
    const Profile* player = profile();
    return player != nullptr ? static_cast<long long>(player->Runes) + player->miRunesAdjustment : 0;
}

int runePriceOfExtraMoves()
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? std::max(0, config->miExtraMovesPrice) : 0;
}

// At least 1, so a missing config or a value of 0 or less can't wipe out the year's moves.
int extraMovesMultiplier()
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? std::max(1, config->miExtraMovesAmount) : 1;
}

SamAnim::SamAnimNode* researchAnimation()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files == nullptr || !files->isFileExist(kResearchAnimation))
        return nullptr;
    SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(files->fullPathForFilename(kResearchAnimation));
    if (animation != nullptr)
        animation->PlaySection("01", true);
    return animation;
}

engine::FiniteTimeAction* call(const std::function<void()>& function)
{
    return engine::CallFunc::create(function);
}

} // namespace

EnterFieldPopup::EnterFieldPopup(KVScene* scene) : KVPopup(scene, kType)
{
    // Registration comes before init has run, so an event may arrive while mpBackground is still
    // null; HandleEvent checks for that.
    RegisterEvents();
}

EnterFieldPopup::~EnterFieldPopup()
{
    // A scene change without entering: whatever was reserved goes back to the player.
    CancelReservations(false);
    // The runes lesson learns that the popup went before the player paid.
    if (mRunesSuggestionCallback)
    {
        // The callback is moved out and the member emptied before the call, since a moved-from
        // std::function may still hold something. Paying empties the member as well, so a callback
        // hears one answer: true from the entry or false from here.
        std::function<void(bool)> callback = std::move(mRunesSuggestionCallback);
        mRunesSuggestionCallback = nullptr;
        callback(false);
    }
}

void EnterFieldPopup::Register()
{
    KVPopupFactory::SetCreateFunction("EnterFieldPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<VillageDefinition*>(arguments.at(1)),
                      arguments.size() > 2 && std::any_cast<bool>(arguments.at(2)));
    });
}

EnterFieldPopup* EnterFieldPopup::create(KVScene* scene, VillageDefinition* village, bool suggestEntering)
{
    auto* popup = new EnterFieldPopup(scene);
    return Created(popup, popup->init(village, suggestEntering));
}

void EnterFieldPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventActivePuzzleChanged);
}

int EnterFieldPopup::GetEntryPrice() const
{
    const FarmParameters* farm = farmOf(mpVillage);
    return farm != nullptr ? std::max(0, farm->miEntryRuneCost) : 0;
}

// Negative lengths count as 0 and the sum is made in long long, then capped at INT_MAX: lengths
// 10, -3 and 15 give 25. Without the farm record the length is 0.
int EnterFieldPopup::GetYearLength() const
{
    const FarmParameters* farm = farmOf(mpVillage);
    if (farm == nullptr)
        return 0;
    long long sum = 0;
    for (int length : farm->maiSeasonLengths)
        sum += std::max(0, length);
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

bool EnterFieldPopup::init(VillageDefinition* village, bool suggestEntering)
{
    if (!KVPopup::init())
        return false;
    mpVillage = village;
    mbSuggestEntering = suggestEntering;
    const engine::Size size(kWidth, kHeight);
    setContentSize(size);

    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame, -5);
    mpBackground = KVGUIBackground::create(engine::Size(kWidth - 2 * kBackgroundInset, kHeight - 2 * kBackgroundInset), true);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setPosition(kBackgroundInset, kBackgroundInset);
    addChild(mpBackground);

    engine::Label* title = popuphelpers::Label(popuphelpers::Text("FIELD_POPUP_H"), 7, 0);
    title->setColor(kTitleColour);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const KVScaleBar* strip = mpBackground->GetTopRow();
    const float stripHeight = strip != nullptr ? strip->getContentSize().height : 0.0f;
    title->setPosition(mpBackground->getContentSize().width / 2,
                       mpBackground->getContentSize().height - stripHeight / 2);
    mpBackground->addChild(title, 2);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMenu, 10);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->SetCallbackWithSound([this](engine::Ref*) { CloseCallback(); });
        mpMenu->addChild(mpCloseButton);
    }

    mpMoneyButton = KVButton::create(3, "gui_coins_02.png", format("%i", GetEntryPrice()), nullptr, 147);
    if (mpMoneyButton == nullptr)
        return false;
    mpMoneyButton->SetCallbackWithSound([this](engine::Ref*) { BuyForMoneyCallback(); });
    mpMenu->addChild(mpMoneyButton);

    // Village 1 needs at least one barn entity before extra moves are offered; other villages, and
    // a null one, get the offer at once. Without the offer the coin button goes to the middle.
    const bool offersExtraMoves = village == nullptr || village->GetId() != 1 || village->GetEntityCount(kBarnEntity) > 0;
    if (offersExtraMoves)
        CreateExtraMovesButtons();
    else
        mpMoneyButton->setPosition((kWidth - 5) / 2, mpMoneyButton->getContentSize().height / 2 + kButtonsY);
    // The steps from here depend on the ones above: the calendar reads the coin button's place and
    // whether an extra-moves button exists, the pointer needs the coin button's final place, and
    // the piece rows need mvResources and, for their hint, the coin button.
    CreateCalendar();

    if (mbSuggestEntering)
        SuggestEntering();
    mvResources = CollectFarmResources(village);
    CreatePuzzleButtons();
    return true;
}

// The number of tools, read once here, picks the button: with at least one it uses up a tool,
// otherwise it asks for runes. The choice isn't made again later, so UseToolCallback counts the
// tools anew before taking one.
void EnterFieldPopup::CreateExtraMovesButtons()
{
    const Profile* player = profile();
    const int tools = player != nullptr ? player->GetToolCount(kExtraMovesTool) : 0;
    if (tools > 0)
    {
        const std::string text = popuphelpers::Text("use_button");
        float textWidth = 0.0f;
        // This label serves for measuring and isn't added to the tree. A text 90 wide gives a
        // button of 160; one 60 wide would give 130 and is raised to 147.
        if (engine::Label* measure = KVButton::CreateLabel(text))
            textWidth = measure->getContentSize().width;
        mpExtraMovesButton = KVButton::create(2, "", text, nullptr, std::max(textWidth + 70, 147.0f));
        if (mpExtraMovesButton != nullptr)
            mpExtraMovesButton->SetCallbackWithSound([this](engine::Ref*) { UseToolCallback(); });
    }
    else
    {
        mpExtraMovesButton = KVButton::create(1, "gui_rune_02.png", format("%i", runePriceOfExtraMoves()), nullptr, 147);
        if (mpExtraMovesButton != nullptr)
        {
            mpExtraMovesButton->SetCallbackWithSound([this](engine::Ref*) { BuyForRunesCallback(); });
            // White figures are lost on the yellow rune button: brown reads there.
            for (engine::Label* label : {mpExtraMovesButton->GetNormalLabel(), mpExtraMovesButton->GetPressedLabel()})
                if (label != nullptr)
                    label->setColor(kPriceBrown);
        }
    }
    // Half the height is added to kButtonsY so that the extra-moves button's bottom edge lies at
    // 50, and the coin button shares its y. The coin button begins at x 380, while the other,
    // anchored at its right edge, ends at 287.
    const float y = (mpExtraMovesButton != nullptr ? mpExtraMovesButton->getContentSize().height
                                                   : mpMoneyButton->getContentSize().height) / 2 + kButtonsY;
    mpMoneyButton->setPosition(mpMoneyButton->getContentSize().width / 2 + 380, y);
    if (mpExtraMovesButton == nullptr)
        return;
    mpExtraMovesButton->setAnchorPoint(engine::Vec2(1, 0.5f));
    mpExtraMovesButton->setPosition(287, y);
    mpMenu->addChild(mpExtraMovesButton);

    const int overMenu = mpMenu->getLocalZOrder() + 1;
    const engine::Vec2 badgePosition(287 + 0.15f * mpExtraMovesButton->getContentSize().width, y);
    mpBadgeSprite = engine::Sprite::createWithSpriteFrameName("store_badge_ico_01.png");
    if (mpBadgeSprite != nullptr)
    {
        mpBadgeSprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpBadgeSprite->setPosition(badgePosition);
        addChild(mpBadgeSprite, overMenu);
    }
    mpSackSprite = engine::Sprite::createWithSpriteFrameName("t_x2_sack.png");
    if (mpSackSprite != nullptr)
    {
        mpSackSprite->setScale(0.65f);
        mpSackSprite->setPosition(badgePosition);
        addChild(mpSackSprite, overMenu);
    }
    if (tools > 0)
    {
        mpToolCounter = KVCounter::create(tools, 3, 2);
        if (mpToolCounter != nullptr)
        {
            const engine::Size sack = mpSackSprite != nullptr ? mpSackSprite->getContentSize() * 0.65f : engine::Size();
            mpToolCounter->setAnchorPoint(engine::Vec2(1, 0));
            mpToolCounter->setPosition(badgePosition.x + 0.4f * sack.width, badgePosition.y - 0.4f * sack.height);
            addChild(mpToolCounter, overMenu);
        }
    }
}

void EnterFieldPopup::CreateCalendar()
{
    const int overMenu = mpMenu->getLocalZOrder() + 1;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("gui_calendar_02.png");
    // The node is made even when the icon is missing, then with a size of 60 by 60, because the
    // moves label and the later animation need it.
    mpCalendarNode = engine::Node::create();
    const engine::Size size = icon != nullptr ? icon->getContentSize() * 0.48f : engine::Size(60, 60);
    mpCalendarNode->setContentSize(size);
    mpCalendarNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Beside the coin button, not over its end: the price's pill stays whole.
    const float buttonRight = mpMoneyButton->getPositionX() + mpMoneyButton->getContentSize().width / 2;
    mpCalendarNode->setPosition(buttonRight + kCalendarGap + size.width / 2, mpMoneyButton->getPositionY());
    if (mpExtraMovesButton == nullptr)
    {
        // Alone, the button and its calendar are centred together.
        const float shift = (kCalendarGap + size.width) / 2;
        mpMoneyButton->setPositionX(mpMoneyButton->getPositionX() - shift);
        mpCalendarNode->setPositionX(mpCalendarNode->getPositionX() - shift);
    }
    addChild(mpCalendarNode, overMenu);
    if (icon != nullptr)
    {
        icon->setScale(0.48f);
        icon->setPosition(size.width / 2, size.height / 2);
        mpCalendarNode->addChild(icon);
    }
    mpMovesLabel = popuphelpers::Label(format(" %i ", GetYearLength()), 6, 0);
    mpMovesLabel->setColor(kMovesColour);
    mpMovesLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpMovesLabel->setPosition(size.width / 2, size.height / 2 - 4);
    mpCalendarNode->addChild(mpMovesLabel, 1);
}

// Walks the piece ids in two fixed lists, which gives the result its order. A group has to be used
// by the ruleset's own farm puzzles, and the resource of its active piece is taken if its category
// is the farm's. A missing config, village or ruleset gives an empty list.
std::vector<ResourceDefinition*> EnterFieldPopup::CollectFarmResources(VillageDefinition* village)
{
    std::vector<ResourceDefinition*> resources;
    const Config* config = Config::GetInstance();
    const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    if (config == nullptr || rules == nullptr)
        return resources;
    std::set<int> farmGroups;
    for (const auto& entry : rules->GetPuzzleDefinitionsForMode(kFarmKind))
        if (entry.second != nullptr)
            farmGroups.insert(entry.second->miGroupId);
    std::set<int> seenGroups;
    for (const std::vector<int>& list : {std::vector<int>{1, 2, 3, 4, 5}, std::vector<int>{6, 7, 8, 9, 10}})
        for (int id : list)
        {
            const PuzzleGroup* group = config->GetPuzzleGroupOfPuzzle(id);
            if (group == nullptr)
                continue;
            // The farm's pieces are the groups' active ones: a group without one ends the list.
            if (group->GetActivePuzzleId() == 0)
                break;
            // The break above leaves the inner loop only, so a group without an active piece in 1
            // to 5 doesn't keep 6 to 10 from being read. The insert fails for a group already
            // seen: if ids 1 and 2 belong to one group, its resource is added once.
            if (farmGroups.count(group->GetGroupId()) == 0 || !seenGroups.insert(group->GetGroupId()).second)
                continue;
            const PuzzleDefinition* active = config->GetPuzzleDefinition(group->GetActivePuzzleId());
            ResourceDefinition* resource = active != nullptr ? config->GetResourceDefinition(active->miResourceId) : nullptr;
            if (resource != nullptr && resource->miCategory == kFarmResourceKind)
                resources.push_back(resource);
        }
    return resources;
}

// Splits the pieces into rows: a row ends at five, at the end of the list, or when the next value
// isn't greater. Values 1, 2, 3, 2, 4 give rows of 3 and 2; 1 to 7 give 5 and 2; two equal values
// give 1 and 1; an empty list gives no rows.
std::vector<int> EnterFieldPopup::RowSizes(const std::vector<int>& orderingValues)
{
    std::vector<int> rows;
    int inRow = 0;
    for (std::size_t i = 0; i < orderingValues.size(); ++i)
    {
        ++inRow;
        const bool last = i + 1 == orderingValues.size();
        // last is tested before orderingValues[i + 1] is read, otherwise the final round would
        // read past the end.
        if (inRow == kRowLength || last || orderingValues[i + 1] <= orderingValues[i])
        {
            rows.push_back(inRow);
            inRow = 0;
        }
    }
    return rows;
}

// A piece is offered when it is unlocked and, if it is researchable, its research value isn't 0.
// CreatePuzzleButtons uses the count: more than one means there is something to choose.
std::vector<PuzzleDefinition*> EnterFieldPopup::ChoosablePieces(int groupId)
{
    std::vector<PuzzleDefinition*> pieces;
    const Config* config = Config::GetInstance();
    const Profile* player = profile();
    if (config == nullptr || player == nullptr)
        return pieces;
    for (PuzzleDefinition* piece : config->GetPuzzleDefinitionsOfGroup(groupId))
        if (piece != nullptr && player->IsPuzzleUnlocked(piece->miID) &&
            !(piece->IsResearchable() && player->GetPuzzleResearchedFor(piece) == 0))
            pieces.push_back(piece);
    return pieces;
}

// mvResources stays as init collected it, but each resource is asked for its active piece anew, so
// a rebuild after a change shows the new pieces.
void EnterFieldPopup::CreatePuzzleButtons()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr || mpBackground == nullptr)
        return;
    std::vector<PuzzleDefinition*> pieces;
    std::vector<int> ordering;
    for (const ResourceDefinition* resource : mvResources)
    {
        PuzzleDefinition* piece = config->GetPuzzleDefinition(resource->GetActivePuzzleId());
        if (piece == nullptr)
            continue;
        // pieces and ordering grow together, so an index means the same piece in both. The row
        // sizes add up to that length, which keeps next within pieces below.
        pieces.push_back(piece);
        ordering.push_back(resource->miColumn6Value);
    }
    const float backgroundWidth = mpBackground->getContentSize().width;
    float y = kFirstRowY;
    float lowestRow = kFirstRowY;
    std::size_t next = 0;
    int rowIndex = 0;
    for (int count : RowSizes(ordering))
    {
        engine::Node* row = engine::Node::create();
        engine::Menu* menu = engine::Menu::create();
        menu->setAnchorPoint(engine::Vec2(0, 0));
        menu->setPosition(engine::Vec2(0, 0));
        row->addChild(menu);
        mvRowMenus.push_back(menu);
        mpBackground->addChild(row, 2, kRowTag);

        std::vector<engine::MenuItemSprite*> buttons;
        float rowHeight = 0.0f;
        // next is advanced by the loop itself, so a piece whose button can't be made is skipped
        // without shifting the others into wrong rows. Buttons are placed in a second pass,
        // because centring them needs the height of the tallest.
        for (int i = 0; i < count; ++i, ++next)
        {
            PuzzleDefinition* piece = pieces[next];
            const bool hasAlternatives = ChoosablePieces(piece->miGroupId).size() > 1;
            engine::MenuItemSprite* button = CreatePuzzleButton(piece, hasAlternatives);
            if (button == nullptr)
                continue;
            // The tag carries the row, counted from 0: OnPuzzleButtonClicked takes 1 as the second
            // row.
            button->setTag(rowIndex);
            buttons.push_back(button);
            rowHeight = std::max(rowHeight, button->getContentSize().height);
        }
        float x = 0.0f;
        for (engine::MenuItemSprite* button : buttons)
        {
            const float width = button->getContentSize().width;
            button->setPosition(x + width / 2, rowHeight / 2);
            menu->addChild(button);
            x += width + kButtonGap;
        }
        // The last button's trailing gap is taken off: two buttons 60 wide reach x 136 and make a
        // row 128 wide. An empty row would come out negative, hence the 0.
        const float rowWidth = buttons.empty() ? 0.0f : x - kButtonGap;
        row->setContentSize(engine::Size(rowWidth, rowHeight));
        row->setAnchorPoint(engine::Vec2(0.5f, 0));
        row->setPosition(backgroundWidth / 2, y);
        lowestRow = y;
        y -= rowHeight + kRowGap;
        ++rowIndex;
    }
    AddLockedPiecesHint(pieces, lowestRow);
}

void EnterFieldPopup::AddLockedPiecesHint(const std::vector<PuzzleDefinition*>& pieces, float lowestRow)
{
    const Profile* player = profile();
    const bool anyLocked = std::any_of(pieces.begin(), pieces.end(), [player](const PuzzleDefinition* piece) {
        return player == nullptr || !player->IsResourceUnlocked(piece->miResourceId);
    });
    if (!anyLocked)
        return;
    // A grey piece says nothing by itself: the line tells how it comes to show.
    const float width = mpBackground->getContentSize().width;
    engine::Label* hint = popuphelpers::Label(popuphelpers::Text("field_locked_hint"), 2,
                                              static_cast<unsigned int>(width - 60.0f));
    hint->setColor(kMovesColour);
    hint->setAlignment(engine::TextHAlignment::CENTER);
    hint->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    hint->setPosition(width / 2, lowestRow - kRowGap);
    // Under a second row the buttons leave no room: the line stands over the first row instead.
    const float buttonsTop = mpMoneyButton != nullptr ? mpMoneyButton->getPositionY() +
                                                            mpMoneyButton->getContentSize().height / 2 - kBackgroundInset
                                                      : 0.0f;
    // The coin button's y is in the popup and the row's in the background, hence the inset taken
    // off above. With the buttons' top at 80, a hint 20 high under a row at 130 ends at 100 and
    // stays; under a row at 110 it would end at 80, less than the 90 needed, and moves up.
    if (lowestRow - kRowGap - hint->getContentSize().height < buttonsTop + kRowGap)
    {
        hint->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        hint->setPosition(width / 2, kFirstRowY + kButtonSize + kRowGap / 2);
    }
    mpBackground->addChild(hint, 2, kHintTag);
}

// Runs twice for a button, since the normal and the pressed look must be separate nodes. The open
// frame appears when the resource is unlocked and the piece has alternatives, the same test that
// enables the button.
engine::Node* EnterFieldPopup::CreatePuzzleButtonImage(PuzzleDefinition* piece, bool hasAlternatives, bool pressed)
{
    const Profile* player = profile();
    const bool unlocked = player != nullptr && player->IsResourceUnlocked(piece->miResourceId);
    const bool open = unlocked && hasAlternatives;
    const engine::Size size(kButtonSize, kButtonSize);
    KVScale9Node* frame = open ? KVScale9Node::create("tile_border_28.png", "tile_border_29.png", "tile_border_30.png", size)
                               : KVScale9Node::create("tile_border_31.png", "tile_border_32.png", "", size);
    engine::Node* image = frame != nullptr ? static_cast<engine::Node*>(frame) : engine::Node::create();
    // Named after its corner picture, so that its look can be read back.
    image->setName(open ? "tile_border_28.png" : "tile_border_31.png");
    // Set here because a plain node standing in for a failed frame has no size of its own, and the
    // menu item and the row layout take theirs from this image.
    image->setContentSize(size);
    engine::Sprite* sprite = piece->CreateSprite(false, false, false, false);
    if (sprite == nullptr)
        return image;
    sprite->setPosition(size.width / 2, size.height / 2);
    if (pressed)
        sprite->setScale(sprite->getScale() * 0.8f);
    if (!unlocked)
    {
        if (engine::GLProgram* shape = engine::GLProgramCache::getInstance()->getGLProgram(CustomShaderManager::kShapeShader))
            sprite->setGLProgram(shape);
        sprite->setColor(kLockedShade);
    }
    image->addChild(sprite, 1);
    if (player != nullptr && player->GetPuzzleResearchedFor(piece) == 1)
        if (SamAnim::SamAnimNode* research = researchAnimation())
        {
            research->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            research->setPosition(sprite->getPosition());
            image->addChild(research, 4);
        }
    return image;
}

engine::MenuItemSprite* EnterFieldPopup::CreatePuzzleButton(PuzzleDefinition* piece, bool hasAlternatives)
{
    if (piece == nullptr)
        return nullptr;
    engine::MenuItemSprite* button = engine::MenuItemSprite::create(
        CreatePuzzleButtonImage(piece, hasAlternatives, false), CreatePuzzleButtonImage(piece, hasAlternatives, true),
        [this](engine::Ref* sender) { OnPuzzleButtonClicked(sender); });
    if (button == nullptr)
        return nullptr;
    const Profile* player = profile();
    const bool unlocked = player != nullptr && player->IsResourceUnlocked(piece->miResourceId);
    button->setEnabled(unlocked && hasAlternatives);
    // The flag rides as the pointer's value: the item has no other place for it.
    button->setUserData(hasAlternatives ? reinterpret_cast<void*>(1) : nullptr);
    button->setName(std::to_string(piece->miID));
    return button;
}

void EnterFieldPopup::OnPuzzleButtonClicked(engine::Ref* sender)
{
    auto* button = dynamic_cast<engine::MenuItemSprite*>(sender);
    const Config* config = Config::GetInstance();
    if (button == nullptr || config == nullptr || mpScene == nullptr)
        return;
    SoundPlayHook::PlaySound(kClickSound, false, 0.0f, 1.0f);
    const engine::Size size = button->getContentSize();
    const bool secondRow = button->getTag() == 1;
    engine::Vec2 anchor = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    // The anchor is the button's centre moved to an edge: for a button 60 high, 30 up to the top
    // edge in the second row and 30 down to the bottom edge otherwise.
    anchor.y += secondRow ? size.height / 2 : -size.height / 2;
    mpSelectedPuzzleButton = button;
    PuzzleDefinition* piece = config->GetPuzzleDefinition(std::atoi(button->getName().c_str()));
    mpScene->TryToAddPopup(KVPopupTypeChoosePuzzle,
                           new ChoosePuzzlePopupData(this, piece, mpVillage, anchor, secondRow), false);
}

// Puts a button for the chosen piece in the place of the one remembered by OnPuzzleButtonClicked.
// Nothing happens without such a button, which is the case once HandleEvent has rebuilt the rows,
// since those already show the active pieces.
void EnterFieldPopup::OnPuzzleChosen(PuzzleDefinition* piece)
{
    engine::MenuItemSprite* old = mpSelectedPuzzleButton;
    if (old == nullptr || piece == nullptr || old->getParent() == nullptr)
        return;
    const bool hasAlternatives = old->getUserData() != nullptr;
    engine::MenuItemSprite* made = CreatePuzzleButton(piece, hasAlternatives);
    mpSelectedPuzzleButton = nullptr;
    if (made == nullptr)
        return;
    made->setVisible(false);
    made->setTag(old->getTag());
    made->setPosition(old->getPosition());
    old->getParent()->addChild(made, old->getLocalZOrder(), old->getTag());
    // The old button is disabled so it can't be tapped while it shrinks for 0.2 seconds. The new
    // one waits invisibly for the same time, then grows for another 0.2, so the two aren't seen
    // together.
    old->setEnabled(false);
    old->runAction(engine::Sequence::create(engine::EaseSineIn::create(engine::ScaleTo::create(0.2f, 0.1f)),
                                            engine::RemoveSelf::create(true)));
    made->setScale(0.1f);
    made->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), call([made] { made->setVisible(true); }),
                                             engine::ScaleTo::create(0.2f, 1.0f)));
}

bool EnterFieldPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventActivePuzzleChanged || mpBackground == nullptr)
        return false;
    // The rows own the menus and buttons, so the plain pointers to them are dropped before the
    // rows are destroyed; SetInteractive and OnPuzzleChosen would otherwise reach freed nodes.
    mvRowMenus.clear();
    mpSelectedPuzzleButton = nullptr;
    // Rows share one tag and getChildByTag returns one at a time, so the loop runs until none is
    // left; there is at most one hint.
    while (engine::Node* row = mpBackground->getChildByTag(kRowTag))
        row->removeFromParentAndCleanup(true);
    if (engine::Node* hint = mpBackground->getChildByTag(kHintTag))
        hint->removeFromParentAndCleanup(true);
    CreatePuzzleButtons();
    return false;
}

void EnterFieldPopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    for (engine::Menu* menu : mvRowMenus)
        menu->setEnabled(interactive);
    SetTouchBlocking(interactive, 0);
}

void EnterFieldPopup::HidePopup(bool remove, float duration)
{
    // Back key, closing every popup, the close button: leaving without entering gives back.
    if (remove && !mbEntered)
        CancelReservations(true);
    KVPopup::HidePopup(remove, duration);
}

void EnterFieldPopup::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    TryToPlayTutorials();
}

// Can run several times on the way out, from the close button, HidePopup and the destructor: the
// first run clears miRunesSpent and mbToolUsed, and later ones find nothing to return. Runes and
// tool exclude each other because both buy callbacks stop when either is reserved.
void EnterFieldPopup::CancelReservations(bool refreshTopBar)
{
    Profile* player = profile();
    if (player == nullptr)
        return;
    if (miRunesSpent > 0)
    {
        miRunesSpent = 0;
        // Reserved runes are still in the profile, so clearing the adjustment is enough, whereas a
        // used tool was taken out and has to be added again.
        player->miRunesAdjustment = 0;
        if (refreshTopBar)
            TopBar::RefreshCurrent(kRunesRefresh, true);
    }
    else if (mbToolUsed)
    {
        player->AddTools(kExtraMovesTool, 1);
    }
    mbToolUsed = false;
}

void EnterFieldPopup::CloseCallback()
{
    if (mpVillage != nullptr)
        mpVillage->CollectPuzzleGroups();
    CancelReservations(true);
    ClosePopup();
}

void EnterFieldPopup::BuyForMoneyCallback()
{
    if (mbEntered)
        return;
    const int price = GetEntryPrice();
    if (price > goldAvailable())
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(1));
        return;
    }
    if (mpVillage != nullptr)
        mpVillage->CollectPuzzleGroups();
    // Set before Enter, so that a hide with removal during the entry doesn't cancel the
    // reservations through HidePopup, and a second tap is ignored.
    mbEntered = true;
    const int runes = miRunesSpent;
    const int multiplier = miMovesMultiplier;
    VillageDefinition* village = mpVillage;
    // The values are copied because the members are reset below and the function must not depend
    // on the popup being alive.
    BoardEntrySequence::Enter(this, BoardEntrySequence::kFarm, village, [price, runes, multiplier, village] {
        if (Profile* player = profile())
        {
            player->AddGold(-price);
            // The reservation becomes a real charge: with 10 runes and an adjustment of -3 the
            // player could use 7; afterwards the runes are 7 and the adjustment 0, so the usable
            // amount is unchanged.
            player->miRunesAdjustment = 0;
            player->AddRunes(-runes);
        }
        TopBar::RefreshCurrent(kCoinsRefresh, true);
        if (FarmParameters* farm = farmOf(village))
            farm->miMovesMultiplier = multiplier;
    });
    // Spent now: nothing is given back when the popup goes.
    miRunesSpent = 0;
    // The destructor cancels without looking at mbEntered, so a tool still marked as used would be
    // given back there.
    mbToolUsed = false;
    if (mRunesSuggestionCallback)
    {
        std::function<void(bool)> callback = std::move(mRunesSuggestionCallback);
        mRunesSuggestionCallback = nullptr;
        callback(true);
    }
}

void EnterFieldPopup::BuyForRunesCallback()
{
    if (miRunesSpent > 0 || mbToolUsed)
        return;
    const int price = runePriceOfExtraMoves();
    if (price > runesAvailable())
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(2));
        return;
    }
    miRunesSpent = price;
    // Assigned, not added: the check at the top allows one reservation at a time. The runes
    // themselves stay untouched until the entry is paid.
    if (Profile* player = profile())
        player->miRunesAdjustment = -price;
    TopBar::RefreshCurrent(kRunesRefresh, true);
    BuyMoreMoves();
    if (mbSuggestingRunes)
    {
        mbSuggestingRunes = false;
        // The order matters: PointAt, called by SuggestEntering, asserts that no pointer exists,
        // so the old one goes first. The coin button, locked by SuggestUsingRunes, opens again;
        // the callback waits for the payment or the popup's end.
        RemoveFingerPointer();
        SuggestEntering();
        if (mpMoneyButton != nullptr)
            mpMoneyButton->setEnabled(true);
    }
}

void EnterFieldPopup::UseToolCallback()
{
    if (miRunesSpent > 0 || mbToolUsed)
        return;
    Profile* player = profile();
    if (player == nullptr || player->GetToolCount(kExtraMovesTool) < 1)
        return;
    mbToolUsed = true;
    player->AddTools(kExtraMovesTool, -1);
    SoundPlayHook::PlaySound(kToolSound, false, 0.0f, 1.0f);
    BuyMoreMoves();
}

void EnterFieldPopup::BuyMoreMoves()
{
    // Stored at once, not at the end of the animation, so entering while the sack still flies
    // already counts the extra moves.
    miMovesMultiplier = extraMovesMultiplier();
    if (mpBadgeSprite != nullptr)
    {
        mpBadgeSprite->stopAllActions();
        engine::Sprite* badge = mpBadgeSprite;
        badge->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), call([badge] { badge->setVisible(false); })));
    }
    if (mpSackSprite != nullptr && mpCalendarNode != nullptr)
    {
        const engine::Vec2 start = mpSackSprite->getPosition();
        const engine::Vec2 end = mpCalendarNode->getPosition();
        // The flight is an arc: from x 309 to 591 its middle point is at x 450, 100 above the
        // calendar. The two halves take 0.25 seconds each, while the sack grows to 1.4 times its
        // scale, from 0.65 to 0.91, and shrinks back.
        const engine::Vec2 middle((start.x + end.x) / 2, end.y + 100);
        const auto curve = GetCurveControlPointsForThreePoints(start, middle, end);
        const float baseScale = mpSackSprite->getScale();
        auto* flight = engine::Spawn::create(
            engine::Sequence::create(engine::BezierTo::create(0.25f, curve[0]), engine::BezierTo::create(0.25f, curve[1])),
            engine::Sequence::create(engine::ScaleTo::create(0.25f, baseScale * 1.4f), engine::ScaleTo::create(0.25f, baseScale)));
        engine::Sprite* sack = mpSackSprite;
        // The sack runs the action, so it ends when the sack is cleaned up with the popup's tree,
        // and the captured this is used no longer. The sack is hidden rather than removed because
        // FinishMoreMoves reads its position.
        sack->runAction(engine::Sequence::create(engine::EaseQuadraticActionIn::create(flight),
                                                 call([this, sack] {
                                                     sack->setVisible(false);
                                                     FinishMoreMoves();
                                                 })));
    }
    else
    {
        FinishMoreMoves();
    }
    if (mpToolCounter != nullptr)
        mpToolCounter->setVisible(false);
    if (mpExtraMovesButton != nullptr)
    {
        mpExtraMovesButton->setEnabled(false);
        mpExtraMovesButton->SetButtonStyle(5);
    }
}

void EnterFieldPopup::FinishMoreMoves()
{
    if (mpMovesLabel != nullptr)
    {
        // A year of 40 with a multiplier of 2 shows 80. The product is made in long long and
        // capped, since it could overflow an int.
        const long long moves = static_cast<long long>(GetYearLength()) * miMovesMultiplier;
        mpMovesLabel->setString(format("%i", static_cast<int>(std::min<long long>(moves, INT_MAX))));
    }
    if (mpCalendarNode == nullptr)
        return;
    mpCalendarNode->runAction(CreateBoingAction(0, 1, 1));
    if (MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), kParticleFile))
    {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(mpCalendarNode->getPosition());
        particle->setAutoRemoveOnFinish(true);
        addChild(particle, mpCalendarNode->getLocalZOrder() - 1);
    }
    if (mpBadgeSprite != nullptr && mpSackSprite != nullptr)
    {
        engine::Sprite* badge = mpBadgeSprite;
        // The sack has stopped over the calendar, and the badge takes its place there.
        // BuyMoreMoves faded the badge out and hid it, so it has to be made visible and given its
        // opacity back, which the FadeIn of 0 seconds does, before it can bounce.
        badge->stopAllActions();
        badge->setPosition(mpSackSprite->getPosition());
        badge->runAction(engine::Sequence::create(call([badge] { badge->setVisible(true); }), engine::FadeIn::create(0.0f),
                                                  engine::DelayTime::create(0.1f), CreateBoingAction(0, 1, 1)));
    }
}

void EnterFieldPopup::TryToPlayTutorials()
{
    TutorialManager* tutorials = TutorialManager::GetInstance();
    const Profile* player = profile();
    if (tutorials == nullptr || player == nullptr)
        return;
    // The runes lesson comes first; if it starts, the check for a running lesson below skips the
    // other two.
    if (mpVillage != nullptr && mpVillage->GetEntityCount(kBarnEntity) > 0 && runesAvailable() >= runePriceOfExtraMoves())
        tutorials->TryToPlayTutorial(mpScene, kTutorialRunesForField);
    if (tutorials->GetCurrentTutorial() != kTutorialNoneRunning || mpVillage == nullptr ||
        mpVillage->GetGameRuleset() == nullptr)
        return;
    const int price = GetEntryPrice();
    if (price <= goldAvailable())
        return;
    if (!tutorials->WasTutorialPlayed(kTutorialSellingAtMarket))
    {
        const Config* config = Config::GetInstance();
        long long value = 0;
        for (const auto& [id, quantity] : mpVillage->GetResources())
        {
            if (quantity <= 0 || value >= price)
                continue;
            if (const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(id) : nullptr)
                value += resource->GetSellValue(quantity);
        }
        if (value >= price)
            tutorials->TryToPlayTutorial(mpScene, kTutorialSellingAtMarket);
        // Leaves even when the lesson wasn't started, so the return-to-field lesson waits until
        // the selling lesson has been played.
        return;
    }
    if (!tutorials->WasTutorialPlayed(kTutorialReturnToField) && player->LastActiveVillageID >= 2 &&
        player->LastActiveVillageID == mpVillage->GetId() &&
        (mpVillage->meVillageState == 1 || mpVillage->meVillageState == 2))
        tutorials->TryToPlayTutorial(mpScene, kTutorialReturnToField);
}

void EnterFieldPopup::PointAt(engine::Node* target)
{
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    if (target == nullptr)
        return;
    mpFingerPointer = FingerPointer::create(0, -40);
    if (mpFingerPointer == nullptr)
        return;
    engine::Vec2 position = target->getPosition();
    // Buttons live in a menu with coordinates of its own, so the position goes through world space
    // into the popup's. A direct child of the popup needs no conversion.
    if (target->getParent() != nullptr && target->getParent() != this)
        position = convertToNodeSpace(target->getParent()->convertToWorldSpace(position));
    mpFingerPointer->setPosition(position);
    mpFingerPointer->setOpacity(0);
    addChild(mpFingerPointer, kPointerZ);
    mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
}

void EnterFieldPopup::RemoveFingerPointer()
{
    if (mpFingerPointer == nullptr)
        return;
    mpFingerPointer->removeFromParentAndCleanup(true);
    // Cleared as well as removed, because PointAt and SuggestUsingRunes assert that this member is
    // null.
    mpFingerPointer = nullptr;
}

void EnterFieldPopup::SuggestEntering()
{
    PointAt(mpMoneyButton);
}

// Must not be called while a pointer stands, as it does from the start in a popup created with
// suggestEntering. The callback later gets true when the entry is paid and false when the popup is
// destroyed first; buying with runes alone doesn't call it. The coin button is locked so that the
// runes come first, and BuyForRunesCallback opens it again.
void EnterFieldPopup::SuggestUsingRunes(std::function<void(bool)> callback)
{
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    mbSuggestingRunes = true;
    mRunesSuggestionCallback = std::move(callback);
    PointAt(mpExtraMovesButton);
    if (mpMoneyButton != nullptr)
        mpMoneyButton->setEnabled(false);
}

void EnterFieldPopup::SuggestClosing()
{
    PointAt(mpCloseButton);
}

// Ends the hint, not the report: the callback stays set and still hears how the popup ends.
void EnterFieldPopup::StopSuggestingRunes()
{
    mbSuggestingRunes = false;
    RemoveFingerPointer();
}
