#include "app/QtMessages.h"

#include "AppFixture.h"
#include "about/UpdateCheck.h"
#include "commands/ModuleAction.h"
#include "support/CaseName.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

// The boxes and dialogs as a person sees them: a text that came from a server or a tool may look like
// markup, and must show as written, not as formatting, pictures or links.
namespace {

const std::string markup =
    R"(<b>1.8</b> <img src="file:///etc/hostname"> <a href="https://x.example/">ici</a>)";

TEST(QtMessages, ShowOutsideTextAsWritten) {
    apptest::TestApp app;
    QtMessages messages;
    std::map<QString, Qt::TextFormat> labels;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                labels[label->text()] = label->textFormat();
        }
        box->done(0);
    });
    poll->start(10);

    messages.messageBox("Erreur : " + markup);
    platform::Dialog dialog;
    dialog.message = "Une version plus récente (" + markup + ") est disponible.";
    dialog.explanation = "Vous utilisez actuellement la version 1.7.0.";
    dialog.actionCaption = "Télécharger";
    messages.showDialog(dialog);
    delete poll;

    const QString outside = QString::fromStdString(markup);
    int found = 0;
    for (const auto& [text, format] : labels) {
        if (text.contains(outside)) {
            ++found;
            EXPECT_EQ(format, Qt::PlainText) << text.toStdString();
        }
    }
    EXPECT_EQ(found, 2);
}

// The update check's offer, on the real box, whatever the server sends: the box and its buttons stay on
// the screen.
struct ServerBody {
    const char* name;
    std::string body;
};

void PrintTo(const ServerBody& each, std::ostream* stream) {
    *stream << each.name;
}

std::string lines(std::size_t count) {
    std::string text = "99.0";
    for (std::size_t line = 0; line < count; ++line)
        text += "\nx";
    return text;
}

class OfferOnTheRealBox : public ::testing::TestWithParam<ServerBody> {};

TEST_P(OfferOnTheRealBox, StaysOnTheScreen) {
    apptest::TestApp app;
    fakes::FakeServices services;
    services.httpFake.body = GetParam().body;
    apptest::BoxesShownWithQt real(services);
    const platform::ScopedServices installed(real);
    QRect shown;
    std::vector<QRect> buttons;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->frameGeometry();
            for (const QAbstractButton* button : box->buttons())
                buttons.emplace_back(button->mapToGlobal(QPoint(0, 0)), button->size());
            box->done(0);
        }
    });
    poll.start(10);

    UpdateCheck::check(1, 7, 0);

    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(buttons.size(), 2u) << "the offer was not shown";
    EXPECT_LE(shown.height(), screen.height());
    for (const QRect& button : buttons)
        EXPECT_TRUE(screen.contains(button)) << "a button off the screen";
}

INSTANTIATE_TEST_SUITE_P(QtMessages, OfferOnTheRealBox,
                         ::testing::Values(ServerBody{"ThirtyThousandLines", lines(30000)},
                                           ServerBody{"LongSingleLine", "99." + std::string(60000, 'W')}),
                         testsupport::caseName);

// The RAM-disk warning, the one dialog shown without a cancel button, as the real box shows it: its one
// button, and nothing else to press.
TEST(QtMessages, TheRamDiskWarningHasItsOneButtonAlone) {
    apptest::TestApp app;
    fakes::FakeServices fakes; // the disk is made: every line answers 0
    apptest::BoxesShownWithQt services(fakes);
    const platform::ScopedServices installed(services);
    const apptest::BoxButtons boxes;

    ModuleAction::CreateRAMDiskCMD();

    EXPECT_EQ(boxes.shown, std::vector<std::vector<std::string>>{{"J'ai compris"}});
}

} // namespace
