#include "Gallery.h"

#include "Foundation/SplashScreenScene.h"

GALLERY_SCREEN("scenes", "splash")
{
    screen.show(SplashScreenScene::create());
}
