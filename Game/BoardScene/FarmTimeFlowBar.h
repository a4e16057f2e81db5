#pragma once

#include "BoardScene/TimeFlowBar.h"

#include <vector>

namespace SamAnim {
class SamAnimNode;
}
namespace engine {
class Label;
class Sprite;
}

// The farm's bar: the year as a strip of season segments, the season in progress lit and the
// others darkened, a farmer walking along it as moves are spent, and at its right end a calendar
// with the moves left that tears off a page per move.
class FarmTimeFlowBar : public TimeFlowBar
{
public:
    static constexpr float kHeight = 40.0f;
    static constexpr float kDarkAlpha = 0.78431374f;
    // Above everything else of the bar.
    static constexpr int kCalendarZOrder = 2147483547;
    static constexpr int kWorkerZOrder = 12;

    static FarmTimeFlowBar* create(float width);

    // The year: the four season counts of the farm record times its multiplier, empty seasons
    // left out.
    void InitFromRuleset(GameRuleset* ruleset) override;
    // Rebuilds the strip; the mine's and the island's counters mean nothing here.
    void Reset(int moves, int maxMoves, int maxMineMoves, int islandMoves, int maxIslandMoves, int movesMultiplier,
               const std::vector<int>& seasonsLengths, const std::vector<int>& seasonsIndices,
               int currentSeason) override;
    int GetIslandMoves() const override { return 0; }
    int GetMaxIslandMoves() const override { return 0; }
    float GetAnimationDuration() const override { return kAnimationDuration; }
    engine::Node* GetCalendarNode() const override;
    void PulseCalendar() override;
    // Always animates over the bar's own 0.2 s.
    void AddMoves(int moves, float duration) override;
    void OnPuzzlesCollected() override;

    float GetUsableWidth() const { return mfUsableWidth; }
    const std::vector<engine::Sprite*>& GetSegments() const { return mvSegments; }
    int GetHighlightedSegment() const { return miHighlighted; }
    SamAnim::SamAnimNode* GetWorker() const { return mpWorker; }
    engine::Label* GetCalendarLabel() const { return mpCalendarLabel; }

private:
    static constexpr float kAnimationDuration = 0.2f;

    FarmTimeFlowBar() : TimeFlowBar(-1, 1) {}
    bool init(float width);

    void BuildSegments();
    engine::Sprite* RenderSegment(int season, float from, int width) const;
    void HighlightSeasonSegment(int position);
    void TearOffCalendarPage();
    void RefreshCalendarLabel();
    // Moves per point of the strip; 0 for a year without moves.
    float PointsPerMove() const;

    SamAnim::SamAnimNode* mpWorker = nullptr; // children, owned by the tree
    engine::Sprite* mpCalendar = nullptr;
    engine::Label* mpCalendarLabel = nullptr;
    std::vector<engine::Sprite*> mvSegments; // by position in the strip
    float mfWidth = 0.0f;
    float mfUsableWidth = 0.0f;
    int miHighlighted = -1;
};
