#pragma once

#include "Foundation/MRWEventListener.h"

#include "scene/Node.h"

#include <map>
#include <vector>

class GameRuleset;
class TimeBarInfoNode;

// The bar across the top of a board that counts its moves: the base of the farm's calendar, the
// mine's moves and the sea's ship and island moves. One bar runs at a time, and the board and
// its scene reach it only as the current bar.
//
// The two move counters live here, where the board reads and writes them; the bars of the three
// boards draw them and override what they count differently. A bar only listens to the board's
// move events when `Create` made it.
class TimeFlowBar : public engine::Node, public MRWEventListener
{
public:
    static constexpr int kInfoNodeZOrder = 20;

    explicit TimeFlowBar(int season = 1, int boardMode = 0);
    TimeFlowBar(const TimeFlowBar&) = delete;
    TimeFlowBar& operator=(const TimeFlowBar&) = delete;
    ~TimeFlowBar() override;

    // The bar of the mode (1 farm, 2 mine, 3 sea), with its info node, now the current one and
    // listening; null for any other mode, which leaves the current bar as it was.
    static TimeFlowBar* Create(int boardMode, float width);
    // Null while no board's bar runs.
    static TimeFlowBar* GetCurrent() { return spCurrent; }
    static TimeFlowBar* GetRunning() { return spCurrent; }
    // Makes this bar the current one until Stop or its destruction.
    void Start();
    void Stop();

    virtual void AddIslandMoves(int moves);
    // Never consumes the event.
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    virtual void InitFromRuleset(GameRuleset* ruleset);
    // Every counter at once, as a board's snapshot gives them back.
    virtual void Reset(int moves, int maxMoves, int maxMineMoves, int islandMoves, int maxIslandMoves,
                       int movesMultiplier, const std::vector<int>& seasonsLengths,
                       const std::vector<int>& seasonsIndices, int currentSeason);
    // 1 to 4 on the farm; on the mine board the mine tier.
    virtual int GetCurrentSeason() const { return miCurrentSeason; }
    virtual const std::vector<int>& GetSeasonsLengths() const { return mvTierLengths; }
    virtual const std::vector<int>& GetSeasonsIndices() const { return mvTierIds; }
    // Moves used, and allowed.
    virtual int GetMoves() const { return miMovesUsed; }
    virtual int GetMaxMoves() const { return miMovesLimit; }
    virtual int GetIslandMoves() const { return miSecondMovesUsed; }
    virtual int GetMaxIslandMoves() const { return miSecondMovesLimit; }
    virtual int GetMaxMineMoves() const { return miMaxMineMoves; }
    virtual int GetMovesMultiplier() const { return miMovesMultiplier; }
    // Seconds.
    virtual float GetAnimationDuration() const { return 0.1f; }
    // The farm's calendar picture; null elsewhere.
    virtual engine::Node* GetCalendarNode() const { return nullptr; }
    virtual void PulseCalendar() {}
    // Spends (positive) or gives back (negative) moves over `duration` seconds.
    virtual void AddMoves(int moves, float duration);
    virtual void OnPuzzlesCollected() {}

    // Posts "3 or less moves left" (122) for every spend of one move or more; the scene decides
    // whether to warn.
    void SpendMoves(int moves, bool animated);
    int GetMovesLeft() const { return GetMaxMoves() - GetMoves(); }
    int GetIslandMovesLeft() const { return GetMaxIslandMoves() - GetIslandMoves(); }
    int GetBoardMode() const { return miBoardMode; }

    // The bonus piece and the free moves over the bar; nothing while the bar has no info node.
    void ShowBonusInfo(int puzzleId);
    void HideBonusInfo();
    void ShowFreeMovesInfo(const std::map<int, int>& freeMoves);
    TimeBarInfoNode* GetInfoNode() const { return mpInfoNode; }

    // The names the board calls them by.
    void SetCurrentSeason(int season) { miCurrentSeason = season; }
    int GetCurrentTier() const { return GetCurrentSeason(); }
    const std::vector<int>& GetTierIds() const { return GetSeasonsIndices(); }
    const std::vector<int>& GetTierLengths() const { return GetSeasonsLengths(); }
    int GetMovesUsed() const { return GetMoves(); }
    int GetSecondMovesLeft() const { return GetIslandMovesLeft(); }

    std::vector<int> mvTierIds;
    std::vector<int> mvTierLengths;
    // The board's moves, then the sea island's.
    int miMovesUsed = 0;
    int miMovesLimit = 0;
    int miSecondMovesUsed = 0;
    int miSecondMovesLimit = 0;
    int miMaxMineMoves = 0;
    int miMovesMultiplier = 1;

protected:
    // The position of the season (or tier) the moves used lie in: the first whose running sum of
    // lengths passes them; -1 when every move is used or there are no seasons.
    int FindSeasonPosition() const;

private:
    static TimeFlowBar* spCurrent;

    TimeBarInfoNode* mpInfoNode = nullptr; // a child when `Create` made the bar
    int miBoardMode;
    int miCurrentSeason;
};
