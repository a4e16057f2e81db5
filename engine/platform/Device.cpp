/*
 * Describes the main screen, derives its dots per inch and passes accelerometer settings to the
 * shared dispatcher. A query that has been set replaces the platform's answer, which is built from
 * the director's GL view. The density is kept after its first use, so a later change of the view's
 * scale does not show in it until setScreenQuery resets it to -1.
 */
#include "platform/Device.h"

#include "director/Director.h"
#include "platform/ENAccelerometerDispatcher.h"
#include "platform/GLView.h"

#include <algorithm>

namespace engine {
namespace {

ScreenQuery& screenQuery()
{
    static ScreenQuery query;
    return query;
}

int s_deviceDPI = -1;

ScreenInfo platformScreen()
{
    ScreenInfo screen;
    Size frame(1024.0f, 768.0f);
    Director* director = Director::getInstance();
    if (GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr)
    {
        screen.scale = glView->getContentScaleFactor();
        if (glView->getFrameSize().width > 0.0f && glView->getFrameSize().height > 0.0f)
            frame = glView->getFrameSize();
    }
    const float longSide = std::max(frame.width, frame.height);
    const float shortSide = std::min(frame.width, frame.height);
    // The limit is halfway between 4:3 and 3:2, about 1.417: 1024 x 768 gives 1.333, a pad, and
    // 1136 x 640 gives 1.775, a phone.
    screen.idiom = longSide / shortSide < (4.0f / 3.0f + 1.5f) / 2.0f ? kUserInterfaceIdiomPad : kUserInterfaceIdiomPhone;
    return screen;
}

} // namespace

ScreenInfo queryScreen()
{
    return screenQuery() ? screenQuery()() : platformScreen();
}

void setScreenQuery(ScreenQuery query)
{
    screenQuery() = std::move(query);
    s_deviceDPI = -1;
}

int computeDeviceDPI(const ScreenInfo& screen)
{
    const float scale = screen.answersScale ? screen.scale : 1.0f;
    int density = 160;
    // An unanswered idiom counts as a phone; 160 is left for idioms that are neither. A pad at
    // scale 2 gives 264.
    if (screen.answersIdiom && screen.idiom == kUserInterfaceIdiomPad)
        density = 132;
    else if (!screen.answersIdiom || screen.idiom == kUserInterfaceIdiomPhone)
        density = 163;
    return static_cast<int>(scale * static_cast<float>(density));
}

int getDeviceDPI()
{
    if (s_deviceDPI == -1)
        s_deviceDPI = computeDeviceDPI(queryScreen());
    return s_deviceDPI;
}

void setAccelerometerEnabled(bool enabled)
{
    ENAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerEnabled(enabled);
}

void setAccelerometerInterval(float intervalSeconds)
{
    ENAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(intervalSeconds);
}

} // namespace engine
