#pragma once

#include "saving/SavedContent.h"

#include <string>
#include <vector>

// The whole state of one save run. The flow keeps nothing of its own: every step hands this on to the
// next attempt or the next item.
struct SaveRun {
    std::vector<SavedContent> contents; // in saving order
    int index = 0; // the item being saved
    std::string postUrl; // only the text of the feedback mail
    bool retried = false; // the item's current address has already been tried once more
    bool offerMail = false; // the next "Download Error" also offers "Send Mail"
    bool onSecondary = false; // the item already uses its second address
};
