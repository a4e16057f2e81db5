#pragma once

#include <memory>
#include <string>

class ServerQuestData;

// The quest chosen in the royal quests screens, kept while the player moves between them.
// Made on first use; the royal-quests manager deletes it.
class RoyalQuestSelection
{
public:
    static RoyalQuestSelection* GetInstance();
    static void Destroy();

    // Takes a copy; the previous quest goes.
    void SetQuest(const ServerQuestData* quest);
    const ServerQuestData* GetQuest() const { return mpQuest.get(); }
    void SetText(std::string text) { msText = std::move(text); }
    const std::string& GetText() const { return msText; }
    // The quest definition whose board the village opened; -1 until one is chosen.
    void SetQuestId(int questId) { miQuestId = questId; }
    int GetQuestId() const { return miQuestId; }

private:
    RoyalQuestSelection() = default;

    static RoyalQuestSelection* spInstance;
    std::unique_ptr<ServerQuestData> mpQuest;
    std::string msText;
    int miQuestId = -1;
};
