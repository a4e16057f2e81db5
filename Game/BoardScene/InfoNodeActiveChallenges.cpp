/*
 * Shows the challenges that are not completed as pages inside a board panel, one page at a time.
 * Rebuild is the centre: it drops the child nodes, rereads the list from ChallengeManager if
 * asked, then builds either a page or the empty notice. A touch goes through HandleTouchEnded to
 * SwapChallenges, which slides in the next page without a rebuild, while a search by piece jumps
 * to its page through Rebuild. The child pointers are the shared state: methods test them for null
 * to learn what is on display, so they must be cleared whenever the children are removed.
 */
#include "BoardScene/InfoNodeActiveChallenges.h"

#include "Almanac/ChallengeRepresentationNode.h"
#include "BoardScene/SidePanelParts.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "UI/ScrollableTextField.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "math/Rect.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"

#include <cmath>
#include <cstdio>

namespace {

const engine::Color3B kPageColour(128, 101, 82);
const engine::Color3B kHintColour(128, 101, 82);
const engine::Color3B kQuestColour(97, 62, 34);
// Darker than the pale grey of dark panels: the pack's panel is light.
const engine::Color3B kEmptyColour(128, 101, 82);

std::string pageText(int page, int count)
{
    // Large enough for two ints of full length: 11 characters each, the slash and the end mark
    // make 24.
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", page, count);
    return text;
}

} // namespace

// The node is deleted by hand if init fails, because it has not yet been handed to the autorelease
// pool. On success the pool holds it, so the caller has to add it to a parent or retain it.
VillageInventoryInfoNode::ActiveChallengesNode* VillageInventoryInfoNode::ActiveChallengesNode::create(
    int kind, const engine::Size& size, int challengeId)
{
    auto* node = new ActiveChallengesNode();
    if (!node->init(kind, size, challengeId))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Kind, id and size must be stored before Rebuild, which reads them to fetch the list and lay out
// the page.
bool VillageInventoryInfoNode::ActiveChallengesNode::init(int kind, const engine::Size& size, int challengeId)
{
    if (!engine::Node::init())
        return false;
    miKind = kind;
    miChallengeId = challengeId;
    mSize = size;
    setContentSize(size);
    Rebuild(0, true);
    return true;
}

ChallengeDefinition* VillageInventoryInfoNode::ActiveChallengesNode::ShownChallenge() const
{
    return mpShownNode != nullptr ? mpShownNode->GetChallenge() : nullptr;
}

// Index counts from 0 in the list as it stands after an optional reload. An index outside the list
// is not an error: it leads to the empty notice, as index 0 does with an empty list.
void VillageInventoryInfoNode::ActiveChallengesNode::Rebuild(int index, bool reload)
{
    removeAllChildren();
    if (reload)
    {
        mvChallenges.clear();
        const ChallengeManager* manager = ChallengeManager::GetInstance();
        // Without a manager or a list the loop is skipped and the list stays empty, so the empty
        // notice follows.
        if (const auto* list = manager != nullptr ? manager->GetChallengeList(miKind, miChallengeId) : nullptr)
            for (ChallengeDefinition* challenge : *list)
                if (challenge != nullptr && challenge->miState != kChallengeStateCompleted)
                    mvChallenges.push_back(challenge);
    }
    // These pointed at children that have just been removed. RefreshQuestProgress creates its
    // label only when the pointer is null, so a stale one would make it write to a removed node.
    mpClip = nullptr;
    mpShownNode = nullptr;
    mpIncomingNode = nullptr;
    mpNoChallengesField = nullptr;
    mpPageLabel = nullptr;
    mpSwapHintLabel = nullptr;
    mpQuestProgressLabel = nullptr;
    mpEmptyLabel = nullptr;
    // A slide in progress lost its pages above, and with them the callback that clears this flag.
    // Left set, it would block later swaps.
    mbSwapping = false;
    miIndex = index;
    // Matters when the list is kept: its challenges may have been completed since it was read. One
    // open challenge is enough to go on showing pages.
    bool anyOpen = false;
    for (const ChallengeDefinition* challenge : mvChallenges)
        anyOpen = anyOpen || challenge->miState != kChallengeStateCompleted;
    if (anyOpen && miIndex >= 0 && static_cast<std::size_t>(miIndex) < mvChallenges.size())
        ShowPage();
    else
        ShowEmpty();
}

// Needs miIndex to lie within the list, which Rebuild has checked. If the page node cannot be
// made, the panel stays blank and the clip stays null, so SwapChallenges does nothing.
void VillageInventoryInfoNode::ActiveChallengesNode::ShowPage()
{
    mpShownNode = ChallengeRepresentationNode::create(mvChallenges[static_cast<std::size_t>(miIndex)], -1, true,
                                                      mSize.width);
    if (mpShownNode == nullptr)
        return;
    const engine::Size shown = mpShownNode->getContentSize();
    // The stencil is an opaque rectangle of the page's size. It hides the parts of the two pages
    // that lie outside this area during a slide.
    mpClip = engine::ClippingNode::create(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                                                     shown.width, shown.height));
    mpClip->addChild(mpShownNode);
    addChild(mpClip);
    const int count = static_cast<int>(mvChallenges.size());
    // A single challenge gets neither page number nor hint, since there is nothing to swap to.
    if (count >= 2)
    {
        mpPageLabel = sidepanel::MakeLabel(pageText(miIndex + 1, count), 3, kPageColour);
        addChild(mpPageLabel);
        mpSwapHintLabel = sidepanel::MakeLabel(sidepanel::Localised("info_swap"), 0, kHintColour);
        addChild(mpSwapHintLabel);
    }
    RefreshQuestProgress();
    // The page is aligned to the panel's top and the rest forms a strip below it. A 200-high panel
    // with a 150-high page leaves a strip of 50, with the hint at height 25.
    const float clipY = mSize.height - shown.height;
    mpClip->setPosition(0.0f, clipY);
    // Centred in the room the page number leaves, which a long hint would otherwise touch.
    const float pageRoom = mpPageLabel != nullptr ? mpPageLabel->getContentSize().width + 12.0f : 0.0f;
    if (mpSwapHintLabel != nullptr)
    {
        mpSwapHintLabel->setPosition((mSize.width - pageRoom) / 2.0f, clipY / 2.0f);
        // A long translation shrinks into that room rather than leave the panel.
        const float room = mSize.width - pageRoom - 12.0f;
        // With a panel 300 wide and a page number 30 wide, pageRoom is 42 and room is 246. A hint
        // 300 wide is then scaled to 0.82.
        const float width = mpSwapHintLabel->getContentSize().width;
        if (width > room && room > 0.0f)
            mpSwapHintLabel->setScale(room / width);
    }
    if (mpPageLabel != nullptr)
        mpPageLabel->setPosition(mSize.width - 6.0f - mpPageLabel->getContentSize().width / 2.0f,
                                 mpPageLabel->getContentSize().height / 2.0f + 2.0f);
}

