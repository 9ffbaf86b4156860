#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The service that opens URLs in other programs (a browser, a mail program, the desktop's settings).
// The application object asks it; tests replace it with one that records what was opened.
class URLOpening {
public:
    virtual ~URLOpening() = default;
    // Whether some program handles the URL's scheme.
    virtual bool canOpenURL(const std::string& url) = 0;
    // Hands the URL over; the completion reports whether a program took it.
    virtual void open(const std::string& url, std::function<void(bool)> completion) = 0;
};

// The service in use; the desktop opener unless one was installed.
std::shared_ptr<URLOpening> urlOpeningService();
void setURLOpeningService(std::shared_ptr<URLOpening> service);

} // namespace platform
