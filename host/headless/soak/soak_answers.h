#pragma once

#include <random>
#include <string>

namespace headless::soak {

// What the soak answers to a request: nothing (a failed fetch), bytes that mean nothing, or what
// the score server would answer to that address.
enum class AnswerKind { empty, garbage, valid };

// The answer of `kind` to a request for `url`; `webView` for the pages the web view shows, whose
// answer is the text the page hands back to the game.
std::string answerFor(const std::string& url, bool webView, AnswerKind kind, std::mt19937& rng);

}  // namespace headless::soak