// Does nothing unless the shown challenge is a royal quest. The share is rounded up, so small
// progress does not read as zero: 1 of 300 gives 0.33 and shows 1%. It is not capped, so 5 of 4
// shows 125%.
void VillageInventoryInfoNode::ActiveChallengesNode::RefreshQuestProgress()
{
    const ChallengeDefinition* challenge = ShownChallenge();
    if (challenge == nullptr || challenge->miManagerType != kChallengeCategoryRoyalQuest)
        return;
    const ChallengeManager* manager = ChallengeManager::GetInstance();
    const int progress = manager != nullptr ? manager->GetRoyalQuestUserProgress() : 0;
    // A quest without a target is done from the start.
    const int percent = challenge->miTargetAmount > 0
                            ? static_cast<int>(std::ceil(static_cast<double>(progress) /
                                                         static_cast<double>(challenge->miTargetAmount) * 100.0))
                            : 100;
    char text[160];
    std::snprintf(text, sizeof text, "%s %i%%", sidepanel::Localised("sq_collected").c_str(), percent);
    // The label is made on the first call after a rebuild and reused afterwards, so repeated
    // refreshes do not pile up labels.
    if (mpQuestProgressLabel == nullptr)
    {
        mpQuestProgressLabel = sidepanel::MakeLabel(text, 0, kQuestColour);
        addChild(mpQuestProgressLabel);
    }
    else
        mpQuestProgressLabel->setString(text);
    const float clipY = mpClip != nullptr ? mpClip->getPositionY() : 0.0f;
    mpQuestProgressLabel->setPosition(mSize.width - 12.0f - mpQuestProgressLabel->getContentSize().width / 2.0f,
                                      clipY / 2.0f - 2.0f);
}

void VillageInventoryInfoNode::ActiveChallengesNode::ShowEmpty()
{
    mpNoChallengesField = NoChallengesTextField::create(engine::Size(mSize.width, 90.0f));
    if (mpNoChallengesField != nullptr)
    {
        // Anchored at its top-left corner, so the field hangs down from a point 9 above the
        // panel's top edge.
        mpNoChallengesField->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        mpNoChallengesField->setPosition(13.0f, mSize.height + 9.0f);
        addChild(mpNoChallengesField);
    }
    mpEmptyLabel = sidepanel::MakeLabel(sidepanel::Localised("info_missions_t2"), 2, kEmptyColour);
    if (mpEmptyLabel == nullptr)
        return;
    mpEmptyLabel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpEmptyLabel->setPosition(13.0f, 1.0f);
    // The hint is one line under the field: a long translation shrinks rather than leave the strip.
    const float room = mSize.width - 26.0f;
    const float width = mpEmptyLabel->getContentSize().width;
    if (width > room && room > 0.0f)
        mpEmptyLabel->setScale(room / width);
    addChild(mpEmptyLabel);
}

