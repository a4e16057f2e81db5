#pragma once

#include "UI/KVPopup.h"

#include <string>

namespace engine {
class Node;
}

class KVGUIBackground;
class KVScale9Node;

// The waiting panel (popup type 30): a framed text, optionally with an hourglass beside it, or a
// content node of the opener's. It never closes itself: its opener closes it when the work ends.
class LoadingPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeLoading;

    static LoadingPopup* create(KVScene* scene, engine::Node* content);
    static LoadingPopup* create(KVScene* scene, const std::string& text, bool showHourglass);
    // Gives the popup factory both creation functions.
    static void Register();

    // The panel has no input of its own.
    void SetInteractive(bool) override {}

    engine::Node* GetContent() const { return mpContent; }

private:
    explicit LoadingPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(engine::Node* content);
    bool initWithText(const std::string& text, bool showHourglass);

    KVScale9Node* mpFrame = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::Node* mpContent = nullptr;
};
