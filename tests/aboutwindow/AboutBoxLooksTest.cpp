// What each control of the About window shows after opening, in the light and the dark appearance.
#include "AboutWindowFixture.h"
#include "app/Appearance.h"
#include "support/CaseName.h"

#include <QApplication>
#include <QLabel>
#include <tuple>

namespace {

// When the dark appearance comes: never, before the window opens, or while it is open.
struct Look {
    const char* name;
    bool darkAtOpening;
    bool darkWhileOpen;
};

// Three looks; no case goes from dark back to light. For "Light" both dark steps in openIn keep
// the light appearance.
const Look looks[] = {
    {"Light", false, false},
    {"Dark", true, true},
    {"TurnsDarkWhileOpen", false, true},
};

// The designed state of one control: its Qt class name, its geometry within the window, and its
// text and font.
struct Control {
    const char* name;
    const char* kind;
    // Compared with QWidget::geometry, so this is relative to the window's client area.
    QRect frame;
    const char* text; // nullptr: the control shows no text
    int size;         // in points, as the window is laid out; 0: the default size of the control's kind
    bool bold;
    bool underline;
    QColor colour; // invalid: the colour follows the appearance
};

// gtest calls these overloads to name a parameter in failure output instead of dumping its bytes.
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.name;
}

void PrintTo(const Control& control, std::ostream* out) {
    *out << control.name;
}

const QColor black(0, 0, 0);
const QColor blue(0x00, 0x00, 0xFF);

// In creation order.
const Control controls[] = {
    {"Canvas1", "QLabel", {111, 20, 64, 64}, nullptr, 0, false, false, {}},
    {"Label1", "QLabel", {58, 96, 169, 20}, "Orvenil", 0, true, false, black},
    {"Label_version", "QLabel", {107, 124, 73, 20}, "Version 1.7", 11, false, false, black},
    {"Label_url",
     "QLabel",
     {20, 189, 245, 20},
     "Cliquez ici pour visiter notre site web",
     11,
     false,
     true,
     blue},
    {"Label4",
     "QLabel",
     {20, 228, 240, 41},
     "© 2024 Orvenil.\nTous droits réservés.",
     10,
     false,
     false,
     black},
    {"Cb_LaunchWithSession", "QCheckBox", {58, 289, 162, 20}, "Ouvrir avec la session", 0, false, false, {}},
    {"Separator1", "QFrame", {20, 264, 240, 20}, nullptr, 0, false, false, {}},
    {"Btn_Version", "QPushButton", {58, 156, 162, 20}, "Mises à jour...", 0, false, false, {}},
};

// The window must already be shown when the second change comes. That way TurnsDarkWhileOpen tests
// a change on a visible window rather than a fresh build.
class AboutBoxLooks : public AboutWindowTest {
protected:
    // Opens the window in the look's appearance and brings the look's later change.
    class AboutBox& openIn(const Look& look) {
        // The fake system's dark flag and Appearance are set together, so the window sees one
        // appearance whichever source it consults. openIn repeats this after show for the look's
        // later state.
        services.systemFake.dark = look.darkAtOpening;
        Appearance::follow(look.darkAtOpening);
        class AboutBox& window = AboutBox();
        window.show();
        services.systemFake.dark = look.darkWhileOpen;
        Appearance::follow(look.darkWhileOpen);
        return window;
    }
};

class ControlLooks : public AboutBoxLooks, public ::testing::WithParamInterface<std::tuple<Look, Control>> {};

TEST_P(ControlLooks, AsDesigned) {
    // Each case is one look paired with one control from the Combine below.
    const auto& [look, expected] = GetParam();
    const QWidget* shown = control(openIn(look), expected.name);
    // ASSERT ends the case on an unknown name, so nothing below dereferences a null widget.
    ASSERT_NE(shown, nullptr);

    // An exact class name match, so a subclass of the expected kind fails.
    EXPECT_STREQ(shown->metaObject()->className(), expected.kind);
    EXPECT_EQ(shown->geometry(), expected.frame);
    // True only because openIn showed the window.
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isEnabled());
    EXPECT_TRUE(shown->toolTip().isEmpty());
    // A widget with no text property, such as the QFrame, gives an invalid QVariant and so an
    // empty string. A nullptr text in the table is therefore compared as "".
    EXPECT_EQ(shown->property("text").toString(), QString::fromUtf8(expected.text ? expected.text : ""));

    const QFont font = shown->font();
    if (expected.size) {
        // When a size is designed, it is checked as the font's pixel size. For example,
        // Label_version must report pixelSize 11.
        EXPECT_EQ(font.pixelSize(), expected.size) << "a pixel is a point of the window's layout";
    } else {
        // With no designed size, the font must match the default font Qt gives this widget's
        // class, not a fixed number.
        EXPECT_EQ(font.pointSizeF(), QApplication::font(shown).pointSizeF());
    }
    EXPECT_EQ(font.bold(), expected.bold);
    EXPECT_EQ(font.underline(), expected.underline);
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(font.family(), QApplication::font(shown).family());

    // The cast relies on every table entry with a valid colour being of kind QLabel, which holds
    // for the four coloured rows.
    if (expected.colour.isValid()) { // the four labels
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(shown->palette().color(group, QPalette::WindowText), expected.colour) << group;
        EXPECT_EQ(static_cast<const QLabel*>(shown)->textInteractionFlags(), Qt::NoTextInteraction)
            << "the text cannot be selected";
    }
}

// 3 looks × 8 controls gives 24 cases, named look then control, for example "Dark_Label_url".
INSTANTIATE_TEST_SUITE_P(AboutWindow, ControlLooks,
                         ::testing::Combine(::testing::ValuesIn(looks), ::testing::ValuesIn(controls)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class CanvasLooks : public AboutBoxLooks, public ::testing::WithParamInterface<Look> {};

TEST_P(CanvasLooks, ShowsTheIconAsLoaded) {
    // The QLabel cast matches Canvas1's kind in the controls table.
    const auto* canvas = static_cast<const QLabel*>(control(openIn(GetParam()), "Canvas1"));
    const QImage shown = canvas->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The fixture's icon is solid red, so the centre pixel stays 0xffff0000. Inverting RGB would
    // turn it cyan, 0xff00ffff.
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), iconColour) << "never inverted";
    EXPECT_EQ(canvas->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(canvas->autoFillBackground()) << "transparent";
}

INSTANTIATE_TEST_SUITE_P(AboutWindow, CanvasLooks, ::testing::ValuesIn(looks), testsupport::caseName);

} // namespace
