/*
 * Turns a program's arguments into one accepted form and its words, or into a status to end with.
 * Reading looks for help first, then picks the form from the first word, then checks the remaining
 * words and their count, and returns at the first stage that settles the call. The same form
 * lookup also tells a misplaced option from an unknown one.
 */
#include "tools/common/ToolCommandLine.h"

#include <iostream>
#include <utility>

namespace tools {

namespace {

// A lone "-" is a word (a name), not an option.
bool isOption(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

std::string countOf(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// For example, 0 and 1 give "at most 1 argument", 2 and 2 give "2 arguments".
std::string expected(const ToolForm& form) {
    if (form.minWords == form.maxWords) return countOf(form.maxWords);
    if (form.minWords == 0) return "at most " + countOf(form.maxWords);
    return std::to_string(form.minWords) + " to " + countOf(form.maxWords);
}

}  // namespace

ToolCommandLine::ToolCommandLine(std::string_view name, std::string_view usage, std::vector<ToolForm> forms)
    : name_(name), usage_(usage), forms_(std::move(forms)) {}

ToolCall ToolCommandLine::read(int argc, char** argv) const {
    // With argc 0 both ends are argv itself, so the range is empty and argv + 1 is never used.
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") {
            std::cout << usage_;
            return {kUsageShown, {}, {}};
        }
    }
    const std::string_view first = words.empty() ? std::string_view() : std::string_view(words.front());
    // A plain first word, or none, looks up the empty option; a tool without a plain form then
    // gets null.
    const ToolForm* form = formOf(isOption(first) ? first : std::string_view());
    if (form == nullptr) {
        return {refuse(isOption(first) ? "unknown option " + std::string(first) : "an option comes first"), {}, {}};
    }
    // first views the front word, so it must not be read after this erase.
    if (!form->option.empty()) words.erase(words.begin());
    for (const std::string& word : words) {
        if (isOption(word)) {
            const bool known = formOf(word) != nullptr;
            return {refuse(known ? word + " comes first" : "unknown option " + word), {}, {}};
        }
    }
    if (words.size() < form->minWords || words.size() > form->maxWords) {
        const std::string what = form->option.empty() ? std::string() : std::string(form->option) + " takes ";
        return {refuse(what + expected(*form) + ", not " + std::to_string(words.size())), {}, {}};
    }
    return {std::nullopt, form->option, std::move(words)};
}

int ToolCommandLine::refuse(const std::string& reason) const {
    std::cerr << name_ << ": " << reason << " (" << name_ << " --help shows the usage)\n";
    return kRefused;
}

const ToolForm* ToolCommandLine::formOf(std::string_view first) const {
    for (const ToolForm& form : forms_) {
        if (form.option == first) return &form;
    }
    return nullptr;
}

}  // namespace tools
