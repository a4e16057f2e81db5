#pragma once

#include "UI/KVPopup.h"

#include "text/FontDefinition.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class Menu;
class Node;
class Sprite;
}

struct UpdatePopupDefinition;

// Tells the player what an update brought (popup type 46): a heading, three texts, a bulleted
// list and a rune that its button hands out as a bonus drop. The texts come from keys made of the
// entry's prefix.
class WhatsNewPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeWhatsNew;
    static constexpr float kBaseWidth = 495.0f;
    static constexpr float kHeight = 518.0f;
    static constexpr unsigned int kLineWidth = 431;

    // Null without an entry.
    static WhatsNewPopup* create(KVScene* scene, const UpdatePopupDefinition* entry);
    // Gives the popup factory the creation function.
    static void Register();

    void SetInteractive(bool interactive) override;
    void CollectCallback();

    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Sprite* GetRuneIcon() const { return mpRuneIcon; }
    const std::vector<engine::Label*>& GetTexts() const { return mvTexts; }
    engine::Node* GetList() const { return mpList; }

private:
    WhatsNewPopup(KVScene* scene, const UpdatePopupDefinition* entry) : KVPopup(scene, kType), mpEntry(entry) {}

    bool init() override;
    // The labels of the keys prefix + 1, prefix + 2, ... up to the first missing key.
    std::vector<engine::Label*> ReadLabels(const std::string& prefix, engine::TextHAlignment alignment,
                                           float referenceHeight, float* widest) const;
    engine::Node* BuildList(const std::vector<engine::Label*>& items, float referenceHeight) const;

    const UpdatePopupDefinition* mpEntry;
    engine::Menu* mpMenu = nullptr;
    engine::Sprite* mpRuneIcon = nullptr;
    std::vector<engine::Label*> mvTexts;
    engine::Node* mpList = nullptr;
};
