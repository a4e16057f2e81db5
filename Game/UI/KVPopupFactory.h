#pragma once

#include "Foundation/KVPopupType.h"

#include "math/Vec2.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class KVPopup;
class KVScene;

// The creation step of every popup request: builds the popup class of the type from the
// payload, places it, and sets its overlay use and the few extras some types have.
//
// The popup classes live in other subsystems. Each registers its creation functions here by
// name ("ShopPopup::create", "ConfirmationPopup::createInviteConfirmation", ...); the factory
// calls them with the arguments in their declared order, the scene first. A name without a
// function makes the request fail.
class KVPopupFactory
{
public:
    using Arguments = std::vector<std::any>;
    using CreateFunction = std::function<KVPopup*(const Arguments& arguments)>;

    // What the factory asks of popup classes and scenes built elsewhere. Unset functions read
    // as: no popup is of the asked class, no board node, offset 0.
    struct Hooks
    {
        std::function<bool(KVPopup* shop, int mode)> changeShopMode;
        std::function<bool(KVPopup* popup)> isInAppsPopup;
        std::function<void(KVPopup* inAppsPopup, int tab)> changeInAppTab;
        // The book-placed popups' own horizontal offset.
        std::function<float(KVPopup* popup)> getHorizontalOffset;
        std::function<void(KVPopup* choosePuzzle, const engine::Vec2& anchor, bool above)> placeTriangle;
        // The board node of a board scene; null for any other scene.
        std::function<engine::Node*(KVScene* scene)> getBoardNode;
    };

    // Fills the scene's creator table, one row per type.
    static void RegisterCreators();
    static void SetCreateFunction(const std::string& name, CreateFunction function);
    static bool HasCreateFunction(const std::string& name);
    static void ClearCreateFunctions();
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();
};
