#pragma once

#include "scene/MenuItem.h"

namespace engine {

// Shows one of three image nodes: normal, selected while pressed, disabled while disabled.
// Each image is a child placed so that its bottom-left corner lies at the item's origin.
class MenuItemSprite : public MenuItem
{
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite,
                                  Node* disabledSprite, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite,
                                  Node* disabledSprite);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite,
                                  const MenuCallback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    virtual void updateImagesVisibility();

    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const MenuCallback& callback);

    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }
    // The item takes the normal image's content size (zero without one).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

protected:
    MenuItemSprite() = default;

private:
    enum ImageTag : std::int32_t
    {
        NORMAL_TAG = 1,
        SELECTED_TAG = 2,
        DISABLED_TAG = 3,
    };

    // Adds `image` in place of `current`, which is removed with cleanup.
    void replaceImage(Node*& current, Node* image, std::int32_t tag);

    Node* _normalImage = nullptr;   // a child while set
    Node* _selectedImage = nullptr; // a child while set
    Node* _disabledImage = nullptr; // a child while set
};

} // namespace engine