// Ignored while a slide is running, so touches in quick succession do not start overlapping
// slides. It also needs a second challenge and a page on display.
void VillageInventoryInfoNode::ActiveChallengesNode::SwapChallenges()
{
    const int count = static_cast<int>(mvChallenges.size());
    if (mbSwapping || count < 2 || mpShownNode == nullptr || mpClip == nullptr)
        return;
    // Wraps round: with three challenges the index goes 0, 1, 2 and back to 0.
    const int next = (miIndex + 1) % count;
    mpIncomingNode =
        ChallengeRepresentationNode::create(mvChallenges[static_cast<std::size_t>(next)], -1, true, mSize.width);
    if (mpIncomingNode == nullptr)
        return;
    // The new page starts directly to the right of the old one. It comes to rest in the old one's
    // place if the page is as wide as the panel, because the offset uses the page's width and the
    // step the panel's.
    mpIncomingNode->setPosition(mpShownNode->getPosition() +
                                engine::Vec2(mpShownNode->getContentSize().width, 0.0f));
    mpClip->addChild(mpIncomingNode);
    const engine::Vec2 step(-mSize.width, 0.0f);
    // The old page removes itself once it has slid out; nothing else here takes it off the clip.
    mpShownNode->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveBy::create(kSwapSeconds, step)), engine::RemoveSelf::create(true)));
    mpIncomingNode->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveBy::create(kSwapSeconds, step)),
        engine::CallFunc::create([this]() { mbSwapping = false; })));
    // The new page counts as shown from the start of the slide, so ShownChallenge and the text
    // refresh already refer to it while it moves.
    mpShownNode = mpIncomingNode;
    mpIncomingNode = nullptr;
    miIndex = next;
    if (mpPageLabel != nullptr)
        mpPageLabel->setString(pageText(next + 1, count));
    // Set after the last early return: a swap that failed to build its page would otherwise leave
    // the flag on with no callback to clear it.
    mbSwapping = true;
    RefreshQuestProgress();
}

// The bounding box is in the parent's coordinates, so the point is converted to the parent's space
// and not to this node's. A touch anywhere in the panel counts, not just one on the hint.
void VillageInventoryInfoNode::ActiveChallengesNode::HandleTouchEnded(const engine::Vec2& worldPoint)
{
    if (getParent() == nullptr)
        return;
    if (getBoundingBox().containsPoint(getParent()->convertToNodeSpace(worldPoint)))
        SwapChallenges();
}

// Takes the first challenge whose target is this piece; a found value equal to the list's size
// means none. If that page is already on display nothing is rebuilt, so a running slide is not cut
// short.
void VillageInventoryInfoNode::ActiveChallengesNode::ShowChallengeForPiece(const PuzzleDefinition* piece)
{
    if (mpShownNode == nullptr || piece == nullptr)
        return;
    std::size_t found = mvChallenges.size();
    for (std::size_t i = 0; i < mvChallenges.size(); ++i)
        if (mvChallenges[i]->miTargetId == piece->miID)
        {
            found = i;
            break;
        }
    // The list must not be reloaded here, since the index was found in the present one and a fresh
    // list could be ordered differently.
    if (found < mvChallenges.size() && static_cast<int>(found) != miIndex)
        Rebuild(static_cast<int>(found), false);
}

// A piece whose challenge is already on display leaves the index as it was, so the search goes on
// and a later piece may still turn the page.
void VillageInventoryInfoNode::ActiveChallengesNode::ShowChallengeForPieces(
    const std::vector<const PuzzleDefinition*>& pieces)
{
    for (const PuzzleDefinition* piece : pieces)
    {
        const int before = miIndex;
        ShowChallengeForPiece(piece);
        if (miIndex != before)
            return;
    }
}

void VillageInventoryInfoNode::ActiveChallengesNode::RefreshChallengeText()
{
    if (mpShownNode != nullptr)
        mpShownNode->RefreshText();
    RefreshQuestProgress();
}

// Waits one second, then rereads the list and returns to the first page. A further call within
// that second cancels the pending action and starts the wait again, so a burst of calls ends in
// one rebuild.
void VillageInventoryInfoNode::ActiveChallengesNode::ScheduleRebuild()
{
    stopActionByTag(kRebuildActionTag);
    engine::Action* rebuild = engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                       engine::CallFunc::create([this]() { Rebuild(0, true); }));
    rebuild->setTag(kRebuildActionTag);
    // Run on this node and not on a child, because the children are removed by the rebuild itself.
    runAction(rebuild);
}

// A target id of -1 accepts every resource; otherwise the target piece must yield the given one.
// Vec2::ZERO stands for no match, so callers should test for it before using the position.
engine::Vec2 VillageInventoryInfoNode::ActiveChallengesNode::GetIconWorldPosition(std::int32_t resourceId) const
{
    const ChallengeDefinition* challenge = ShownChallenge();
    if (challenge == nullptr)
        return engine::Vec2::ZERO;
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* target = config != nullptr ? config->GetPuzzleDefinition(challenge->miTargetId) : nullptr;
    if (challenge->miTargetId == -1 || (target != nullptr && target->miResourceId == resourceId))
        return mpShownNode->GetIconWorldPosition();
    return engine::Vec2::ZERO;
}
