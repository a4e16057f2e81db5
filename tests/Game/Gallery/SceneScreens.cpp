#include "Gallery.h"

#include "Foundation/SplashScreenScene.h"
#include "Kingdom/KingdomScene.h"

GALLERY_SCREEN("scenes", "splash")
{
    screen.show(SplashScreenScene::create());
}

GALLERY_SCREEN("scenes", "kingdom map")
{
    screen.show(KingdomScene::create());
}
