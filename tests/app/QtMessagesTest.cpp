#include "app/QtMessages.h"

#include "AppFixture.h"
#include "commands/ModuleAction.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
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
