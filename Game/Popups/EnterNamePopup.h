#pragma once

#include "UI/KVPopup.h"

#include "extension/EditBoxDelegate.h"

#include <string>

namespace engine {
class Label;
class Menu;
namespace extension {
class EditBox;
}
}

class KVButton;
class KVGUIBackground;
class KVScale9Node;
class KVScaleBar;

// A panel with one text field and a continue button that names something: the kinds say what
// the title, the current and default names are and what storing a name means. A name is checked
// against the word blacklist before it is stored.
class EnterNamePopup : public KVPopup, public engine::extension::EditBoxDelegate
{
public:
    static constexpr int kMaxLength = 15;

    ~EnterNamePopup() override;

    void editBoxReturn(engine::extension::EditBox* box) override;
    void editBoxTextChanged(engine::extension::EditBox* box, const std::string& text) override;
    void editBoxEditingDidBegin(engine::extension::EditBox* box) override;
    void editBoxEditingDidEnd(engine::extension::EditBox*) override {}

    // After the continue button closed the popup.
    virtual void OnClosed() {}
    virtual void ApplyName(const std::string& name) = 0;
    virtual int GetMaxLength() const { return kMaxLength; }
    virtual std::string GetTitle() const = 0;
    virtual std::string GetDefaultName() const = 0;
    virtual std::string GetCurrentName() const = 0;

    // The field stays usable.
    void SetInteractive(bool interactive) override;
    void OnContinue(engine::Ref* sender);
    void UpdateContinueButton();

    KVScale9Node* GetFrame() const { return mpFrame; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    engine::Label* GetTitleLabel() const { return mpTitle; }
    KVScaleBar* GetInputStrip() const { return mpInputStrip; }
    engine::extension::EditBox* GetEditBox() const { return mpEditBox; }
    KVButton* GetContinueButton() const { return mpContinueButton; }
    engine::Menu* GetMenu() const { return mpMenu; }
    const std::string& GetPlaceholder() const { return mPlaceholder; }
    bool HasEditingBegun() const { return mbEditingBegan; }

protected:
    EnterNamePopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}

    bool init() override;
    void SetFieldText(const std::string& text);
    std::string GetFieldText() const;

private:
    KVScale9Node* mpFrame = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::extension::EditBox* mpEditBox = nullptr;
    KVButton* mpContinueButton = nullptr;
    engine::Menu* mpMenu = nullptr;
    bool mbEditingBegan = false;
    std::string mPlaceholder;
    engine::Label* mpTitle = nullptr;
    KVScaleBar* mpInputStrip = nullptr;
    // Set once continue was pressed: the field's end of editing then applies nothing more.
    bool mbContinued = false;
};
