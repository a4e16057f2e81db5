#pragma once

#include "UI/KVPopup.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Menu;
class Node;
}

class KVButton;
class KVGUIBackground;
class KVScale9Node;
class MRWEventListenerFunctional;

// What the two log-in prompts share: a title, a line of explanation and one log-in button. A
// press opens the loading popup, runs one log-in cycle once that popup is open, closes both at
// the cycle's end and tells the opener whether the player is logged in now.
class LoginPromptPopup : public KVPopup
{
public:
    static constexpr float kMinWidth = 348.0f;
    static constexpr float kButtonGap = 10.0f;
    static constexpr float kSideRoom = 60.0f;
    static constexpr float kTopRoom = 115.0f;
    static constexpr float kHeaderLift = 55.0f;

    ~LoginPromptPopup() override;

    void SetInteractive(bool interactive) override;
    void onLoginClicked();
    void onCloseClicked();

    engine::Node* GetContentNode() const { return mpContentNode; }
    engine::Menu* GetLoginMenu() const { return mpLoginMenu; }
    KVButton* GetLoginButton() const { return mpLoginButton; }
    engine::Label* GetTextLabel() const { return mpTextLabel; }
    engine::Menu* GetCloseMenu() const { return mpCloseMenu; }
    KVButton* GetCloseButton() const { return mpCloseButton; }
    engine::Label* GetHeaderLabel() const { return mpHeaderLabel; }
    KVScale9Node* GetFrame() const { return mpFrame; }
    KVGUIBackground* GetBackground() const { return mpBackground; }

protected:
    // The texts and button of one prompt.
    struct Look
    {
        const char* header;
        const char* text;
        const char* button;
        const char* wait;
        int buttonStyle;
        // The header's width widens the popup and the text's lines.
        bool headerWidens;
    };

    LoginPromptPopup(KVScene* scene, KVPopupType type, std::function<void(bool)> loggedInCallback,
                     std::function<void()> closedCallback);

    bool initWithLook(const Look& look);
    // Starts the prompt's own log-in cycle.
    virtual void StartCycle() = 0;
    // Whether the player is logged in to the prompt's network after the cycle.
    virtual bool LoggedIn() const = 0;

private:
    void OnCycleEnded();

    std::function<void(bool)> mLoggedInCallback;
    std::function<void()> mClosedCallback;
    engine::Node* mpContentNode = nullptr;
    engine::Menu* mpLoginMenu = nullptr;
    KVButton* mpLoginButton = nullptr;
    engine::Label* mpTextLabel = nullptr;
    engine::Menu* mpCloseMenu = nullptr;
    KVButton* mpCloseButton = nullptr;
    engine::Label* mpHeaderLabel = nullptr;
    KVScale9Node* mpFrame = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    std::string msWaitText;
    // The wait for the loading popup's opening, while it runs; owned by the event hub.
    MRWEventListenerFunctional* mpOpenedWait = nullptr;
};
