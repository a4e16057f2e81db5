#pragma once

namespace engine {
class ENEAGLView;
}

// Holds the drawing view for as long as the application shows it, keeps the game in landscape
// with no status bar, and passes size changes on to the application object.
class RootViewController
{
public:
    enum Orientation
    {
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
    };
    static constexpr unsigned kLandscapeMask = (1u << kLandscapeLeft) | (1u << kLandscapeRight);

    RootViewController() = default;
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;
    ~RootViewController();

    // Retains the view; releases the one before.
    void setView(engine::ENEAGLView* view);
    engine::ENEAGLView* getView() const { return _view; }

    bool shouldAutorotateToInterfaceOrientation(Orientation orientation) const
    {
        return orientation == kLandscapeLeft || orientation == kLandscapeRight;
    }
    unsigned supportedInterfaceOrientations() const { return kLandscapeMask; }
    Orientation preferredInterfaceOrientationForPresentation() const { return kLandscapeRight; }
    bool shouldAutorotate() const { return true; }
    bool prefersStatusBarHidden() const { return true; }

    // After a rotation or a resize: tells the application object the view's new size when the
    // director draws into an EAGL view.
    void didRotateFromInterfaceOrientation(int widthPixels, int heightPixels);
    void viewWillTransitionToSize(int widthPixels, int heightPixels);

    // Post "MRWRootViewControllerWillAppear" and "MRWRootViewControllerDidAppear".
    void viewWillAppear();
    void viewDidAppear();

private:
    engine::ENEAGLView* _view = nullptr; // retained
};
