/*
 * Runs the information panel beside a board, which shows one view at a time: a description,
 * resource counters, a next-piece counter, a backpack or challenges. `init` settles for the
 * panel's life whether it works with a backpack or with challenges. Board events arrive in
 * `HandleEvent`: chaining pieces moves preview values, destroyed pieces move the real ones, and a
 * delayed action then returns to the resting view. `mpCurrentPuzzle` holds the piece last shown,
 * so repeats are skipped, and each change of view first cancels the pending one.
 */
#include "BoardScene/VillageInventoryInfoNode.h"

#include "Almanac/PuzzleDescriptionTextField.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/InfoNodeActiveChallenges.h"
#include "BoardScene/InfoNodeNextPuzzleCounter.h"
#include "BoardScene/InfoNodePseudoBackpack.h"
#include "BoardScene/InfoNodeResourceCounter.h"
#include "BoardScene/SidePanelParts.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/FingerPointer.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopup.h"
#include "UI/ScrollableTextField.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <tuple>

namespace {

constexpr int kDoublingFlag = 64;
constexpr float kDescriptionHeight = 90.0f;
// A hint that would have to shrink below three quarters of its size is wrapped instead.
constexpr float kSmallestHintScale = 0.75f;
// The pack's panel is light: the hint takes the darker of the panel's greys to stay legible.
const engine::Color3B kHintColour(128, 101, 82);
constexpr const char* kNoTargetMessage =
    "Hey? What are you doing here!? Get out of my if! You shouldn't be here!";

// Takes over the event in both cases, so callers can pass a new one without checking for a
// manager.
void post(MRWEvent* event)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

// A null result is how the rest of the panel recognises a piece that makes no resource. It is also
// null without a config or a piece.
const ResourceDefinition* resourceOf(const PuzzleDefinition* puzzle)
{
    const Config* config = Config::GetInstance();
    return config != nullptr && puzzle != nullptr ? config->GetResourceDefinition(puzzle->miResourceId) : nullptr;
}

bool tableHoldsGroup(const std::map<int, PuzzleDefinition*>& table, int groupId)
{
    for (const auto& [id, piece] : table)
        if (piece != nullptr && piece->miGroupId == groupId)
            return true;
    return false;
}

} // namespace

