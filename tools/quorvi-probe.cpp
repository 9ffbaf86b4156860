// Asks the backend named by the settings for its status and resolves a few inputs through the home
// request, printing what the backend client hands back. Used by `make run` until the app's window exists
// and handy to check a backend by hand: quorvi-probe [--settings FILE] [input ...]
#include "backend/NetworkUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <iostream>
#include <string>
#include <vector>

namespace {
void describe(const std::string& input, const std::optional<HomeInputBase>& answer)
{
    std::cout << "home \"" << input << "\": ";
    if (!answer) {
        std::cout << "no answer" << std::endl;
        return;
    }
    std::cout << "responseType=" << answer->responseType.value_or("(absent)")
              << " status=" << (answer->status ? std::to_string(*answer->status) : "(absent)");
    if (answer->errorText)
        std::cout << " errorText=\"" << *answer->errorText << "\"";
    if (answer->postResponse && answer->postResponse->postDetail)
        std::cout << " post id=" << answer->postResponse->postDetail->id.value_or("");
    if (answer->profileResponse && answer->profileResponse->userInfo)
        std::cout << " user=" << answer->profileResponse->userInfo->username.value_or("");
    std::cout << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--settings" && i + 1 < argc) {
            if (!platform::Settings::shared().loadFile(argv[++i])) {
                std::cerr << "cannot read the settings file " << argv[i] << "\n";
                return 2;
            }
        } else {
            inputs.push_back(argument);
        }
    }
    if (inputs.empty())
        inputs = { "alice", "no such thing at all" };

    auto loop = platform::RunLoop::main();
    std::size_t pending = 1 + inputs.size();
    auto finishOne = [&] {
        if (--pending == 0)
            loop->stop();
    };
    std::cout << "backend: " << NetworkUtil::baseURL() << std::endl;
    NetworkUtil::fetchStatus("0", [&](long code) {
        std::cout << "status: HTTP " << code << ", mode " << (appStatus.isFullMode() ? "full" : "bookmark-only")
                  << ", lastVersion " << appStatus.lastVersion.value_or("(absent)") << std::endl;
        for (const auto& input : inputs) {
            NetworkUtil::requestHomeResponse(input, [&, input](std::optional<HomeInputBase> answer) {
                describe(input, answer);
                finishOne();
            });
        }
        finishOne();
    });
    loop->run();
    return 0;
}
