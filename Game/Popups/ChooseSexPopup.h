#pragma once

#include "UI/KVPopup.h"

namespace engine {
class Label;
class Menu;
class Node;
}

class KVGUIBackground;
class KVScale9Node;

// Asks a new player whether the avatar is male or female (popup type 32). The answer goes into
// the profile and to the texts, which pick their grammatical gender from it. A touch anywhere
// on an option's frame answers as its button does.
class ChooseSexPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeChooseSex;

    static ChooseSexPopup* create(KVScene* scene);
    // Gives the popup factory the creation function.
    static void Register();

    bool WasChosen() const { return mbChosen; }
    void ChooseMale();
    void ChooseFemale();

    void SetInteractive(bool interactive) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Node* GetHolder() const { return mpHolder; }
    KVScale9Node* GetMaleFrame() const { return mpMaleFrame; }
    KVScale9Node* GetFemaleFrame() const { return mpFemaleFrame; }
    engine::Menu* GetMaleMenu() const { return mpMaleMenu; }
    engine::Menu* GetFemaleMenu() const { return mpFemaleMenu; }

private:
    explicit ChooseSexPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init() override;
    // The frame of one option with its button and picture; null when it cannot be made.
    KVScale9Node* CreateOption(const char* textKey, const char* picture, bool male, engine::Menu** menu);
    void Choose(bool male);

    engine::Label* mpTitle = nullptr;
    engine::Label* mpQuestion = nullptr;
    KVScale9Node* mpMaleFrame = nullptr;
    engine::Menu* mpMaleMenu = nullptr;
    engine::Menu* mpFemaleMenu = nullptr;
    KVScale9Node* mpFemaleFrame = nullptr;
    KVScale9Node* mpPanel = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::Node* mpHolder = nullptr;
    bool mbChosen = false;
};
