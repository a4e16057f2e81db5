/*
 * Holds a display node, its data and its collider detector as counted references, which are
 * swapped through one helper and given back on destruction.
 */
#include "editor/DecorativeDisplay.h"

#include "editor/ColliderDetector.h"
#include "editor/DisplayData.h"
#include "scene/Node.h"

#include <new>

namespace editor {

namespace {

template <class T>
void replaceRetained(T*& field, T* value)
{
    // Retaining first keeps an object alive when it is set again: a count of 1 goes to 2 and back
    // to 1 instead of reaching zero.
    engine::safeRetain(value);
    engine::safeRelease(field);
    field = value;
}

} // namespace

DecorativeDisplay* DecorativeDisplay::create()
{
    auto* display = new (std::nothrow) DecorativeDisplay();
    if (display != nullptr && display->init())
    {
        display->autorelease();
        return display;
    }
    delete display;
    return nullptr;
}

DecorativeDisplay::~DecorativeDisplay()
{
    engine::safeRelease(_display);
    engine::safeRelease(_displayData);
    engine::safeRelease(_colliderDetector);
}

void DecorativeDisplay::setDisplay(engine::Node* display)
{
    replaceRetained(_display, display);
    // A null display counts as made too.
    _displayMade = true;
}

void DecorativeDisplay::setDisplayData(DisplayData* data)
{
    replaceRetained(_displayData, data);
}

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector)
{
    replaceRetained(_colliderDetector, detector);
}

} // namespace editor
