/*
 * Ties a spinner's visibility to its animating flag whenever hidesWhenStopped holds; with it off,
 * start and stop leave visibility alone.
 */
#include "platform/ui/UIActivityIndicatorView.h"

namespace platform {

UIActivityIndicatorView::UIActivityIndicatorView()
{
    setHidden(true);
    setUserInteractionEnabled(false);
}

void UIActivityIndicatorView::startAnimating()
{
    animating_ = true;
    if (hidesWhenStopped_)
        setHidden(false);
}

void UIActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

// Turning hiding on while stopped hides at once; turning it off changes nothing visible.
void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    if (hides && !animating_)
        setHidden(true);
}

void UIActivityIndicatorView::describe(std::ostream& out) const
{
    UIView::describe(out);
    if (animating_)
        out << " spinning";
}

} // namespace platform
