#pragma once

#include "LaunchAtLogin.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The About window: the program's icon, name and version, a link to the maker's home page, the copyright
// notice, the launch-at-login check box and the update button. AboutBox() builds it and the menu shows it
// modally; only its close button closes it, which releases it with its controls.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    // Builds the window and its controls, then runs the opening handlers.
    AboutBox();

    // The check box's login item, with ClickByUser: true when the next change of the box is the user's own;
    // false at every opening.
    LaunchAtLogin launchAtLogin;

    // Whether the published dotted version is newer than the local one.
    bool IsNewerVersion(const std::string& published, const std::string& local);

    QCheckBox* Cb_LaunchWithSession() const;
    QFrame* Separator1() const;
    QPushButton* Btn_Version() const;

    // The check box's and the button's events, each given the control that raised it. A press is never
    // claimed: MouseDown answers false, so the check box goes on to toggle.
    void Cb_LaunchWithSession_ValueChanged(QCheckBox& control);
    bool Cb_LaunchWithSession_MouseDown(QCheckBox& control, std::int64_t x, std::int64_t y);
    void Cb_LaunchWithSession_MouseUp(QCheckBox& control, std::int64_t x, std::int64_t y);
    void Btn_Version_Pressed(QPushButton& control);

protected:
    // Escape, which would close a dialog, does nothing here.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Size, size limits, title and title-bar buttons of the window.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // Centres and activates the window, clears ClickByUser and ticks the check box when Orvenil is among
    // the login items.
    void Event_Opening();

    QLabel* Canvas1() const;
    QLabel* Label1() const;
    QLabel* Label_version() const;
    QLabel* Label_url() const;
    QLabel* Label4() const;

    void Label1_Opening(QLabel& label);
    void Label_version_Opening(QLabel& label);
    void Label_url_Opening(QLabel& label);
    // Opens the home page at once, unprobed; answers false so the label does not claim the press.
    bool Label_url_MouseDown(QLabel& label, std::int64_t x, std::int64_t y);
    void Label_url_MouseEnter(QLabel& label);
    void Label_url_MouseExit(QLabel& label);
    void Label4_Opening(QLabel& label);
};

// The open About window, or a new one when none is open. The window is remembered only weakly: closing it
// releases it, and the next call builds a fresh one.
class AboutBox& AboutBox();
