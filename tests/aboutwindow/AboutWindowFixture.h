#pragma once

#include "about/AboutBox.h"
#include "support/FakeServices.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

// Fake services, an icon of a known colour and a known home page; every About window still alive at the
// end of a test is released, so each test starts with none.
class AboutWindowTest : public ::testing::Test {
protected:
    static constexpr const char* homePage = "https://orvenil.example.org";
    static constexpr QRgb iconColour = 0xffff0000; // the test icon is one red square

    AboutWindowTest();
    ~AboutWindowTest() override;

    // The control of that name in the window.
    static QWidget* control(const class AboutBox& window, const char* name);

    // Every About window that exists now.
    static std::vector<class AboutBox*> aboutWindows();

    // Closes the window the way its close button does, and lets it go.
    static void closeByUser(class AboutBox& window);

    fakes::FakeServices services;
};