// The node comes back autoreleased, so the caller has to give it a parent or retain it.
VillageInventoryInfoNode* VillageInventoryInfoNode::create(BoardInventoryNode* owner, VillageDefinition* village,
                                                           GameRuleset* ruleset, const engine::Size& size)
{
    auto* node = new VillageInventoryInfoNode();
    if (!node->init(owner, village, ruleset, size))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The touch listener's callbacks hold `this`, so the listener has to go before the node does. The
// bubble hangs in the running scene and not under this node, so it would stay on screen if it were
// not removed here.
VillageInventoryInfoNode::~VillageInventoryInfoNode()
{
    unregisterFromAllEvents(this);
    SetTouchEnabled(false);
    RemovePuzzleBubble();
}

bool VillageInventoryInfoNode::init(BoardInventoryNode* owner, VillageDefinition* village, GameRuleset* ruleset,
                                    const engine::Size& size)
{
    if (!engine::Node::init())
        return false;
    mpVillage = village;
    mpOwner = owner;
    mpRuleset = ruleset;
    mPanelSize = size;
    setContentSize(size);
    // `Scene` goes through `mpOwner`, so the owner must be stored before this. Without a scene the
    // board kind is 0.
    const BoardScene* scene = Scene();
    miBoardKind = scene != nullptr ? scene->GetBoardMode() : 0;

    mpBackground = KVGUIBackground::create(size, false);
    if (mpBackground != nullptr)
        addChild(mpBackground);
    mpDescriptionContainer = engine::Node::create();
    mpResourceCountersContainer = engine::Node::create();
    mpNextPuzzleContainer = engine::Node::create();
    // `Show` uses these three containers without a null check, so they have to exist before its
    // first call.
    for (engine::Node* container : {mpDescriptionContainer, mpResourceCountersContainer, mpNextPuzzleContainer})
    {
        container->setContentSize(size);
        addChild(container, 1);
    }

    engine::Node* holder = mpBackground != nullptr ? static_cast<engine::Node*>(mpBackground) : this;
    // Resources that go to the village get the backpack; any other ruleset, or none, gets the
    // challenges. The two modes exclude each other.
    if (ruleset != nullptr && ruleset->AreResourcesToVillage())
        CreateBackpack();
    else
    {
        // Kinds 3 and 4 are passed on as they are; every other kind, and a missing ruleset,
        // becomes 5.
        const int kind = ruleset != nullptr && (ruleset->GetKind() == 3 || ruleset->GetKind() == 4) ? ruleset->GetKind() : 5;
        mpChallengesNode =
            ActiveChallengesNode::create(kind, engine::Size(size.width - 12.0f, size.height - 12.0f), -1);
        if (mpChallengesNode != nullptr)
        {
            mpChallengesNode->setPosition(4.0f,
                                          size.height - mpChallengesNode->getContentSize().height - 4.0f);
            holder->addChild(mpChallengesNode, 2);
        }
        // Set even if the node could not be made, which is why later code tests `mpChallengesNode`
        // as well as this flag.
        mbChallengesMode = true;
    }
    Show(View::kDescription);
    // Registered after everything is built, so no event meets a half-made panel.
    RegisterEvents();
    return true;
}

// Also replaces an existing backpack. Pulses still waiting for the old one are dropped, and the
// new one takes its visibility from the current view, so a rebuild in the background does not
// bring it to the front.
void VillageInventoryInfoNode::CreateBackpack()
{
    engine::Node* holder = mpBackground != nullptr ? static_cast<engine::Node*>(mpBackground) : this;
    if (mpBackpack != nullptr)
        mpBackpack->removeFromParent();
    mmBackpackQuantities.clear();
    mpBackpack = PseudoBackpack::create(mpVillage, miBoardKind);
    if (mpBackpack == nullptr)
        return;
    mpBackpack->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpBackpack->setPosition(mPanelSize.width / 2.0f, mPanelSize.height / 2.0f);
    mpBackpack->setVisible(meView == View::kBackpack);
    holder->addChild(mpBackpack, 2);
}

BoardScene* VillageInventoryInfoNode::Scene() const
{
    return mpOwner != nullptr ? mpOwner->GetBoardScene() : nullptr;
}

// Switches visibility and records the view, but leaves the contents alone: filling or emptying a
// container is up to the caller.
void VillageInventoryInfoNode::Show(View view)
{
    meView = view;
    mpDescriptionContainer->setVisible(view == View::kDescription);
    mpResourceCountersContainer->setVisible(view == View::kResourceCounters);
    mpNextPuzzleContainer->setVisible(view == View::kNextPuzzle);
    if (mpBackpack != nullptr)
        mpBackpack->setVisible(view == View::kBackpack);
    if (mpChallengesNode != nullptr)
        mpChallengesNode->setVisible(view == View::kChallenges);
}

// Stopping the pending action matters most: a return to the backpack scheduled a moment ago would
// otherwise replace the view that is about to be shown. The finger goes too, because it points at
// a place in the view being left.
void VillageInventoryInfoNode::PrepareModeChange()
{
    if (mpOwner != nullptr)
        mpOwner->removeChildByTag(kFingerTag);
    stopActionByTag(kPendingActionTag);
}

void VillageInventoryInfoNode::ShowDescription()
{
    Show(View::kDescription);
    // The hint label is one of these children, so its pointer has to be cleared along with them;
    // `DescriptionSize` would read it otherwise.
    mpDescriptionContainer->removeAllChildren();
    mpDescriptionContainer->setContentSize(mPanelSize);
    mpHintLabel = nullptr;
    msHintKey.clear();
}

engine::Size VillageInventoryInfoNode::DescriptionSize() const
{
    // The description keeps clear of the hint under it; a long text scrolls in what is left.
    float height = kDescriptionHeight;
    if (mpHintLabel != nullptr)
    {
        // Call this after `AddHint`, or the hint is not counted. In a panel 120 high, a hint 20
        // high at y 11 ends at 31, leaving 120 + 4 - 31 - 4 = 89 for the text. The first 4 is how
        // far the text field starts above the panel's top, the second the gap to the hint. The
        // result stays between 24 and 90.
        const float hintTop = mpHintLabel->getPositionY() + mpHintLabel->getContentSize().height * mpHintLabel->getScaleY();
        height = std::min(height, mPanelSize.height + 4.0f - hintTop - 4.0f);
    }
    return engine::Size(mPanelSize.width - 32.0f, std::max(height, 24.0f));
}

void VillageInventoryInfoNode::AddHint(const std::string& key)
{
    msHintKey = key;
    // One line, a little smaller when it must be, leaves the description two lines above it;
    // a hint too long for that wraps.
    const float width = mPanelSize.width - 32.0f;
    mpHintLabel = sidepanel::MakeLabel(sidepanel::Localised(key), 2, kHintColour);
    const float oneLine = mpHintLabel->getContentSize().width;
    // With 300 to fill, a hint 350 wide is scaled to about 0.86. One 420 wide would need less than
    // 0.75, so it is built again with a wrapping width.
    if (oneLine > width && width >= kSmallestHintScale * oneLine)
        mpHintLabel->setScale(width / oneLine);
    else if (oneLine > width)
        mpHintLabel = sidepanel::MakeLabel(sidepanel::Localised(key), 2, kHintColour, static_cast<unsigned int>(width));
    mpHintLabel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpHintLabel->setPosition(16.0f, 11.0f);
    mpDescriptionContainer->addChild(mpHintLabel, 1);
}

// --- Views ---

void VillageInventoryInfoNode::ChangeToBackpack()
{
    PrepareModeChange();
    // Leaves `mmBackpackQuantities` alone, so the units made by the last chain are still there to
    // pulse below.
    ClearCounters();
    mpCurrentPuzzle = nullptr;
    Show(View::kBackpack);
    // The units a chain made pulse when the player can see them.
    if (mpBackpack != nullptr)
        for (const auto& [puzzle, quantity] : mmBackpackQuantities)
            mpBackpack->AnimateItemQuantity(puzzle, quantity);
    mmBackpackQuantities.clear();
    // `PrepareModeChange` has just removed the finger. It is put back for as long as a resource is
    // remembered, until `HideFingerPointer` forgets it.
    if (miFingerResourceId != -1)
        ShowFingerPointerOnResource(miFingerResourceId);
}

void VillageInventoryInfoNode::ChangeToActiveChallenges()
{
    PrepareModeChange();
    // Forgetting the piece lets the same one be described again later; it would otherwise be
    // skipped as already shown.
    mpCurrentPuzzle = nullptr;
    Show(View::kChallenges);
}

void VillageInventoryInfoNode::ChangeToToolDescription(EntityDefinition* tool)
{
    PrepareModeChange();
    // Stored before the null check, so a null tool empties the panel and also clears the
    // remembered tool.
    mpShownTool = tool;
    ClearCounters();
    ShowDescription();
    if (tool == nullptr)
        return;
    std::string suffix = "_DESC";
    std::string hint;
    BoardScene* scene = Scene();
    // A tool that has been picked and waits for its target gets its other text and the hint for
    // cancelling, whatever number is owned.
    if (scene != nullptr && scene->IsToolAwaitingTarget())
    {
        suffix = "_altdesc";
        hint = "t_tap_to_cancel";
    }
    if (hint.empty())
    {
        // Without a profile the count is 0, so the hint is about buying. A price of -1 marks a
        // tool that gets the blocked hint instead of the offer to buy.
        const Profile* profile = Profile::GetInstance();
        const int owned = profile != nullptr ? profile->GetToolCount(tool->GetId()) : 0;
        if (owned < 1)
            hint = tool->GetPrice() == -1 ? "touch_blocked_unique" : "TOUCH_TO_BUY";
        else
            hint = scene == nullptr || scene->CanUseTool(tool, false) ? "TOUCH_TO_USE" : "TOUCH_BLOCKED";
    }
    // The hint goes in before the field is made, because `DescriptionSize` measures what the hint
    // leaves free.
    AddHint(hint);
    if (EntityDescriptionTextField* field = EntityDescriptionTextField::create(tool, DescriptionSize(), true, suffix))
    {
        field->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        field->setPosition(16.0f, mPanelSize.height + 4.0f);
        mpDescriptionContainer->addChild(field);
    }
    post(new MRWEventInventoryInfoNodeChangedIntoToolDescription("InventoryInfoNodeChangedIntoToolDescription",
                                                                 kMRWEventInventoryInfoNodeChangedIntoToolDescription));
}

void VillageInventoryInfoNode::ChangeToPuzzleDescription(PuzzleDefinition* puzzle)
{
    PrepareModeChange();
    // The pending change is already cancelled at this point, so choosing the same piece again
    // keeps its description up instead of letting a scheduled return take it away.
    if (puzzle == mpCurrentPuzzle && meView == View::kDescription)
        return;
    mpCurrentPuzzle = puzzle;
    mpShownTool = nullptr;
    ShowDescription();
    if (puzzle == nullptr)
        return;
    // The ending follows the piece's second research value: at 0 the name key gets "_cantcollect",
    // from 1 on it gets "_collect".
    AddHint(puzzle->msNameKey + (puzzle->GetResearchDependentValue2() < 1 ? "_cantcollect" : "_collect"));
    if (PuzzleDescriptionTextField* field = PuzzleDescriptionTextField::create(puzzle, DescriptionSize()))
    {
        field->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        field->setPosition(16.0f, mPanelSize.height + 4.0f);
        mpDescriptionContainer->addChild(field);
    }
}

void VillageInventoryInfoNode::ChangeToBlockedDescription()
{
    PrepareModeChange();
    ShowDescription();
    // With no current piece, choosing the piece that was shown before the block builds its
    // description again.
    mpCurrentPuzzle = nullptr;
    AddHint(miBoardKind == 3 ? "p_blocked_3sea" : "p_blocked_3");
    if (GenericDescriptionTextField* field = GenericDescriptionTextField::create(
            sidepanel::Localised("p_blocked_1"), sidepanel::Localised("p_blocked_2"), DescriptionSize()))
    {
        field->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        field->setPosition(16.0f, mPanelSize.height + 4.0f);
        mpDescriptionContainer->addChild(field);
    }
}

void VillageInventoryInfoNode::ChangeToNextPuzzleCounter(PuzzleDefinition* puzzle)
{
    PrepareModeChange();
    if (puzzle == nullptr || puzzle == mpCurrentPuzzle)
        return;
    // This clears `mpCurrentPuzzle`, so the new piece can only be stored after it.
    ClearCounters();
    mpCurrentPuzzle = puzzle;
    Show(View::kNextPuzzle);

    const Config* config = Config::GetInstance();
    PuzzleDefinition* target = nullptr;
    // A chain that began with a map leads to the chest tied to that first map, whichever piece was
    // added last.
    if (config != nullptr && mbChainStartsWithMap && mpChainFirstPuzzle != nullptr && mpChainFirstPuzzle->IsMap())
        target = config->GetPuzzleDefinition(mpChainFirstPuzzle->GetAssociatedChestID());
    else if (config != nullptr && mpRuleset != nullptr)
    {
        const std::map<int, PuzzleDefinition*> table = mpRuleset->GetPuzzleDefinitionsForMode(miBoardKind);
        // The next group counts only if this board's table holds a piece of it, and the
        // alternative group is tried after that. If neither is there, no target is found.
        if (tableHoldsGroup(table, puzzle->miNextGroupId))
            target = config->GetActivePuzzleOfGroup(puzzle->miNextGroupId);
        else if (tableHoldsGroup(table, puzzle->miAlternativeNextGroupId))
            target = config->GetActivePuzzleOfGroup(puzzle->miAlternativeNextGroupId);
    }
    mpNextPuzzleContainer->removeAllChildren();
    // The counter was a child of the container that was just emptied, so the pointer must not
    // outlive it; `RefreshNextPuzzleCounter` relies on null here.
    mpNextPuzzleCounter = nullptr;
    if (target == nullptr)
    {
        // Such a piece may not start a merge chain: the piece table is at fault, the panel stays empty.
        engine::log("VillageInventoryInfoNode::ChangeToNextPuzzleCounter: piece %i: %s", puzzle->miID,
                    kNoTargetMessage);
        // The piece stays the current one, so calling again for the same piece returns early and
        // does not fill the log.
        return;
    }
    mpNextPuzzleContainer->setContentSize(mPanelSize);
    mpNextPuzzleCounter = NextPuzzleCounter::create(puzzle->GetImageName(), target->GetImageName());
    if (mpNextPuzzleCounter == nullptr)
        return;
    mpNextPuzzleCounter->SetSize(mPanelSize);
    mpNextPuzzleContainer->addChild(mpNextPuzzleCounter);
    // Fills in the counts gathered so far; it needs both the current piece and the new counter to
    // be in place.
    RefreshNextPuzzleCounter();
}

// --- Counters ---

void VillageInventoryInfoNode::ClearCounters()
{
    mmCounterValues.clear();
    // The rows are plain pointers to children of the container, so the list and the children have
    // to go together.
    mvCounterRows.clear();
    mpResourceCountersContainer->removeAllChildren();
    mpCurrentPuzzle = nullptr;
    miPendingPreview = 0;
}

// Drops whatever was previewed: progress and quantity are read from the village again, and the
// base and preview values are set equal to them. A piece without an entry is left alone.
void VillageInventoryInfoNode::ResetEntry(PuzzleDefinition* puzzle)
{
    auto found = mmCounterValues.find(puzzle);
    if (found == mmCounterValues.end())
        return;
    CounterValues& values = found->second;
    const ResourceDefinition* resource = resourceOf(puzzle);
    values.progress = mpVillage != nullptr ? mpVillage->GetCollectibleQuantity(puzzle->miID) : 0;
    values.quantity = mpVillage != nullptr && resource != nullptr ? mpVillage->GetResourceQuantity(resource->GetId()) : 0;
    values.baseProgress = values.previewProgress = values.progress;
    values.baseQuantity = values.previewQuantity = values.quantity;
    RefreshRow(puzzle);
}

void VillageInventoryInfoNode::RefreshAllResourceCounters()
{
    // `ResetEntry` changes values but neither adds nor removes entries, so the loop over the map
    // stays valid.
    for (auto& [puzzle, values] : mmCounterValues)
        ResetEntry(puzzle);
}

void VillageInventoryInfoNode::RefreshRow(PuzzleDefinition* puzzle)
{
    auto found = mmCounterValues.find(puzzle);
    if (found == mmCounterValues.end())
        return;
    ResourceCounter* row = nullptr;
    for (const auto& [piece, counter] : mvCounterRows)
        if (piece == puzzle)
            row = counter;
    if (row == nullptr)
        return;
    const CounterValues& values = found->second;
    const int per = puzzle->GetResearchDependentValue3();
    // The text runs ahead with the preview while the solid bar keeps to what has arrived. With 3
    // in, 5 previewed and 8 needed, the text gets 5 of 8 and the bar 37.5 percent.
    row->SetText(values.previewProgress, per);
    row->SetQuantity(values.quantity);
    row->SetProgress(sidepanel::Percent(values.progress, per));
    row->SetPreview(values.baseQuantity < values.previewQuantity ? 100.0f
                                                                  : sidepanel::Percent(values.previewProgress, per));
}

void VillageInventoryInfoNode::LayOutRows(float x)
{
    if (mvCounterRows.empty())
        return;
    // Rows share the height equally and stack upwards in the order they were added: two rows in a
    // panel 120 high are 60 each, at y 3 and y 63.
    const float rowHeight = mPanelSize.height / static_cast<float>(mvCounterRows.size());
    for (std::size_t i = 0; i < mvCounterRows.size(); ++i)
    {
        ResourceCounter* row = mvCounterRows[i].second;
        row->SetSize(engine::Size(mPanelSize.width, rowHeight));
        row->setPosition(x, static_cast<float>(i) * rowHeight + 3.0f);
    }
}

void VillageInventoryInfoNode::AddResourceCounter(PuzzleDefinition* puzzle, bool resetOwnerSelection)
{
    PrepareModeChange();
    // Adding the same kind again changes nothing here; further pieces are counted by
    // `AddPuzzleProgress`.
    if (puzzle == nullptr || puzzle == mpCurrentPuzzle)
        return;
    mpCurrentPuzzle = puzzle;
    mpShownTool = nullptr;
    if (resetOwnerSelection && mpOwner != nullptr)
        mpOwner->ClearSelection();
    const ResourceDefinition* resource = resourceOf(puzzle);
    // One entry per kind, and none for a piece without a resource, so `AddPuzzleProgress` finds
    // nothing to change for it.
    if (mmCounterValues.count(puzzle) == 0 && resource != nullptr)
    {
        mmCounterValues[puzzle] = CounterValues{};
        if (ResourceCounter* row = ResourceCounter::create(resource->msIconImage))
        {
            mpResourceCountersContainer->addChild(row);
            mvCounterRows.emplace_back(puzzle, row);
        }
        // Comes after both the entry and its row are stored, because it looks up the one and
        // redraws the other.
        ResetEntry(puzzle);
    }
    LayOutRows(13.0f);
    // Two counters are the most the panel shows. A third kind switches to the backpack, which
    // clears all entries, the new one included, so the progress a caller adds right afterwards
    // finds no entry and is ignored. In challenges mode the counters stay hidden.
    if (mbChallengesMode)
        ChangeToActiveChallenges();
    else if (mmCounterValues.size() > 2)
        ChangeToBackpack();
    else
        Show(View::kResourceCounters);
}

void VillageInventoryInfoNode::RemoveResourceCounter(PuzzleDefinition* puzzle)
{
    auto found = mmCounterValues.find(puzzle);
    if (found == mmCounterValues.end())
        return;
    // Without this, chaining the same kind again would be taken for a repeat and would bring no
    // counter back.
    mpCurrentPuzzle = nullptr;
    mmCounterValues.erase(found);
    for (auto row = mvCounterRows.begin(); row != mvCounterRows.end(); ++row)
        if (row->first == puzzle)
        {
            row->second->removeFromParent();
            mvCounterRows.erase(row);
            // Erasing ends the iterator's validity, so the loop has to stop here.
            break;
        }
    LayOutRows(0.0f);
    // With the last row gone the description container returns, holding whatever was last put into
    // it.
    if (mvCounterRows.empty())
    {
        mpResourceCountersContainer->setVisible(false);
        mpDescriptionContainer->setVisible(true);
        meView = View::kDescription;
    }
}

void VillageInventoryInfoNode::RefreshNextPuzzleCounter()
{
    if (mpCurrentPuzzle == nullptr || mpNextPuzzleCounter == nullptr)
        return;
    // The number needed normally comes from the piece's first research value. In a map chain it
    // comes from the board, and is 0 without one, which `Percent` turns into an empty bar.
    int per = mpCurrentPuzzle->GetResearchDependentValue1();
    if (mbChainStartsWithMap)
    {
        BoardScene* scene = Scene();
        const Board* board = scene != nullptr ? scene->GetBoard() : nullptr;
        per = board != nullptr ? board->GetNextLevelChainLength() : 0;
    }
    const NextPuzzleValues& values = mNextPuzzleValues;
    mpNextPuzzleCounter->SetText(values.previewProgress, per);
    mpNextPuzzleCounter->SetPreview(sidepanel::Percent(values.previewProgress, per));
    mpNextPuzzleCounter->SetProgress(sidepanel::Percent(values.progress, per));
    mpNextPuzzleCounter->SetMade(values.made);
}

// Counts a piece in one of two ways. In a merge chain it moves the next-piece counter, and only
// for the piece now shown; otherwise it moves the piece's resource counter. A preview follows the
// chain as it is drawn, while a real change comes when a piece is destroyed.
void VillageInventoryInfoNode::AddPuzzleProgress(PuzzleDefinition* puzzle, int delta, bool preview)
{
    if (puzzle == nullptr)
        return;
    if (mbMergeChain)
    {
        if (puzzle != mpCurrentPuzzle)
            return;
        NextPuzzleValues& values = mNextPuzzleValues;
        (preview ? values.previewProgress : values.progress) += delta;
        const int per = puzzle->GetResearchDependentValue1();
        // A table asking for fewer than one piece would never leave the loop: no wrap then.
        if (!preview && !mbChainStartsWithMap && per >= 1)
        {
            if (values.progress < 0)
            {
                values.progress = per - 1;
                --values.made;
            }
            // Complete sets become made pieces and the rest stays. With 3 needed, 2 in and 2 more
            // arriving, 4 becomes 1 and one is made. The preview drops by the same 3, so it still
            // matches the progress.
            while (values.progress >= per)
            {
                values.progress -= per;
                values.previewProgress -= per;
                ++values.made;
            }
        }
        RefreshNextPuzzleCounter();
        return;
    }

    auto found = mmCounterValues.find(puzzle);
    if (found == mmCounterValues.end() || resourceOf(puzzle) == nullptr)
        return;
    CounterValues& values = found->second;
    if (preview)
    {
        // Notes how much was previewed, so that the real pieces arriving later can count it down.
        miPendingPreview += delta;
        values.previewProgress += delta;
        RefreshRow(puzzle);
        return;
    }
    values.progress += delta;
    const int per = puzzle->GetResearchDependentValue3();
    if (per >= 1)
    {
        if (values.progress < 0)
        {
            values.progress = per - 1;
            --values.quantity;
        }
        else if (values.progress >= per)
        {
            // Has to be tested before the loop below, which takes the progress off this exact
            // value.
            if (values.progress == per)
                if (AudioManager* audio = AudioManager::GetInstance())
                    audio->PlaySound(kUnitSound, false, 0.0f, 1.0f);
            // With 8 needed, 7 in and a piece worth 2, 9 becomes 1 and the quantity grows by one.
            // The preview falls by 8 as well, so text and bar start the next unit together.
            while (values.progress >= per)
            {
                values.progress -= per;
                ++values.quantity;
                values.previewProgress -= per;
            }
            // Stores the total reached, not the gain, so a later unit overwrites the earlier
            // entry. `ChangeToBackpack` pulses these totals when it shows the backpack.
            if (mpBackpack != nullptr)
                mmBackpackQuantities[puzzle] = values.quantity;
        }
    }
    RefreshRow(puzzle);
    // Goes down by one for each real change. After three previews of 1, the three arrivals find 3,
    // 2 and 1, and the last one reads the entry afresh from the village, so the counter ends on
    // the stored numbers.
    const int before = miPendingPreview--;
    if (before <= 1)
        ResetEntry(puzzle);
    for (const auto& [piece, row] : mvCounterRows)
        if (piece == puzzle && row->GetIcon() != nullptr)
        {
            const float scale = row->GetFittedIconScale();
            // Pieces can arrive faster than a pulse takes. The running pulse is stopped, and the
            // new one ends on the fitted scale, not on the current one, so an interrupted pulse
            // does not leave the icon enlarged.
            row->GetIcon()->stopAllActions();
            row->GetIcon()->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.3f * scale),
                                                               engine::ScaleTo::create(0.1f, scale)));
        }
}

