/*
 * Registers the platform's classes with a class registry, each under its own name and its parent's
 * name, together with the property setters that scene files may use. Every setter receives the
 * object already typed and the raw JSON value, converts the value with the scene value helpers,
 * and calls the object's own setter. A few setters instead write to a sub-object such as the
 * layer, the title label or the collection view's layout. A SceneError thrown inside a setter is
 * caught by SceneBuilder::applyProperties and reported with the property's name.
 */
#include "platform/ui/PlatformClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/SceneValues.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIVisualEffectView.h"
#include "platform/ui/UIWindow.h"

namespace platform {

namespace v = scenevalues;
using json = nlohmann::json;

namespace {

// Defines the chain NSObject, UIResponder, UIView, then UIWindow, with the properties registered
// on UIView itself.
void registerViews(ClassRegistry& r)
{
    defineClass<NSObject>(r, "NSObject", "");
    defineClass<UIResponder>(r, "UIResponder", "NSObject");
    // Each property name is the key a scene file writes under "properties". cornerRadius goes to
    // the view's layer, not to the view.
    defineClass<UIView>(r, "UIView", "UIResponder")
        .property("frame", [](UIView& o, const json& j) { o.setFrame(v::rect(j)); })
        .property("tag", [](UIView& o, const json& j) { o.setTag(v::integer(j)); })
        .property("hidden", [](UIView& o, const json& j) { o.setHidden(v::boolean(j)); })
        .property("alpha", [](UIView& o, const json& j) { o.setAlpha(v::number(j)); })
        .property("backgroundColor", [](UIView& o, const json& j) { o.setBackgroundColor(v::color(j)); })
        .property("clipsToBounds", [](UIView& o, const json& j) { o.setClipsToBounds(v::boolean(j)); })
        .property(
            "userInteractionEnabled", [](UIView& o, const json& j) { o.setUserInteractionEnabled(v::boolean(j)); })
        .property("cornerRadius", [](UIView& o, const json& j) { o.layer()->setCornerRadius(v::number(j)); })
        .property("contentMode",
            [](UIView& o, const json& j) {
                // choice maps the scene text to the matching enum value in this table; for example
                // "scaleAspectFit" gives UIViewContentMode::scaleAspectFit.
                o.setContentMode(v::choice<UIViewContentMode>(j,
                    { { "scaleToFill", UIViewContentMode::scaleToFill },
                        { "scaleAspectFit", UIViewContentMode::scaleAspectFit },
                        { "scaleAspectFill", UIViewContentMode::scaleAspectFill },
                        { "center", UIViewContentMode::center }, { "top", UIViewContentMode::top },
                        { "bottom", UIViewContentMode::bottom }, { "left", UIViewContentMode::left },
                        { "right", UIViewContentMode::right } }));
            })
        .property("autoresizing",
            [](UIView& o, const json& j) {
                // The value must be a list of names. An empty list leaves the mask as
                // default-constructed, and repeating a name just sets the same flag again.
                if (!j.is_array())
                    throw SceneError("expected a list of \"width\" and \"height\"");
                UIViewAutoresizing mask;
                // Each listed name switches on one flag, so ["width", "height"] makes the view
                // flexible in both directions; any other name throws with the name in the message.
                for (auto& item : j) {
                    auto dimension = v::text(item);
                    if (dimension == "width")
                        mask.flexibleWidth = true;
                    else if (dimension == "height")
                        mask.flexibleHeight = true;
                    else
                        throw SceneError("unknown autoresizing " + dimension);
                }
                o.setAutoresizingMask(mask);
            })
        .property("height",
            [](UIView& o, const json& j) {
                // Makes a new fixed-height constraint with no second item, so setActive installs
                // it on this view itself. Setting the property again adds another constraint and
                // does not remove the earlier one. sharedAs needs the view to be held by a shared
                // pointer, as views made through the registry are.
                heightAnchor(o.sharedAs<UIView>()).constraintEqualToConstant(v::number(j))->setActive(true);
            })
        .property("width", [](UIView& o, const json& j) {
            // Works like height, but for a fixed width.
            widthAnchor(o.sharedAs<UIView>()).constraintEqualToConstant(v::number(j))->setActive(true);
        });
    // UIWindow adds no properties of its own.
    defineClass<UIWindow>(r, "UIWindow", "UIView");
}

// Defines controls and the simple views built on UIView or UIControl, with their text, colour,
// font, image and enum properties.
void registerControls(ClassRegistry& r)
{
    defineClass<UIControl>(r, "UIControl", "UIView")
        .property("enabled", [](UIControl& o, const json& j) { o.setEnabled(v::boolean(j)); })
        .property("selected", [](UIControl& o, const json& j) { o.setSelected(v::boolean(j)); });
    defineClass<UILabel>(r, "UILabel", "UIView")
        .property("text", [](UILabel& o, const json& j) { o.setText(v::text(j)); })
        .property("textColor", [](UILabel& o, const json& j) { o.setTextColor(v::color(j)); })
        .property("font", [](UILabel& o, const json& j) { o.setFont(v::font(j)); })
        .property("numberOfLines", [](UILabel& o, const json& j) { o.setNumberOfLines(v::integer(j)); })
        .property("textAlignment", [](UILabel& o, const json& j) {
            // Alignment names map one-to-one onto NSTextAlignment values.
            o.setTextAlignment(v::choice<NSTextAlignment>(j,
                { { "natural", NSTextAlignment::natural }, { "left", NSTextAlignment::left },
                    { "center", NSTextAlignment::center }, { "right", NSTextAlignment::right },
                    { "justified", NSTextAlignment::justified } }));
        });
    // Title, title colour and image are set for the normal state only, and selectedImage for the
    // selected state. font is applied to the title label rather than to the button.
    defineClass<UIButton>(r, "UIButton", "UIControl")
        .property("title", [](UIButton& o, const json& j) { o.setTitle(v::text(j), UIControlState::normal); })
        .property(
            "titleColor", [](UIButton& o, const json& j) { o.setTitleColor(v::color(j), UIControlState::normal); })
        .property("image", [](UIButton& o, const json& j) { o.setImage(v::image(j), UIControlState::normal); })
        .property(
            "selectedImage", [](UIButton& o, const json& j) { o.setImage(v::image(j), UIControlState::selected); })
        .property("font", [](UIButton& o, const json& j) { o.titleLabel()->setFont(v::font(j)); })
        .property("imageEdgeInsets", [](UIButton& o, const json& j) { o.setImageEdgeInsets(v::insets(j)); });
    // An image view takes only its image, converted by the image helper.
    defineClass<UIImageView>(r, "UIImageView", "UIView").property("image", [](UIImageView& o, const json& j) {
        o.setImage(v::image(j));
    });
    // Text fields take their text, placeholder, font and colour, plus two keyboard settings that
    // are chosen by name.
    defineClass<UITextField>(r, "UITextField", "UIControl")
        .property("text", [](UITextField& o, const json& j) { o.setText(v::text(j)); })
        .property("placeholder", [](UITextField& o, const json& j) { o.setPlaceholder(v::text(j)); })
        .property("font", [](UITextField& o, const json& j) { o.setFont(v::font(j)); })
        .property("textColor", [](UITextField& o, const json& j) { o.setTextColor(v::color(j)); })
        .property("returnKeyType",
            [](UITextField& o, const json& j) {
                // The scene name "default" maps to UIReturnKeyType::defaultKey, because default is
                // a C++ keyword and cannot be an enumerator.
                o.setReturnKeyType(v::choice<UIReturnKeyType>(j,
                    { { "default", UIReturnKeyType::defaultKey }, { "go", UIReturnKeyType::go },
                        { "next", UIReturnKeyType::next }, { "search", UIReturnKeyType::search },
                        { "send", UIReturnKeyType::send }, { "done", UIReturnKeyType::done } }));
            })
        .property("autocapitalizationType", [](UITextField& o, const json& j) {
            o.setAutocapitalizationType(v::choice<UITextAutocapitalizationType>(j,
                { { "none", UITextAutocapitalizationType::none }, { "words", UITextAutocapitalizationType::words },
                    { "sentences", UITextAutocapitalizationType::sentences },
                    { "allCharacters", UITextAutocapitalizationType::allCharacters } }));
        });
    defineClass<UIStackView>(r, "UIStackView", "UIView")
        .property("axis",
            [](UIStackView& o, const json& j) {
                // A stack view's axis is either "vertical" or "horizontal"; spacing is a plain
                // number.
                o.setAxis(v::choice<UIStackView::Axis>(j,
                    { { "vertical", UIStackView::Axis::vertical }, { "horizontal", UIStackView::Axis::horizontal } }));
            })
        .property("spacing", [](UIStackView& o, const json& j) { o.setSpacing(v::number(j)); });
    defineClass<UIVisualEffectView>(r, "UIVisualEffectView", "UIView")
        .property("effect", [](UIVisualEffectView& o, const json& j) {
            // A JSON null clears the effect, so a scene can ask for no blur at all.
            if (j.is_null()) {
                o.setEffect(std::nullopt);
                return;
            }
            // Any other value names a blur style, which is wrapped in a UIBlurEffect before it is
            // set.
            o.setEffect(UIBlurEffect { v::choice<UIBlurEffect::Style>(j,
                { { "extraLight", UIBlurEffect::Style::extraLight }, { "light", UIBlurEffect::Style::light },
                    { "dark", UIBlurEffect::Style::dark }, { "regular", UIBlurEffect::Style::regular },
                    { "prominent", UIBlurEffect::Style::prominent },
                    { "systemMaterial", UIBlurEffect::Style::systemMaterial } }) });
        });
    // The page count and current page are integers; the two tint colours go through the colour
    // helper.
    defineClass<UIPageControl>(r, "UIPageControl", "UIControl")
        .property("numberOfPages", [](UIPageControl& o, const json& j) { o.setNumberOfPages(v::integer(j)); })
        .property("currentPage", [](UIPageControl& o, const json& j) { o.setCurrentPage(v::integer(j)); })
        .property("hidesForSinglePage", [](UIPageControl& o, const json& j) { o.setHidesForSinglePage(v::boolean(j)); })
        .property(
            "pageIndicatorTintColor", [](UIPageControl& o, const json& j) { o.setPageIndicatorTintColor(v::color(j)); })
        .property("currentPageIndicatorTintColor",
            [](UIPageControl& o, const json& j) { o.setCurrentPageIndicatorTintColor(v::color(j)); });
    defineClass<UIActivityIndicatorView>(r, "UIActivityIndicatorView", "UIView")
        .property(
            "hidesWhenStopped", [](UIActivityIndicatorView& o, const json& j) { o.setHidesWhenStopped(v::boolean(j)); })
        .property("animating", [](UIActivityIndicatorView& o, const json& j) {
            // The boolean becomes a call: true starts the animation and false stops it, so the
            // value acts on the view at load time rather than being stored.
            if (v::boolean(j))
                o.startAnimating();
            else
                o.stopAnimating();
        });
}

// Defines scroll, table and collection views and the cell classes their prototypes use; the cell
// classes carry no properties of their own.
void registerLists(ClassRegistry& r)
{
    // Paging and scrolling switches are plain booleans.
    defineClass<UIScrollView>(r, "UIScrollView", "UIView")
        .property("pagingEnabled", [](UIScrollView& o, const json& j) { o.setPagingEnabled(v::boolean(j)); })
        .property("scrollEnabled", [](UIScrollView& o, const json& j) { o.setScrollEnabled(v::boolean(j)); });
    // rowHeight is a plain number handed to the table view.
    defineClass<UITableView>(r, "UITableView", "UIScrollView").property("rowHeight", [](UITableView& o, const json& j) {
        o.setRowHeight(v::number(j));
    });
    defineClass<UITableViewCell>(r, "UITableViewCell", "UIView");
    defineClass<UICollectionReusableView>(r, "UICollectionReusableView", "UIView");
    defineClass<UICollectionViewCell>(r, "UICollectionViewCell", "UICollectionReusableView");
    // Every collection view property writes straight into a field of the view's flow layout object
    // instead of calling a setter on the view.
    defineClass<UICollectionView>(r, "UICollectionView", "UIScrollView")
        .property("scrollDirection",
            [](UICollectionView& o, const json& j) {
                using D = UICollectionViewFlowLayout::ScrollDirection;
                // The scroll direction accepts only "vertical" or "horizontal".
                o.collectionViewLayout()->scrollDirection
                    = v::choice<D>(j, { { "vertical", D::vertical }, { "horizontal", D::horizontal } });
            })
        .property(
            "itemSize", [](UICollectionView& o, const json& j) { o.collectionViewLayout()->itemSize = v::size(j); })
        .property("minimumLineSpacing",
            [](UICollectionView& o, const json& j) { o.collectionViewLayout()->minimumLineSpacing = v::number(j); })
        .property("minimumInteritemSpacing",
            [](UICollectionView& o, const json& j) {
                o.collectionViewLayout()->minimumInteritemSpacing = v::number(j);
            })
        .property("sectionInset",
            [](UICollectionView& o, const json& j) { o.collectionViewLayout()->sectionInset = v::insets(j); })
        .property("footerReferenceSize",
            [](UICollectionView& o, const json& j) { o.collectionViewLayout()->footerReferenceSize = v::size(j); });
}

// Defines the view controller classes. UIViewController descends from UIResponder, not UIView, so
// SceneBuilder's view check refuses controllers as view nodes.
void registerControllers(ClassRegistry& r)
{
    defineClass<UIViewController>(r, "UIViewController", "UIResponder")
        .property("title", [](UIViewController& o, const json& j) { o.setTitle(v::text(j)); })
        .property("hidesBottomBarWhenPushed",
            [](UIViewController& o, const json& j) { o.setHidesBottomBarWhenPushed(v::boolean(j)); })
        .property(
            "modalInPresentation", [](UIViewController& o, const json& j) { o.setModalInPresentation(v::boolean(j)); })
        .property("modalPresentationStyle", [](UIViewController& o, const json& j) {
            using S = UIModalPresentationStyle;
            // Presentation styles are chosen by name from these six values.
            o.setModalPresentationStyle(v::choice<S>(j,
                { { "automatic", S::automatic }, { "pageSheet", S::pageSheet }, { "fullScreen", S::fullScreen },
                    { "overFullScreen", S::overFullScreen }, { "overCurrentContext", S::overCurrentContext },
                    { "formSheet", S::formSheet } }));
        });
    // navigationBarHidden calls the navigation controller's setter with false as its second
    // argument.
    defineClass<UINavigationController>(r, "UINavigationController", "UIViewController")
        .property("navigationBarHidden",
            [](UINavigationController& o, const json& j) { o.setNavigationBarHidden(v::boolean(j), false); });
    // The tab bar and alert controllers are registered with no properties of their own.
    defineClass<UITabBarController>(r, "UITabBarController", "UIViewController");
    defineClass<UIAlertController>(r, "UIAlertController", "UIViewController");
}

} // namespace

void registerPlatformClasses(ClassRegistry& registry)
{
    // registerViews runs first because it defines NSObject, UIResponder and UIView, which the
    // other three groups name as parents.
    registerViews(registry);
    registerControls(registry);
    registerLists(registry);
    registerControllers(registry);
}

} // namespace platform
