#pragma once

#include "UI/KVPopup.h"

#include <memory>
#include <vector>

namespace engine {
class Label;
class Menu;
class MenuItemSprite;
}

// Offers to share a picture of the kingdom (share type 1) or of the village (any other) to each
// network the platform offers (popup type 42). The outcome of a share comes as a message; a
// success closes this popup with it, after a failure it stays for another try.
class SharePopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeShare;
    static constexpr KVPopupType kMessageType = KVPopupTypeConfirmation;
    static constexpr float kMinWidth = 440.0f;
    static constexpr float kTitleMargin = 64.0f;
    static constexpr float kHeight = 214.0f;
    static constexpr float kButtonGap = 32.0f;

    // Null when the popup cannot be built.
    static SharePopup* create(KVScene* scene, int shareType);
    // Gives the popup factory the creation function.
    static void Register();

    void SetInteractive(bool interactive) override;
    void CloseCallback();
    void FacebookCallback();
    void TwitterCallback();
    void InstagramCallback();
    void ShareCallback(bool success);

    int GetShareType() const { return meShareType; }
    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Label* GetTitle() const { return mpTitle; }
    // The service buttons in their row's order.
    const std::vector<engine::MenuItemSprite*>& GetServiceButtons() const { return mvServiceButtons; }

private:
    SharePopup(KVScene* scene, int shareType) : KVPopup(scene, kType), meShareType(shareType) {}

    bool init() override;
    void StartShare(int service);

    int meShareType;
    engine::Menu* mpMenu = nullptr;
    engine::Label* mpTitle = nullptr;
    std::vector<engine::MenuItemSprite*> mvServiceButtons; // children of the menu
    // A share may answer after the popup has gone.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