// --- Delayed changes ---

void VillageInventoryInfoNode::RunDelayed(float delay, std::function<void()> change)
{
    // One change can wait at a time: a newer one replaces the older, and its delay starts from
    // now.
    stopActionByTag(kPendingActionTag);
    engine::Action* pending =
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(change)));
    // This tag is how `PrepareModeChange` and the next delayed change find the action to stop it.
    pending->setTag(kPendingActionTag);
    runAction(pending);
}

void VillageInventoryInfoNode::ScheduleChangeToBackpack(float delay)
{
    // While the board is blocked its explanation has to stay, so no return to the backpack is
    // scheduled.
    if (mbBoardBlocked)
        return;
    RunDelayed(delay, [this]() { ChangeToBackpack(); });
}

void VillageInventoryInfoNode::ScheduleChangeToActiveChallenges(float delay)
{
    RunDelayed(delay, [this]() { ChangeToActiveChallenges(); });
}

void VillageInventoryInfoNode::ChangeToToolDescriptionDelayed(EntityDefinition* tool, float delay)
{
    // The tool is held by a plain pointer, so it must still exist when the delay is over.
    RunDelayed(delay, [this, tool]() { ChangeToToolDescription(tool); });
}

// --- Touch, positions, finger ---

void VillageInventoryInfoNode::SetTouchEnabled(bool enabled)
{
    // The listener pointer also serves as the on/off state, so asking for the state already in
    // force does nothing and no second listener is added.
    if (enabled == (mpTouchListener != nullptr))
        return;
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* dispatcher = director != nullptr ? director->getEventDispatcher() : nullptr;
    if (!enabled)
    {
        if (dispatcher != nullptr)
            dispatcher->removeListener(mpTouchListener);
        mpTouchListener = nullptr;
        return;
    }
    // Without a dispatcher the pointer stays null and touch counts as off, so a later call can try
    // again.
    if (dispatcher == nullptr)
        return;
    mpTouchListener = engine::EventListenerTouchOneByOne::create();
    mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    dispatcher->addListenerForNode(mpTouchListener, this);
}

