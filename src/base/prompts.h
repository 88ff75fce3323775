#pragma once
// What the core may ask of the user. The Qt windows implement it with real dialogs;
// tests pass a scripted implementation.
#include <optional>
#include <string>
#include <vector>

namespace quintor {

struct FileDialogSpec {
    std::string title;
    std::string presetPath;
    std::string defaultExtension;  // without dot
    std::string filter;            // "Textdatei|*.txt"
};

struct Prompts {
    virtual ~Prompts() = default;
    virtual void message(const std::string& text) = 0;
    virtual bool yesNo(const std::string& text, const std::string& title) = 0;
    // Returns the preset when the user cancels.
    virtual std::string input(const std::string& title, const std::string& prompt, const std::string& preset) = 0;
    // The same question where cancelling must book nothing: nullopt when the user cancels.
    virtual std::optional<std::string> askInput(const std::string& title, const std::string& prompt,
                                                const std::string& preset) {
        return input(title, prompt, preset);
    }
    virtual std::optional<std::string> saveFile(const FileDialogSpec& dialogSpec) = 0;
    virtual std::optional<std::string> openFile(const FileDialogSpec& dialogSpec) = 0;
    // A message that offers one way on besides closing it; true when the user took that way.
    virtual bool messageOffering(const std::string& text, const std::string& action) {
        message(text);
        (void)action;
        return false;
    }
};

// Answers nothing interactively; collects messages. For headless use and tests.
struct RecordingPrompts : Prompts {
    std::vector<std::string> messages;
    bool yesAnswer = true;
    std::vector<std::string> inputs;  // consumed in order; preset when empty
    bool cancelInput = false;         // askInput cancels once `inputs` are used up
    std::optional<std::string> savePath;
    std::optional<std::string> openPath;
    bool takeOffer = false;  // the answer to messageOffering

    void message(const std::string& text) override { messages.push_back(text); }
    bool yesNo(const std::string& text, const std::string&) override {
        messages.push_back(text);
        return yesAnswer;
    }
    std::string input(const std::string&, const std::string&, const std::string& preset) override {
        if (inputs.empty()) return preset;
        std::string v = inputs.front();
        inputs.erase(inputs.begin());
        return v;
    }
    std::optional<std::string> askInput(const std::string& title, const std::string& prompt,
                                        const std::string& preset) override {
        if (inputs.empty() && cancelInput) return std::nullopt;
        return input(title, prompt, preset);
    }
    std::optional<std::string> saveFile(const FileDialogSpec&) override { return savePath; }
    std::optional<std::string> openFile(const FileDialogSpec&) override { return openPath; }
    bool messageOffering(const std::string& text, const std::string&) override {
        messages.push_back(text);
        return takeOffer;
    }
};

}  // namespace quintor
