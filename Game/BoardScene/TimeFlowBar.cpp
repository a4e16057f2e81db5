/*
 * Base of the board bars: it holds the move counters, tracks which bar is current and turns the
 * board's move events into changes of those counters. `Create` picks the bar for a mode, makes it
 * current, gives it an info node and registers it for events. `HandleEvent` then routes moves to
 * `SpendMoves` or `AddIslandMoves`, whose virtual parts let a board's bar update its picture, and
 * passes free moves on to the info node.
 */
#include "BoardScene/TimeFlowBar.h"

#include "BoardScene/FarmTimeFlowBar.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "BoardScene/TimeBarInfoNode.h"

#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/PuzzleFreeMoveDoneData.h"
#include "Rules/PuzzleMovesRestoredData.h"
#include "Rules/PuzzlesMoveDoneData.h"


TimeFlowBar* TimeFlowBar::spCurrent = nullptr;

TimeFlowBar::TimeFlowBar(int season, int boardMode) : miBoardMode(boardMode), miCurrentSeason(season) {}

// `Stop` clears the shared pointer so that `GetCurrent` cannot return a destroyed bar.
TimeFlowBar::~TimeFlowBar()
{
    unregisterFromAllEvents(this);
    Stop();
}

TimeFlowBar* TimeFlowBar::Create(int boardMode, float width)
{
    TimeFlowBar* bar = nullptr;
    switch (boardMode)
    {
    case 1: bar = FarmTimeFlowBar::create(width); break;
    case 2: bar = MineTimeFlowBar::create(width); break;
    case 3: bar = SeaTimeFlowBar::create(width); break;
    default: return nullptr;
    }
    if (bar == nullptr)
        return nullptr;
    // Replaces whichever bar was current. The old one's later `Stop` or destruction leaves this
    // one in place.
    bar->Start();
    bar->mpInfoNode = TimeBarInfoNode::create();
    if (bar->mpInfoNode != nullptr)
    {
        const engine::Size& size = bar->getContentSize();
        bar->mpInfoNode->setPosition(size.width / 2.0f, size.height / 2.0f);
        // Panels keep clear of the farm's calendar.
        const engine::Node* calendar = bar->GetCalendarNode();
        bar->mpInfoNode->SetRoom(0.0f, calendar != nullptr ? calendar->getBoundingBox().getMinX() : size.width);
        bar->addChild(bar->mpInfoNode, kInfoNodeZOrder);
    }
    // Comes last, so the info node and its room are set up before the bar listens.
    bar->RegisterEvents();
    return bar;
}

void TimeFlowBar::Start()
{
    spCurrent = this;
}

void TimeFlowBar::Stop()
{
    // Only the current bar may clear the pointer; a bar that was already replaced must not switch
    // off its successor.
    if (spCurrent == this)
        spCurrent = nullptr;
}

int TimeFlowBar::FindSeasonPosition() const
{
    long long sum = 0;
    for (std::size_t i = 0; i < mvTierLengths.size(); ++i)
    {
        // A season ends when its running sum is reached: with lengths of 5 each, 4 moves used
        // gives position 0, and 5 gives position 1. The sum is 64-bit so that long lengths do not
        // overflow it. A length without a matching id gives -1, which keeps callers from indexing
        // past the ids.
        sum += mvTierLengths[i];
        if (miMovesUsed < sum)
            return i < mvTierIds.size() ? static_cast<int>(i) : -1;
    }
    return -1;
}

// The base ignores island moves, so a bar that counts them has to override this.
void TimeFlowBar::AddIslandMoves(int) {}

void TimeFlowBar::RegisterEvents()
{
    for (MRWEventType type : {kMRWEventPuzzlesMoveDone, kMRWEventPuzzlesFreeMoveDone, kMRWEventPuzzlesMovesRestored,
                              kMRWEventPuzzlesCollected})
        registerForEvent(this, type);
}

bool TimeFlowBar::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
        OnPuzzlesCollected();
        break;
    case kMRWEventPuzzlesMoveDone:
        if (const auto* move = dynamic_cast<const PuzzlesMoveDoneData*>(event.GetData()))
        {
            // The first flag marks a move of the sea's island.
            if (move->mbFirstFlag)
                AddIslandMoves(move->miMovesUsed);
            else
                SpendMoves(move->miMovesUsed, true);
        }
        break;
    case kMRWEventPuzzlesFreeMoveDone:
        if (const auto* free = dynamic_cast<const PuzzleFreeMoveDoneData*>(event.GetData()))
            ShowFreeMovesInfo(free->mmFreeMoves);
        break;
    case kMRWEventPuzzlesMovesRestored:
        // An undo: only what differs is applied.
        if (const auto* restored = dynamic_cast<const PuzzleMovesRestoredData*>(event.GetData()))
        {
            // Totals come back, but `SpendMoves` takes a difference: 8 moves used and 5 restored
            // passes -3. A negative number gives moves back and sends no low-moves event.
            if (restored->miMoves != GetMoves())
                SpendMoves(restored->miMoves - GetMoves(), false);
            if (restored->miIslandMoves != GetIslandMoves())
                AddIslandMoves(restored->miIslandMoves - GetIslandMoves());
            if (!restored->mmFreeMoves.empty())
                ShowFreeMovesInfo(restored->mmFreeMoves);
        }
        break;
    default:
        break;
    }
    return false;
}

void TimeFlowBar::InitFromRuleset(GameRuleset*) {}

void TimeFlowBar::Reset(int moves, int maxMoves, int maxMineMoves, int islandMoves, int maxIslandMoves,
                        int movesMultiplier, const std::vector<int>& seasonsLengths,
                        const std::vector<int>& seasonsIndices, int currentSeason)
{
    miMovesUsed = moves;
    miMovesLimit = maxMoves;
    miMaxMineMoves = maxMineMoves;
    miSecondMovesUsed = islandMoves;
    miSecondMovesLimit = maxIslandMoves;
    miMovesMultiplier = movesMultiplier;
    mvTierLengths = seasonsLengths;
    mvTierIds = seasonsIndices;
    miCurrentSeason = currentSeason;
}

void TimeFlowBar::AddMoves(int moves, float)
{
    miMovesUsed += moves;
}

void TimeFlowBar::SpendMoves(int moves, bool animated)
{
    // Goes through the virtual `AddMoves`, so the board's own bar updates its picture as well. It
    // runs before the event, so a listener that asks for the moves left gets the new number.
    AddMoves(moves, animated ? GetAnimationDuration() : 0.0f);
    // The manager is checked before the event is created, so without one nothing is allocated.
    if (moves >= 1 && MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent3OrLessMovesLeft("MRWEventType::kMRWEvent3OrLessMovesLeft", kMRWEvent3OrLessMovesLeft));
}

void TimeFlowBar::ShowBonusInfo(int puzzleId)
{
    if (mpInfoNode != nullptr)
        mpInfoNode->QueueBonusPiece(puzzleId);
}

void TimeFlowBar::HideBonusInfo()
{
    if (mpInfoNode != nullptr)
        mpInfoNode->HideBonusPiece();
}

void TimeFlowBar::ShowFreeMovesInfo(const std::map<int, int>& freeMoves)
{
    if (mpInfoNode != nullptr)
        mpInfoNode->QueueFreeMoves(freeMoves);
}