bool VillageInventoryInfoNode::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // The touch is claimed anywhere because the challenges react when it ends, and the end is
    // reported only for a claimed touch.
    if (mbChallengesMode)
        return true;
    if (touch == nullptr || mpBackpack == nullptr || !mpBackpack->isVisible())
        return false;
    const engine::Vec2 point = touch->getLocation();
    PuzzleDefinition* piece = mpBackpack->FindPuzzleAtWorldPoint(point);
    const Profile* profile = Profile::GetInstance();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // A touch beside the items, or on a piece the player has not unlocked, is left for others.
    if (piece == nullptr || profile == nullptr || !profile->IsPuzzleUnlocked(piece->miID) || scene == nullptr)
        return false;
    PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(piece);
    if (bubble == nullptr)
        return false;
    // The old bubble goes only once a new one exists, so a touch that comes to nothing does not
    // remove it.
    RemovePuzzleBubble();
    bubble->SetProgress(mpVillage != nullptr ? mpVillage->GetCollectibleQuantity(piece->miID) : 0);
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const engine::Size size = bubble->getContentSize();
    // Held inside the left and the top edge; the pointer keeps aiming at the finger.
    const float shift = std::max(size.width / 2.0f - point.x, 0.0f);
    float y = point.y + Config::GetInfoBubbleOffsetY();
    // Moves the bubble down by what would stick out at the top: in a window 640 high, y 600 with a
    // height of 100 goes back by 60 to 540.
    y += std::min(engine::Director::getInstance()->getWinSize().height - (y + size.height), 0.0f);
    // A bubble 200 wide at a touch of x 60 is moved 40 to the right, so it spans 0 to 200, and the
    // arrow moves 40 back to stay over the finger.
    bubble->setPosition(point.x + shift, y);
    bubble->PlaceArrow(-shift);
    scene->addChild(bubble, 32);
    // Kept alive by us too, so that a scene torn down first leaves no dangling pointer.
    bubble->retain();
    mpPuzzleBubble = bubble;
    post(new MRWEventPuzzleToResourceBubbleAppeared("PuzzleToResourceBubbleAppeared",
                                                    kMRWEventPuzzleToResourceBubbleAppeared));
    return true;
}

