// The quorvi executable: hands control to the application loop with AppDelegate. Headless for now: the app
// prints its console lines and, on request, a dump of its screen (see HeadlessSession).
#include "app/AppClasses.h"
#include "app/HeadlessSession.h"
#include "platform/ui/UIApplication.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    auto options = HeadlessSession::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << error << '\n' << HeadlessSession::usage();
        return 2;
    }
    if (options->help) {
        std::cout << HeadlessSession::usage();
        return 0;
    }
    HeadlessSession session;
    if (!session.start(*options))
        return 2;
    linkAppClasses();
    int result = platform::UIApplicationMain(argc, argv, "", "AppDelegate");
    return result != 0 ? result : session.exitCode();
}
