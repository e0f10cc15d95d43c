// The anchor of the start-up benchmark: a bare Qt widget program that shows one small dialog
// with a few controls (no pictures, no style sheet, no settings) and waits.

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
    dialog.setWindowTitle(QStringLiteral("bare"));
    dialog.setFixedSize(427, 309);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QCheckBox(QStringLiteral("remember"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    dialog.show();
    return app.exec();
}