void VillageInventoryInfoNode::RemovePuzzleBubble()
{
    if (mpPuzzleBubble == nullptr)
        return;
    // Undoes both halves of showing it: its place in the scene and the extra reference taken in
    // `onTouchBegan`. Clearing the pointer makes a second call harmless, which matters because the
    // touch's end, a new bubble and the destructor all call this.
    mpPuzzleBubble->removeFromParent();
    mpPuzzleBubble->release();
    mpPuzzleBubble = nullptr;
}

void VillageInventoryInfoNode::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    RemovePuzzleBubble();
    if (mbChallengesMode && mpChallengesNode != nullptr && touch != nullptr)
        mpChallengesNode->HandleTouchEnded(touch->getLocation());
}

engine::Vec2 VillageInventoryInfoNode::GetResourceIconWorldPosition(std::int32_t resourceId)
{
    // The answer depends on what is on show: the challenges first, then a visible backpack, then
    // the counter row that makes this resource. If none of these fits, it is the world position of
    // the counters' container, so callers get a point on the panel.
    if (mbChallengesMode)
        return mpChallengesNode != nullptr ? mpChallengesNode->GetIconWorldPosition(resourceId) : engine::Vec2::ZERO;
    if (mpBackpack != nullptr && mpBackpack->isVisible())
        return mpBackpack->GetItemWorldPosition(resourceId);
    for (const auto& [piece, row] : mvCounterRows)
        if (piece->miResourceId == resourceId && row->GetIcon() != nullptr)
            return row->convertToWorldSpace(row->GetIcon()->getPosition());
    return convertToWorldSpace(mpResourceCountersContainer->getPosition());
}

