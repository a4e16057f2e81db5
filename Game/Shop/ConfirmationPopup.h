#pragma once

#include "UI/KVPopup.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Menu;
class Node;
}

class InAppDefinition;
class KVButton;
class KVScale9Node;

// The game's yes/no question and one-button notice: a frame with an optional header, a content
// (usually a text), a yes button and a no button or a corner close button. It decides nothing:
// each button runs the opener's function, which closes it. Presets build the content of their
// case: the generic text (20), an in-app purchase result (21), passing a barrier for runes (22),
// the shared-content consent (44), an invitation result (49) and the cloud-save warning (51).
class ConfirmationPopup : public KVPopup
{
public:
    static constexpr float kMinimumButtonWidth = 162.0f;
    static constexpr float kPriceButtonWidth = 147.0f;
    static constexpr float kHeaderHeight = 55.0f;

    static ConfirmationPopup* create(KVScene* scene, const std::string& header, const std::string& text,
                                     const std::function<void()>& yes, const std::function<void()>& no,
                                     const std::string& yesLabel, const std::string& noLabel);
    static ConfirmationPopup* createInAppConfirmation(KVScene* scene, const std::string& header,
                                                      const std::string& text, int purchaseSucceeded,
                                                      InAppDefinition* offer, const std::function<void()>& yes,
                                                      const std::string& yesLabel);
    static ConfirmationPopup* createPassBarrier(KVScene* scene, const std::string& header, const std::string& text,
                                                int price, const std::function<void()>& yes,
                                                const std::function<void()>& no);
    static ConfirmationPopup* createSharedContent(KVScene* scene, const std::function<void()>& yes,
                                                  const std::function<void()>& no);
    static ConfirmationPopup* createInvite(KVScene* scene, int succeeded, const std::function<void()>& yes,
                                           const std::function<void()>& no);
    static ConfirmationPopup* createGPGCloudWarning(KVScene* scene, const std::function<void()>& yes,
                                                    const std::function<void()>& no);
    // Gives the popup factory the creation functions and the scene its back-key hook.
    static void Register();
    // The in-app shop's offer card for a successful purchase (type 21); unset, or null from it,
    // shows the trader's picture with the text instead.
    static std::function<engine::Node*(InAppDefinition* offer)>& OfferContentHook();
    // A touch ended on such a card, at `point` in the popup's space: the card acts on it as in the
    // shop. Unset: the card is only shown.
    static std::function<void(engine::Node* card, const engine::Vec2& point)>& OfferTouchHook();

    ~ConfirmationPopup() override;

    bool init(const std::string& header, engine::Node* content, const std::function<void()>& yes,
              const std::function<void()>& no, const std::string& yesLabel, const std::string& noLabel);

    void SetInteractive(bool interactive) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // A purchase result's back key runs its yes action; other confirmations leave it to the scene.
    bool HandleBackButton();

    KVScale9Node* GetBackground() const { return mpBackground; }
    KVButton* GetYesButton() const { return mpYesButton; }
    KVButton* GetNoButton() const { return mpNoButton; }
    engine::Label* GetHeaderLabel() const { return mpHeaderLabel; }
    engine::Node* GetContent() const { return mpContent; }
    engine::Menu* GetMenu() const { return mpMenu; }
    bool HasCloseButton() const { return mbCornerClose; }

private:
    ConfirmationPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}

    bool initWithText(const std::string& header, const std::string& text, const std::function<void()>& yes,
                      const std::function<void()>& no, const std::string& yesLabel, const std::string& noLabel);
    bool initInAppConfirmation(const std::string& header, const std::string& text, int purchaseSucceeded,
                               InAppDefinition* offer, const std::function<void()>& yes, const std::string& yesLabel);
    bool initPassBarrierConfirmation(const std::string& header, const std::string& text, int price,
                                     const std::function<void()>& yes, const std::function<void()>& no);
    bool initSharedContent(const std::function<void()>& yes, const std::function<void()>& no);
    bool initInvite(int succeeded, const std::function<void()>& yes, const std::function<void()>& no);
    bool initGPGCloudWarning(const std::function<void()>& yes, const std::function<void()>& no);

    void StoreActions(const std::function<void()>& yes, const std::function<void()>& no, bool hideBubbles);
    KVButton* CreateCornerClose();
    // Steps 5 to 11 of the layout with the buttons made: sizes, frame, header, places.
    void LayOut(const std::string& header, float extraHeight);

    KVScale9Node* mpBackground = nullptr;
    std::function<void()> mYesAction;
    std::function<void()> mNoAction;
    KVButton* mpYesButton = nullptr;
    KVButton* mpNoButton = nullptr; // the no button or the corner close button
    bool mbCornerClose = false;
    engine::Label* mpHeaderLabel = nullptr;
    engine::Node* mpContent = nullptr;
    engine::Menu* mpMenu = nullptr;
    bool mbContentTakesTouches = false; // an offer card inside a purchase result
};
