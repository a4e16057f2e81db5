#pragma once

#include "Popups/EnterNamePopup.h"

// Renames the kingdom (popup type 13), from the main menu and the kingdom map's banner.
class EnterKingdomNamePopup : public EnterNamePopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterKingdomName;
    static constexpr int kBlacklistDialog = 163;

    // Gives the popup factory the creation function.
    static void Register();
    static EnterKingdomNamePopup* create(KVScene* scene);

    void ApplyName(const std::string& name) override;
    std::string GetTitle() const override;
    std::string GetDefaultName() const override;
    std::string GetCurrentName() const override;

private:
    explicit EnterKingdomNamePopup(KVScene* scene) : EnterNamePopup(scene, kType) {}
};