void VillageInventoryInfoNode::ShowFingerPointerOnResource(int resourceId)
{
    // Remembered before anything can fail, so `ChangeToBackpack` tries again later if the finger
    // cannot be shown now.
    miFingerResourceId = resourceId;
    if (mpBackpack == nullptr || mpOwner == nullptr)
        return;
    const engine::Vec2 world = mpBackpack->GetItemWorldPosition(resourceId);
    // A zero position is taken to mean that there is no item to point at.
    if (world == engine::Vec2::ZERO)
        return;
    mpOwner->removeChildByTag(kFingerTag);
    FingerPointer* finger = FingerPointer::create(kFingerPointerTouchAndHold, -40.0f);
    if (finger == nullptr)
        return;
    // The finger is a child of the owner, not of this panel, so the world point is converted into
    // the owner's space. The tag is how it is found again for removal.
    finger->setPosition(mpOwner->convertToNodeSpace(world));
    finger->setOpacity(0);
    mpOwner->addChild(finger, INT_MAX, kFingerTag);
    finger->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
}

void VillageInventoryInfoNode::HideFingerPointer()
{
    // Forgetting the resource is what keeps the finger away; otherwise the next change to the
    // backpack would bring it back.
    miFingerResourceId = -1;
    if (mpOwner != nullptr)
        mpOwner->removeChildByTag(kFingerTag);
}

void VillageInventoryInfoNode::HighlightPuzzle(std::int32_t puzzleId)
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* piece = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    // Such a piece leaves an earlier highlight as it was.
    if (piece == nullptr || piece->miResourceId <= 0)
    {
        engine::log("VillageInventoryInfoNode: piece %d makes no resource to highlight", puzzleId);
        return;
    }
    miHighlightedPuzzleId = puzzleId;
    ShowFingerPointerOnResource(piece->miResourceId);
}

