#pragma once

#include "UI/HeroldNotification.h"

#include <string>

// The herald tells that a friend finished a royal quest; a tap leads to the royal quests.
class RoyalQuestFinishedNotification : public HeroldNotification
{
public:
    static RoyalQuestFinishedNotification* create(const std::string& questId);

    const std::string& GetQuestId() const { return msQuestId; }
    void Show(KVScene* scene) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    explicit RoyalQuestFinishedNotification(std::string questId);
    engine::Node* CreateContent() override;

    std::string msQuestId;
};
