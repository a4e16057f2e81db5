/*
 * Backs the desktop's view controller: it holds one counted reference to the drawing view and
 * turns window events into calls on shared engine objects. Size changes reach the application
 * object only if the director has a GL view with an EAGL view behind it. The two appearance
 * methods just post notifications.
 */
#include "RootViewController.h"

#include "director/Director.h"
#include "platform/Application.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "platform/NotificationCenter.h"

RootViewController::~RootViewController()
{
    engine::safeRelease(_view);
}

void RootViewController::setView(engine::ENEAGLView* view)
{
    // Retained before the old one is released: if the same view is set again, releasing first
    // could drop its last reference.
    engine::safeRetain(view);
    engine::safeRelease(_view);
    _view = view;
}

void RootViewController::didRotateFromInterfaceOrientation(int widthPixels, int heightPixels)
{
    viewWillTransitionToSize(widthPixels, heightPixels);
}

void RootViewController::viewWillTransitionToSize(int widthPixels, int heightPixels)
{
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    if (glView == nullptr || glView->getEAGLView() == nullptr)
        return;
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationScreenSizeChanged(widthPixels, heightPixels);
}

void RootViewController::viewWillAppear()
{
    engine::NotificationCenter::defaultCenter()->postNotification("MRWRootViewControllerWillAppear");
}

void RootViewController::viewDidAppear()
{
    engine::NotificationCenter::defaultCenter()->postNotification("MRWRootViewControllerDidAppear");
}
