/*
 * Tracks playback of a named animation whose length comes from its JSON file in the app's
 * resources. named reads the duration through a per-run cache, play records the loop mode and
 * completion, and stop ends playback, handing the pending completion false; leaving the window
 * stops it too.
 */
#include "uikit/LoadingAnimationView.h"

#include "platform/foundation/Bundle.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <map>

namespace {
// Animations are read once per run, as the player's shared cache does.
std::optional<double> animationDuration(const std::string& name)
{
    // Failures are cached too, so a missing file is read and reported only once per run.
    static std::map<std::string, std::optional<double>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::optional<double> duration;
    // A name holding '/' or '..' is not read at all, which keeps lookups inside the animations
    // folder, and counts as unreadable.
    if (name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
        std::ifstream in(platform::Bundle::main().resourcePath() / "animations" / (name + ".json"));
        // Parsing without exceptions yields a discarded value on malformed JSON, which fails the
        // object check below.
        auto document = nlohmann::json::parse(in, nullptr, false);
        // Only a positive number counts; e.g. 0, -1 or "2" leaves the duration absent.
        if (document.is_object() && document.contains("duration") && document["duration"].is_number()
            && document["duration"].get<double>() > 0)
            duration = document["duration"].get<double>();
    }
    if (!duration)
        std::cerr << "LoadingAnimationView: no readable animation named " << name << '\n';
    cache[name] = duration;
    return duration;
}
} // namespace

std::shared_ptr<LoadingAnimationView> LoadingAnimationView::named(const std::string& name)
{
    auto view = std::make_shared<LoadingAnimationView>();
    view->name_ = name;
    view->duration_ = animationDuration(name);
    return view;
}

void LoadingAnimationView::play(double fromProgress, double toProgress, LoopMode loopMode, Completion completion)
{
    // Stopping first hands any earlier completion false before the new one is stored; a play with
    // no duration or an empty range, e.g. from 0.5 to 0.5, then fails at once.
    stop();
    if (!duration_ || fromProgress >= toProgress) {
        if (completion)
            completion(false);
        return;
    }
    // FIXME: a single play should end after its share of the duration; only the loading loop is used so far.
    playing_ = true;
    loopMode_ = loopMode;
    completion_ = std::move(completion);
}

void LoadingAnimationView::stop()
{
    if (!playing_)
        return;
    playing_ = false;
    // The completion is cleared before it runs, so one that calls stop or play does not run twice.
    if (auto completion = std::exchange(completion_, nullptr))
        completion(false);
}

void LoadingAnimationView::didMoveToWindow()
{
    if (!window())
        stop();
}

void LoadingAnimationView::describe(std::ostream& out) const
{
    UIView::describe(out);
    out << " animation=" << name_ << (playing_ ? " playing" : "");
}
