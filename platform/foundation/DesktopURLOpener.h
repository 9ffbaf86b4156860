#pragma once

#include "platform/foundation/URLOpening.h"

#include <memory>
#include <string>

namespace platform {

// Opens URLs through the desktop: the opener program (setting "urlOpenerProgram", xdg-open by default)
// gets the URL as its one argument, and whether a scheme can be opened is asked of the desktop's
// handler table (setting "urlSchemeQueryProgram", xdg-mime by default:
// "xdg-mime query default x-scheme-handler/<scheme>"). The web, file and mail schemes count as openable
// whenever the opener program exists, since it falls back to a browser for them.
class DesktopURLOpener : public URLOpening {
public:
    bool canOpenURL(const std::string& url) override;
    // Runs the opener on a thread of its own; the completion arrives on the main queue.
    void open(const std::string& url, std::function<void(bool)> completion) override;

    // The lower-case scheme of a URL that may be handed over, empty when the text is none.
    static std::string openableScheme(const std::string& url);
};

std::shared_ptr<URLOpening> makeDesktopURLOpener();

} // namespace platform
