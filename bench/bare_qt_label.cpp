// The floor of the start-up benchmark: the least Qt widget program that shows one Chinese
// label (an application object and a label of the login window's size, shown) and waits.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Kelvra在线对战平台"));
    label.resize(427, 309);
    label.show();
    return app.exec();
}
