#pragma once

#include <string>

// One mail app that a feedback mail can be handed to when the device has no mail account.
struct MailApp {
    std::string id; // the compose address with recipient, subject and body filled in
    std::string name; // the title in the chooser
    bool available = false; // the app is installed: its scheme can be opened
};
