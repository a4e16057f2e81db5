/*
 * Places a tapping finger, a swiping finger turned by 45 and the tutorial arrow in the middle of a
 * screen each; the arrow also needs FadeIn, called once it is in the scene.
 */
#include "Gallery.h"

#include "Tutorial/TutorialArrow.h"
#include "UI/FingerPointer.h"

GALLERY_SCREEN("tutorial", "pointer, tap")
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0.0f);
    pointer->setPosition(screen.width / 2, screen.height / 2);
    screen.scene->addChild(pointer);
}

GALLERY_SCREEN("tutorial", "pointer, swipe")
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerSwipe, 45.0f);
    pointer->setPosition(screen.width / 2, screen.height / 2);
    screen.scene->addChild(pointer);
}

GALLERY_SCREEN("tutorial", "arrow")
{
    TutorialArrow* arrow = TutorialArrow::create();
    arrow->setPosition(screen.width / 2, screen.height / 2);
    screen.scene->addChild(arrow);
    arrow->FadeIn();
}
