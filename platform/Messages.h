#pragma once

#include <string>

namespace platform {

enum class DialogIcon { Note, Caution, Stop, Question };

// A modal dialog that stands on its own, not attached to a window.
struct Dialog {
    DialogIcon icon = DialogIcon::Note;
    std::string message;
    std::string explanation;
    std::string actionCaption;
    bool cancelShown = false; // the cancel button keeps the dialog's default caption
};

enum class DialogButton { Action, Cancel };

// Every message the program shows or logs goes through here, so tests can read and answer them.
class Messages {
public:
    virtual ~Messages() = default;

    // A modal box with the text and one OK button; returns once it has been dismissed.
    virtual void messageBox(const std::string& text) = 0;

    // A modal dialog; returns the button that closed it.
    virtual DialogButton showDialog(const Dialog& dialog) = 0;

    // One line in the system log. Never fails its caller: a line the log cannot take goes elsewhere.
    virtual void log(const std::string& line) = 0;
};

} // namespace platform
