#include "QtMessages.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {

QMessageBox::Icon iconOf(platform::DialogIcon icon) {
    switch (icon) {
    case platform::DialogIcon::Note:
        return QMessageBox::Information;
    case platform::DialogIcon::Caution:
        return QMessageBox::Warning;
    case platform::DialogIcon::Stop:
        return QMessageBox::Critical;
    case platform::DialogIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box whose texts show as written: a message may carry what a server or a tool answered, which
// QMessageBox would otherwise take for rich text (markup, pictures, links) as soon as it looks like it.
void showAsPlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void QtMessages::messageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
    showAsPlainText(box);
    box.exec();
}

platform::DialogButton QtMessages::showDialog(const platform::Dialog& dialog) {
    QMessageBox box(iconOf(dialog.icon), QString(), QString::fromStdString(dialog.message));
    showAsPlainText(box);
    box.setInformativeText(QString::fromStdString(dialog.explanation));
    QPushButton* action =
        box.addButton(QString::fromStdString(dialog.actionCaption), QMessageBox::AcceptRole);
    if (dialog.cancelShown)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(action);
    box.exec();
    return box.clickedButton() == action ? platform::DialogButton::Action : platform::DialogButton::Cancel;
}

void QtMessages::log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}
