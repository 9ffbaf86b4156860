#pragma once

#include <string>
#include <utility>
#include <vector>

// The body of the home request: the user's input and a fresh request token, written as a form with
// "inputText" first and "token" second, both always present (also when empty).
struct HomeInputModel {
    std::string inputText;
    std::string token;

    std::vector<std::pair<std::string, std::string>> formFields() const
    {
        return { { "inputText", inputText }, { "token", token } };
    }
};
