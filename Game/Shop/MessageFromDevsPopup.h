#pragma once

#include "UI/KVPopup.h"

#include <functional>
#include <string>

namespace engine {
class Menu;
class Node;
}

namespace marrowick {
namespace korvalle {
namespace popups {

// The welcome message with a gift (popup type 54): two reward tiles and an OK button. It grants
// nothing itself; OK closes it and runs the closing action, which grants the gift.
class MessageFromDevsPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeMessageFromDevs;
    static constexpr float kWidth = 600.0f;
    // The tallest it grows; it is as tall as its text and tiles need.
    static constexpr float kHeight = 520.0f;
    // Between the text's last line and the tiles' tops.
    static constexpr float kTextToTiles = 30.0f;

    static MessageFromDevsPopup* create(KVScene* scene, std::function<void()> closedCallback, int runes, int coins);
    // Gives the popup factory the creation function.
    static void Register();

    // Only the OK button's menu; touches stay with the popup base.
    void SetInteractive(bool interactive) override;
    void OkCallback();
    // Back is the OK: closing without it would lose the gift for good.
    void CloseFromBackButton(float duration) override;
    static engine::Node* CreateRewardNode(const std::string& frameName, int amount);

    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Node* GetRuneTile() const { return mpRuneTile; }
    engine::Node* GetCoinTile() const { return mpCoinTile; }
    engine::Node* GetBody() const { return mpBody; }

private:
    MessageFromDevsPopup(KVScene* scene, std::function<void()> closedCallback, int runes, int coins);

    bool init() override;

    engine::Menu* mpMenu = nullptr;
    std::function<void()> mClosedCallback;
    int miRunes;
    int miCoins;
    engine::Node* mpRuneTile = nullptr;
    engine::Node* mpCoinTile = nullptr;
    engine::Node* mpBody = nullptr;
};

} // namespace popups
} // namespace korvalle
} // namespace marrowick