void VillageInventoryInfoNode::ClearHighlight()
{
    // Without a highlight it returns at once, so a finger shown directly through
    // `ShowFingerPointerOnResource` is not taken away.
    if (miHighlightedPuzzleId == -1)
        return;
    miHighlightedPuzzleId = -1;
    HideFingerPointer();
}

// --- Events ---

int VillageInventoryInfoNode::PieceDelta(const PuzzleDefinition* piece, bool removed) const
{
    const Profile* profile = Profile::GetInstance();
    const int multiplier = profile != nullptr ? profile->miResourceMultiplier : 1;
    // The two factors multiply: a profile multiplier of 2 and a piece with the doubling flag give
    // 4, and -4 when the piece leaves the chain.
    const int delta = multiplier * (piece != nullptr && piece->HasFlag(kDoublingFlag) ? 2 : 1);
    return removed ? -delta : delta;
}

// Called for a piece joining the chain (`added`) or leaving it. The piece must not be null, which
// `HandleEvent` checks. Changes here are previews; the real counts follow when the pieces are
// destroyed.
void VillageInventoryInfoNode::OnPuzzleChained(PuzzleDefinition* piece, bool added, bool moreThanOne)
{
    if (mbChallengesMode)
    {
        if (piece->IsTurnObstacle())
            ChangeToPuzzleDescription(piece);
        else
        {
            ChangeToActiveChallenges();
            if (mpChallengesNode != nullptr)
                mpChallengesNode->ShowChallengeForPiece(piece);
        }
        return;
    }
    const int delta = PieceDelta(piece, !added);
    // The counts of the chain before are dropped, and the first piece is kept because a map at the
    // start decides both the target and the length needed.
    if (!moreThanOne)
    {
        ClearCounters();
        mpNextPuzzleContainer->removeAllChildren();
        mpNextPuzzleCounter = nullptr;
        mNextPuzzleValues = NextPuzzleValues{};
        mbChainStartsWithMap = piece->IsMap();
        mpChainFirstPuzzle = piece;
    }
    if (mbMergeChain)
    {
        // A next group of -1 means the piece merges into nothing, so its description is shown
        // instead of a counter.
        if (piece->miNextGroupId == -1)
            ChangeToPuzzleDescription(piece);
        else
        {
            // Has to come before the progress is added, because a merge chain counts only the
            // current piece.
            ChangeToNextPuzzleCounter(piece);
            AddPuzzleProgress(piece, delta, true);
        }
        return;
    }
    if (resourceOf(piece) == nullptr)
    {
        ChangeToPuzzleDescription(piece);
        return;
    }
    AddResourceCounter(piece, true);
    AddPuzzleProgress(piece, delta, true);
    if (!added)
    {
        // When the last piece of a kind leaves the chain, its counter has nothing to show. With 3
        // stored, chaining one piece previews 4; taking it back gives 3 again, and the row is
        // removed.
        auto found = mmCounterValues.find(piece);
        if (found != mmCounterValues.end() && found->second.previewProgress == found->second.progress &&
            found->second.progress == found->second.baseProgress)
            RemoveResourceCounter(piece);
    }
}

void VillageInventoryInfoNode::RegisterEvents()
{
    // Each of these types has a case in `HandleEvent`; a new case there needs its type added here
    // as well.
    for (MRWEventType type :
         {kMRWEventPuzzleChained, kMRWEventCollectCancelled, kMRWEventPuzzleDestroyed, kMRWEventPuzzlesCollected,
          kMRWEventSeaBoardMapShuffleChainStarted, kMRWEventSeaBoardShipMovementChainStarted, kMRWEventBoardBlocked,
          kMRWEventBoardBlockResolved, kMRWEventPuzzleSelected, kMRWEventPuzzleSelected146,
          kMRWEventChangeInventoryNodeToBackpack, kMRWEventChangeInventoryNodeToToolDescription,
          kMRWEventAllFlyingPuzzlesDestroyed, kMRWEventChangeInventoryNodeToActiveChallenges,
          kMRWEventAchievementEventObstacleActivated159, kMRWEventResourceFound, kMRWEventPopupDestroyed,
          kMRWEventCleanInfoNode})
        registerForEvent(this, type);
}

