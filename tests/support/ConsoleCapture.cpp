/*
 * Swaps std::cout's buffer for a string stream while the object lives, and puts the old buffer
 * back when it goes.
 */
#include "tests/support/ConsoleCapture.h"

#include <algorithm>
#include <iostream>

ConsoleCapture::ConsoleCapture()
    : previous_(std::cout.rdbuf(buffer_.rdbuf()))
{
}

ConsoleCapture::~ConsoleCapture() { std::cout.rdbuf(previous_); }

std::vector<std::string> ConsoleCapture::lines() const
{
    std::vector<std::string> out;
    std::istringstream in(buffer_.str());
    // getline drops the newlines; a last line without one still counts.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool ConsoleCapture::contains(const std::string& line) const
{
    auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}
