#pragma once

#include "scene/MenuItem.h"

// A two-state menu item: a tap flips it, updates its images and then calls the callback, which
// reads the new state. Either an off and an on image, or a base that always shows with an
// overlay on top while on.
class MRWToggle : public engine::MenuItem
{
public:
    static MRWToggle* create(engine::Node* base, engine::Node* overlay, const engine::MenuCallback& callback);
    // For nodes anchored away from their centre: they stay at (0, 0).
    static MRWToggle* createWithNodes(engine::Node* base, engine::Node* overlay, const engine::MenuCallback& callback);
    static MRWToggle* createWithOffAndOn(engine::Node* off, engine::Node* on, const engine::MenuCallback& callback);

    void SetToggled(bool toggled);
    bool IsToggled() const { return mbToggled; }

    void activate() override;
    void selected() override;
    void unselected() override;

    virtual bool initWithOffAndOn(engine::Node* off, engine::Node* on, const engine::MenuCallback& callback);
    virtual bool initWithBaseAndOverlay(engine::Node* base, engine::Node* overlay,
                                        const engine::MenuCallback& callback);
    virtual bool initWithNodes(engine::Node* base, engine::Node* overlay, const engine::MenuCallback& callback);

    engine::Node* GetContainer() const { return mpContainer; }

private:
    MRWToggle() = default;

    template <typename Init>
    static MRWToggle* build(Init init);
    // Both images at (0, 0); the second one is the on image or the overlay.
    bool initWithCornerNodes(engine::Node* base, engine::Node* second, bool secondIsOverlay,
                             const engine::MenuCallback& callback);

    bool mbToggled = false;
    // The container is a child of the toggle and the images children of the container.
    engine::Node* mpContainer = nullptr;
    engine::Node* mpBase = nullptr;
    engine::Node* mpOnImage = nullptr;
    engine::Node* mpOverlay = nullptr;
};
