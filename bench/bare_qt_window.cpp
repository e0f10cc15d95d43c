// The anchor of the start-up benchmark: a bare Qt widget program that shows one small dialog
// with a few controls (no pictures, no style sheet, no settings) and waits. Its captions are
// Chinese like the client's login window, so it reads a Chinese face too, as any Qt program
// with a Chinese interface does; built as bare_qt_window_latin, the same dialog in Latin
// letters only.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(427, 309);
    auto* layout = new QVBoxLayout(&dialog);
    auto* user = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
#ifdef BARE_LATIN
    dialog.setWindowTitle(QStringLiteral("bare"));
    auto* remember = new QCheckBox(QStringLiteral("remember"), &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
#else
    dialog.setWindowTitle(QStringLiteral("在线对战平台"));
    user->setPlaceholderText(QStringLiteral("注册账号"));
    password->setPlaceholderText(QStringLiteral("密码"));
    auto* remember = new QCheckBox(QStringLiteral("记住账号"), &dialog);
    auto* ok = new QPushButton(QStringLiteral("登录"), &dialog);
#endif
    layout->addWidget(user);
    layout->addWidget(password);
    layout->addWidget(remember);
    layout->addWidget(ok);
    dialog.show();
    return app.exec();
}
