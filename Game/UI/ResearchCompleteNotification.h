#pragma once

#include "UI/HeroldNotification.h"

// The herald tells that a puzzle has been researched; a tap on it opens the almanac there.
class ResearchCompleteNotification : public HeroldNotification
{
public:
    static ResearchCompleteNotification* create(std::int32_t puzzleId);

    std::int32_t GetPuzzleId() const { return miPuzzleId; }
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    explicit ResearchCompleteNotification(std::int32_t puzzleId) : HeroldNotification(1002), miPuzzleId(puzzleId) {}
    engine::Node* CreateContent() override;

    std::int32_t miPuzzleId;
};