bool VillageInventoryInfoNode::HandleEvent(const MRWEvent& event)
{
    const Config* config = Config::GetInstance();
    switch (event.GetType())
    {
    // These events decide what the next chain counts towards: resources after these two, the next
    // piece after the map shuffle.
    case kMRWEventPuzzleSelected:
    case kMRWEventSeaBoardShipMovementChainStarted: mbMergeChain = false; break;
    case kMRWEventSeaBoardMapShuffleChainStarted: mbMergeChain = true; break;
    case kMRWEventPuzzlesCollected:
    {
        const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData());
        if (mbBoardBlocked || collected == nullptr)
            break;
        if (mbChallengesMode)
        {
            ChangeToActiveChallenges();
            std::vector<const PuzzleDefinition*> pieces;
            for (const BoardPiece* piece : collected->mvPuzzles)
                if (piece != nullptr && piece->GetDefinition() != nullptr)
                    pieces.push_back(piece->GetDefinition());
            if (mpChallengesNode != nullptr)
                mpChallengesNode->ShowChallengeForPieces(pieces);
            break;
        }
        // Pieces of a chain were already previewed one by one as they joined, so adding them here
        // would count them twice.
        if (collected->mbByChain)
            break;
        for (const BoardPiece* piece : collected->mvPuzzles)
        {
            PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            if (kind == nullptr || resourceOf(kind) == nullptr)
                continue;
            AddResourceCounter(kind, false);
            // A preview only: the matching `kMRWEventPuzzleDestroyed` events turn it into real
            // progress.
            AddPuzzleProgress(kind, PieceDelta(kind, false), true);
        }
        break;
    }
    case kMRWEventCollectCancelled:
        if (mbChallengesMode)
        {
            ScheduleChangeToActiveChallenges(kReturnDelay);
            break;
        }
        // Throws the previews away by reading the village again, before the delayed return to the
        // backpack.
        RefreshAllResourceCounters();
        mNextPuzzleValues = NextPuzzleValues{};
        RefreshNextPuzzleCounter();
        ScheduleChangeToBackpack(kReturnDelay);
        break;
    case kMRWEventPuzzleChained:
        if (const auto* data = dynamic_cast<const MRWEventData<std::tuple<Puzzle*, bool, bool>>*>(event.GetData()))
        {
            const auto& [piece, added, moreThanOne] = data->GetValue();
            if (piece != nullptr && piece->GetDefinition() != nullptr)
                OnPuzzleChained(piece->GetDefinition(), added, moreThanOne);
        }
        break;
    case kMRWEventPuzzleDestroyed:
    {
        const auto* data = dynamic_cast<const MRWEventData<Puzzle*>*>(event.GetData());
        PuzzleDefinition* kind = data != nullptr && data->GetValue() != nullptr ? data->GetValue()->GetDefinition() : nullptr;
        if (kind == nullptr)
            break;
        if (mbChallengesMode)
        {
            ChangeToActiveChallenges();
            if (mpChallengesNode != nullptr)
                mpChallengesNode->RefreshChallengeText();
            break;
        }
        AddPuzzleProgress(kind, PieceDelta(kind, false), false);
        // Remembered over all the pieces, so the top bar is told once, after the last one has
        // landed, and not for each piece.
        mbCoinsGained = mbCoinsGained || kind->miGoldPerPiece > 0;
        mbRunesGained = mbRunesGained || kind->miRunesPerPiece >= 1;
        break;
    }
    case kMRWEventAllFlyingPuzzlesDestroyed:
        if (mbChallengesMode)
        {
            ScheduleChangeToActiveChallenges(kReturnDelay);
            break;
        }
        // The delay leaves the final counts readable for a moment before the backpack takes over.
        ScheduleChangeToBackpack(kReturnDelay);
        if (mbCoinsGained)
        {
            mbCoinsGained = false;
            post(new MRWEventUpdateTopBar("UpdateTopBar", kMRWEventUpdateTopBar, new ActionIntBoolData(1, true)));
        }
        if (mbRunesGained)
        {
            mbRunesGained = false;
            post(new MRWEventUpdateTopBar("UpdateTopBar", kMRWEventUpdateTopBar, new ActionIntBoolData(32, true)));
        }
        break;
    case kMRWEventBoardBlocked:
        // From here on collected pieces and scheduled returns to the backpack are ignored, so the
        // explanation stays until the block is resolved.
        mbBoardBlocked = true;
        ChangeToBlockedDescription();
        break;
    case kMRWEventBoardBlockResolved: mbBoardBlocked = false; break;
    case kMRWEventPuzzleSelected146:
        if (const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            if (mpBackpack != nullptr && config != nullptr)
                mpBackpack->RevealItem(config->GetPuzzleDefinition(data->GetValue()));
        break;
    case kMRWEventAchievementEventObstacleActivated159:
        if (const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
        {
            const ChallengeManager* manager = ChallengeManager::GetInstance();
            if (mbChallengesMode && mpChallengesNode != nullptr && manager != nullptr &&
                manager->FindChallengeById(data->GetValue()) != nullptr)
            {
                mpChallengesNode->RefreshChallengeText();
                mpChallengesNode->ScheduleRebuild();
            }
        }
        break;
    case kMRWEventChangeInventoryNodeToBackpack: ChangeToBackpack(); break;
    case kMRWEventChangeInventoryNodeToToolDescription:
        if (const auto* data =
                dynamic_cast<const MRWEventData<std::pair<EntityDefinition*, float>>*>(event.GetData()))
            ChangeToToolDescriptionDelayed(data->GetValue().first, data->GetValue().second);
        break;
    case kMRWEventChangeInventoryNodeToActiveChallenges: ChangeToActiveChallenges(); break;
    case kMRWEventResourceFound:
        if (const auto* data = dynamic_cast<const ActionIntIntData*>(event.GetData()))
        {
            const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(data->miFirst) : nullptr;
            PuzzleDefinition* active = resource != nullptr ? config->GetPuzzleDefinition(resource->GetActivePuzzleId()) : nullptr;
            if (mpBackpack == nullptr || active == nullptr || mpVillage == nullptr)
                break;
            // Added in 64 bits and capped, so a stock of 2147483640 plus 100 ends at 2147483647
            // and does not wrap to a negative number.
            const long long quantity =
                static_cast<long long>(mpVillage->GetResourceQuantity(resource->GetId())) + data->miSecond;
            // Only noted here; the numbers move once the chest popup has closed and the player can
            // see the backpack again.
            mmFoundResources.emplace(active, static_cast<int>(std::min<long long>(quantity, INT_MAX)));
        }
        break;
    case kMRWEventPopupDestroyed:
    {
        const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        if (data == nullptr || data->GetValue() == nullptr || data->GetValue()->GetPopupType() != kChestPopupType ||
            mpBackpack == nullptr)
            break;
        bool rebuild = false;
        for (const auto& [piece, quantity] : mmFoundResources)
        {
            rebuild = rebuild || (mpBackpack->GetItemQuantity(piece) != 0 && quantity > 0);
            mpBackpack->AnimateItemQuantity(piece, quantity);
        }
        mmFoundResources.clear();
        // Waits until the loop is done, because it replaces the backpack the loop works on.
        if (rebuild)
            CreateBackpack();
        break;
    }
    case kMRWEventCleanInfoNode: ClearCounters(); break;
    default: break;
    }
    return false;
}
