#pragma once

// The About window's "Ouvrir avec la session" check box: whether Orvenil is among the user's login
// items, and adding or removing it. AboutBox owns one and forwards its check box's events here.
class LaunchAtLogin {
public:
    // True: the next change of the box's value is the user's and is acted on. Set by a press on the
    // box and by a successful addition; cleared at every opening and by a successful removal, so a
    // change that does not start with a press (the keyboard, the window's own code) is ignored.
    bool ClickByUser = false;

    // The window's opening: clears ClickByUser, then answers whether the box must be ticked (a login
    // item resolves to Orvenil.app). Changes nothing in the list and shows nothing.
    bool opening();

    // Cb_LaunchWithSession_MouseDown: answers false, so the box goes on to toggle.
    bool mouseDown();
    // Cb_LaunchWithSession_MouseUp.
    void mouseUp();

    // Cb_LaunchWithSession_ValueChanged with the box's new value: adds or removes the login item and
    // says how it went in a message box. The box is never set back, whatever the outcome.
    void valueChanged(bool ticked);

private:
    void add();
    void remove();
};
