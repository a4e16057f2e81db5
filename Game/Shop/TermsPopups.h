#pragma once

#include "Foundation/Settings.h"
#include "UI/KVPopup.h"

#include <functional>

namespace engine {
class Menu;
}

class KVScale9Node;
class KVScene;

namespace marrowick {
namespace korvalle {
namespace popups {

// The age question of the first start: two answers side by side, each a picture above a
// button, and no close button. The answer goes to the callback once; then the popup closes.
class TermsPopups : public KVPopup
{
public:
    using AnswerCallback = std::function<void(settings::CoppaMode)>;

    static constexpr KVPopupType kType = KVPopupTypeTerms;
    // The factory's name for `create`.
    static const char* const kCreateName;

    // Null when a part of the layout cannot be made. With an automatic answer other than 0 the
    // popup answers by itself once shown: for runs without a player, never by default.
    static TermsPopups* create(KVScene* scene, AnswerCallback callback,
                               settings::CoppaMode automaticAnswer = settings::kCoppaModeNotSet);
    // Makes the factory build this class for its type, with that automatic answer.
    static void RegisterCreateFunction(settings::CoppaMode automaticAnswer = settings::kCoppaModeNotSet);

    void NoCallback();
    void YesCallback();

    void SetInteractive(bool interactive) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void HandleShowAnimationFinished() override;

    KVScale9Node* GetYesFrame() const { return mpYesFrame; }
    KVScale9Node* GetNoFrame() const { return mpNoFrame; }
    engine::Menu* GetYesMenu() const { return mpYesMenu; }
    engine::Menu* GetNoMenu() const { return mpNoMenu; }

private:
    TermsPopups(KVScene* scene, AnswerCallback callback, settings::CoppaMode automaticAnswer);

    bool init() override;
    void Answer(settings::CoppaMode mode);

    AnswerCallback mAnswerCallback;
    engine::Menu* mpYesMenu = nullptr; // children, released with the tree
    KVScale9Node* mpYesFrame = nullptr;
    engine::Menu* mpNoMenu = nullptr;
    KVScale9Node* mpNoFrame = nullptr;
    settings::CoppaMode meAutomaticAnswer;
    bool mbAnswered = false;
};

} // namespace popups
} // namespace korvalle
} // namespace marrowick
