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
namespace SamAnim {
class SamAnimNode;
}

// A fixed message with a title, a content (an animation over a text, or a text alone) and one
// button. Each preset is a popup type of its own: tutorials 26, 28, 41, 40, the barrier 27, the
// update 43 (its button keeps it open), the cloud off 45 and the cloud log-in 52.
class MessagePopup : public KVPopup
{
public:
    static constexpr float kButtonWidth = 147.0f;

    static MessagePopup* createTutorial1(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createTutorial2(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createTutorial3(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createTutorial4(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createBarrier(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createUpdate(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createCloudOff(KVScene* scene, const std::function<void()>& callback);
    static MessagePopup* createCloudLogin(KVScene* scene, const std::function<void()>& callback);
    // The preset of the type; null for a type that is no message preset.
    static MessagePopup* create(KVScene* scene, KVPopupType type, const std::function<void()>& callback);
    // Gives the popup factory the creation function.
    static void Register();
    // A popup of the type made by the initialiser (the presets' way); null when it fails.
    using Initialiser = std::function<bool(MessagePopup*)>;
    static MessagePopup* build(KVScene* scene, KVPopupType type, const Initialiser& initialiser);

    bool init(const std::string& titleKey, const std::string& buttonKey, engine::Node* content,
              const std::function<void()>& callback);
    bool initWithAnimation(const std::string& animationFile, const std::string& textKey, const std::string& titleKey,
                           const std::string& buttonKey, const std::function<void()>& callback);

    void SetInteractive(bool interactive) override;
    void OnButton();

    KVScale9Node* GetFrame() const { return mpFrame; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    engine::Label* GetHeaderLabel() const { return mpHeaderLabel; }
    engine::Menu* GetMenu() const { return mpMenu; }
    KVButton* GetButton() const { return mpButton; }
    engine::Node* GetContent() const { return mpContent; }
    // The text of the content, alone or under the animation.
    engine::Label* GetTextLabel() const { return mpTextLabel; }
    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }
    bool ClosesOnButton() const { return mbCloseOnButton; }

private:
    MessagePopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}

    bool initWithText(const std::string& textKey, unsigned int maxLineWidth, const std::string& titleKey,
                      const std::string& buttonKey, const std::function<void()>& callback);

    KVScale9Node* mpFrame = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::Label* mpHeaderLabel = nullptr;
    engine::Menu* mpMenu = nullptr;
    KVButton* mpButton = nullptr;
    engine::Node* mpContent = nullptr;
    std::function<void()> mCallback;
    bool mbCloseOnButton = true;
    engine::Label* mpTextLabel = nullptr;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
};
