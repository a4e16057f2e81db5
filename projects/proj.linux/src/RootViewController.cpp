#include "RootViewController.h"

#include "platform/ENEAGLView.h"

RootViewController::~RootViewController()
{
    engine::safeRelease(_view);
}

void RootViewController::setView(engine::ENEAGLView* view)
{
    engine::safeRetain(view);
    engine::safeRelease(_view);
    _view = view;
}
