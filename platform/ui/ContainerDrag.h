#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CGGeometry.h"

#include <deque>
#include <memory>

namespace platform {

class UINavigationController;
class UIViewController;
class UIWindow;

// A drag that a container takes for itself rather than the content under the finger: from the left edge
// the navigation controller's back swipe, on a page or form sheet a pull downwards. The screens follow the
// finger; on release the drag's distance and speed (on the main run loop's clock) decide whether the back
// swipe completes or the sheet closes, or whether they spring back. The window's pointer and the test
// driver both drag through here.
class ContainerDrag {
public:
    static constexpr double backSwipeEdge = 24; // points from the left edge where a back swipe starts
    static constexpr double flickSpeed = 500; // points a second: a release this fast counts as a flick
    static constexpr double sheetDismissFraction = 0.3; // of the sheet's height

    // The drag a press at `start`, moved to `point`, starts; null when it belongs to the content.
    static std::unique_ptr<ContainerDrag> begin(UIWindow& window, CGPoint start, CGPoint point);
    // A drag that is dropped before its release is given up.
    ~ContainerDrag();

    void move(CGPoint point);
    void end(CGPoint point);

    // Points a second along the drag's direction over the last moments of the drag.
    double velocity() const;
    // Whether a release after moving `translation` points at `velocity` completes the back swipe.
    static bool backSwipeCompletes(double translation, double velocity, double width);
    // Whether a release after pulling the sheet `translation` points down at `velocity` closes it.
    static bool sheetCloses(double translation, double velocity, double height);

private:
    enum class Kind { backSwipe, sheet };
    ContainerDrag(Kind kind, CGPoint start);
    double translation(CGPoint point) const;
    void sample(CGPoint point);

    Kind kind_;
    CGPoint start_;
    std::weak_ptr<UINavigationController> navigation_;
    std::weak_ptr<UIViewController> sheet_;
    struct Sample {
        TimeInterval time;
        double position;
    };
    std::deque<Sample> samples_;
    bool ended_ = false;
};

} // namespace platform
