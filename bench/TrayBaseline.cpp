// The least a Qt program with Orvenil's shape can be: one tray icon with a 33-item menu, nothing else.
// Its start-up and its memory are what the program's own are measured against.

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMenu menu;
    for (int item = 1; item <= 33; ++item)
        menu.addAction(QStringLiteral("Élément %1").arg(item));
    QPixmap picture(20, 20);
    picture.fill(Qt::black);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setContextMenu(&menu);
    icon.show();
    return application.exec();
}
