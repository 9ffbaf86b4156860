// The pasteboard check (isValidURL) over 1 MB texts of several shapes against a plain pass over the same
// bytes (counting code points and spaces, as any reading of the text must). The check runs on the main
// thread at every activation, so it must stay linear in the text's length: the figures to read are the
// milliseconds for 1 MB and the ratio to the plain pass, which stays about the same from 256 KB to 1 MB.
#include "backend/URLValidation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
// A picture pasted as base64: no spaces, every character one an e-mail address may hold.
std::string base64Blob(std::size_t size)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(size);
    unsigned state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text.push_back(alphabet[(state >> 16) % 64]);
    }
    return text;
}

// Path-like words joined by slashes, each word start a place where a link could begin.
std::string slashWords(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "ab/cd.ef/";
    text.resize(size);
    return text;
}

// Prose with a link now and then, as a copied web page.
std::string prose(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "Lorem ipsum dolor sit amet, consectetur adipiscing elit (see www.example.com/page?a=1). ";
    text.resize(size);
    return text;
}

// A link followed by closing brackets to the end.
std::string closingBrackets(std::size_t size)
{
    std::string text = "https://example.com/path";
    text.resize(size, ')');
    return text;
}

std::size_t plainPass(const std::string& text)
{
    std::size_t codePoints = 0, spaces = 0;
    for (unsigned char c : text) {
        codePoints += (c & 0xC0) != 0x80;
        spaces += c == ' ';
    }
    return codePoints + spaces;
}

double medianMillis(const std::function<void()>& work, int runs)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + runs / 2, samples.end());
    return samples[static_cast<std::size_t>(runs / 2)];
}
} // namespace

int main()
{
    struct Shape {
        const char* name;
        std::string (*make)(std::size_t);
    };
    const Shape shapes[] = {
        { "base64 blob", base64Blob },
        { "slash words", slashWords },
        { "prose", prose },
        { "closing brackets", closingBrackets },
    };
    std::printf("%-18s %9s %12s %12s %10s\n", "text", "size", "check ms", "plain ms", "ratio");
    volatile std::size_t sink = 0;
    for (const auto& shape : shapes) {
        for (std::size_t size : { std::size_t(256) << 10, std::size_t(1) << 20 }) {
            const std::string text = shape.make(size);
            bool valid = false;
            const double check = medianMillis([&] { valid = isValidURL(text); }, 7);
            const double plain = medianMillis([&] { sink = sink + plainPass(text); }, 31);
            std::printf("%-18s %8zuK %12.2f %12.3f %9.0fx  (%s)\n", shape.name, size >> 10, check, plain, check / plain,
                valid ? "link" : "no link");
        }
    }
    return 0;
}
