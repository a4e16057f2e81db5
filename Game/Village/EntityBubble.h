#pragma once

#include "scene/Node.h"

#include <string>

class BaseEntity;

// A speech bubble over an entity: an optional image and a text. It starts hidden; popIn shows
// it with a small bounce and fadeOutAndCleanup shrinks and hides it again.
class EntityBubble : public engine::Node
{
public:
    // Null when the node cannot be made. `style` is the text's font style.
    static EntityBubble* createWithTexts(const std::string& imageName, const std::string& text, int style);
    // A panel with the title over `content`, standing above the point where the bubble is placed;
    // `entity` may be null. Null when the node cannot be made.
    static EntityBubble* createForEntity(const std::string& title, engine::Node* content, const BaseEntity* entity);

    // Unless it shows already: visible at scale 0.5, then to 1.05 and back to 1 (0.1 s each).
    void popIn();
    // When it shows: to scale 0.5 in 0.1 s and hidden; taken from its parent afterwards when asked.
    void fadeOutAndCleanup(bool remove);

    const std::string& getText() const { return mText; }

private:
    bool initWithTexts(const std::string& imageName, const std::string& text, int style);
    bool initForEntity(const std::string& title, engine::Node* content);

    std::string mText;
};
