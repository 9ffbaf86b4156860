/*
 * Builds the pieces both history screens share: a row filled from stored text and a base64
 * picture, the delete swipe that only opens a question, the popup model for that question, and the
 * toggle between list and empty view. Nothing here reads or writes storage; the screens pass in
 * the data and the delete action.
 */
#include "screens/histories/HistoryRows.h"

#include "platform/foundation/Base64.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "screens/collections/CollectionTBC.h"

void fillHistoryRow(
    CollectionTBC& cell, const std::string& title, const std::string& description, std::string_view pictureBase64)
{
    // The outlets are held weakly; a label or image view that is gone is skipped and the rest are
    // still filled.
    if (auto label = cell.lblTitle.lock())
        label->setText(title);
    if (auto label = cell.lblDescription.lock())
        label->setText(description);
    // The content mode stays as the scene set it.
    if (auto imageView = cell.imgView.lock())
        imageView->setImage(historyRowPicture(pictureBase64));
}

std::shared_ptr<platform::UIImage> historyRowPicture(std::string_view pictureBase64)
{
    // Either step may fail, on text that is no base64 or on bytes that are no image, and both fall
    // to the placeholder.
    if (auto bytes = platform::base64Decode(pictureBase64))
        if (auto picture = platform::UIImage::fromData(*bytes))
            return picture;
    return platform::UIImage::named("history-placeholder");
}

std::shared_ptr<platform::UISwipeActionsConfiguration> historyDeleteSwipe(std::function<void()> confirmDelete)
{
    auto action = platform::UIContextualAction::make(platform::UIContextualAction::Style::destructive, std::nullopt,
        [confirmDelete = std::move(confirmDelete)](
            platform::UIContextualAction&, platform::UIView&, platform::UIContextualAction::Completion completion) {
            // The question is asked first and completion(true) follows at once, without waiting
            // for the person's answer.
            confirmDelete();
            completion(true);
        });
    action->image = platform::UIImage::named("history-trash");
    // The components are 0–255 values divided into the 0–1 range the colour takes.
    action->backgroundColor = platform::UIColor::rgb(254.0 / 255, 44.0 / 255, 85.0 / 255, 1);
    return platform::UISwipeActionsConfiguration::make({ action });
}

void showListOrEmptyView(platform::UITableView* tableView, platform::UIView* emptyView, bool listIsEmpty)
{
    // Each view is set on its own, so a null table or empty view still leaves the other one
    // toggled.
    if (emptyView)
        emptyView->setHidden(!listIsEmpty);
    if (tableView)
        tableView->setHidden(listIsEmpty);
}

KDPopupDataModel historyDeleteQuestion(std::string title, std::string description, std::function<void()> deleteEntry)
{
    return KDPopupDataModel {
        .title = std::move(title),
        .description = std::move(description),
        .buttons = {
            { .title = "Delete",
                .color = KDPopupColor::red,
                .weight = KDPopupWeight::bold,
                .action = std::move(deleteEntry) },
            { .title = "Cancel", .color = KDPopupColor::blue, .weight = KDPopupWeight::thin, .action = nullptr },
        },
        .background = KDBackgroundStyle::light,
    };
}
