// The boxes every window reports through: what the user sees in each, how each is answered,
// and the one-notification-at-a-time rule.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "dialog_recorder.h"
#include "dialogs.h"
#include "form_showmessage.h"
#include "main_skin_res.h"
#include "message_box.h"
#include "server_access.h"

// Qt Test runs each private slot as a test; a slot ending in _data supplies rows, so the
// notification and question tests run once per row.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void notificationShowsMessageInFixedWindow_data();
    void notificationShowsMessageInFixedWindow();
    void secondNotificationWhileOneIsOpenIsDropped();
    void questionAnswers_data();
    void questionAnswers();
    void informationAndStandardBoxes();
    void recorderAnswersQuestions();
};

void TestDialogs::notificationShowsMessageInFixedWindow_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("short") << QStringLiteral("没有登录或连接错误！");
    // The long row repeats a phrase twenty times, so the label has to keep its fixed 200-pixel
    // width, which is checked below, instead of growing with the text.
    QTest::newRow("long") << QString(QStringLiteral("数据提交发生错误!")).repeated(20);
}

void TestDialogs::notificationShowsMessageInFixedWindow()
{
    QFETCH(QString, message);
    // The support link follows the web site of the settings.
    ClientSettings::current().webBase = QStringLiteral("http://web.example:8000");
    WidgetDialogs dialogs;
    // TMyFun's calls go through this WidgetDialogs only while it is installed; the install of
    // nullptr at the end means no later test reaches this stack object after it is destroyed.
    DialogService::install(&dialogs);
    bool seen = false;
    // The observer runs while the box is open and modal, so visibility and openNotification can be
    // checked here; closing the box at the end lets ShowMessage return with openNotification back
    // at null.
    dialogs.setObserver([&](WidgetDialogs::Kind kind, const QString& text, QDialog* box) {
        seen = true;
        QCOMPARE(kind, WidgetDialogs::Kind::Notification);
        QCOMPARE(text, message);
        auto* form = qobject_cast<TForm_Showmessage*>(box);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(form->isModal());
        QCOMPARE(WidgetDialogs::openNotification(), box);
        QCOMPARE(form->windowTitle(), QStringLiteral("----Kelvra记忆在线对战----"));
        QCOMPARE(form->size(), QSize(302, 200));
        QCOMPARE(form->headingLabel->text(), QStringLiteral("Sorry:"));
        QCOMPARE(form->RzLabel2->text(), message);
        QCOMPARE(form->RzLabel2->width(), 200);
        QCOMPARE(form->RzLabel2->pos(), QPoint(55, 57));
        QCOMPARE(form->RzURLLabel1->text(), ClientSettings::current().supportCaption);
        QCOMPARE(form->RzURLLabel1->toolTip(), QStringLiteral("http://web.example:8000/news"));
        // "隶书" is mapped onto the installed Chinese serif face (the rest of the program uses the sans face).
        QCOMPARE(QFontInfo(form->RzLabel2->font()).family(), QStringLiteral("Noto Serif CJK SC"));
        // Centred horizontally, a third of the way down.
        const QRect screen = form->screen()->geometry();
        const QRect frame = form->frameGeometry();
        // For example, a 1920-wide screen and a 304-wide frame give a left edge of (1920-304)/2 =
        // 808; the tolerance of 1 absorbs integer rounding.
        QVERIFY(qAbs(frame.left() - (screen.width() - frame.width()) / 2) <= 1);
        // In the same way, a 1080-tall screen and a 230-tall frame give a top edge of (1080-230)/3
        // = 283.
        QVERIFY(qAbs(frame.top() - (screen.height() - frame.height()) / 3) <= 1);
        box->close();
    });
    TMyFun::ShowMessage(message);
    QVERIFY(seen);
    QCOMPARE(WidgetDialogs::openNotification(), nullptr);
    DialogService::install(nullptr);
}

void TestDialogs::secondNotificationWhileOneIsOpenIsDropped()
{
    DialogRecorder recorder;
    // With auto-close off, the first box stays open, so the second call arrives while it is still
    // showing.
    recorder.setAutoClose(false);
    bool secondReturned = false;
    // The first box stays open; a timer reports another failure meanwhile.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(WidgetDialogs::openNotification());
        // This call must return without showing anything: secondReturned proves it returned, and
        // the single recorded text proves nothing was shown.
        TMyFun::ShowMessage(QStringLiteral("第二条"));
        secondReturned = true;
        // Closing the first box ends its modal loop, so the outer ShowMessage returns.
        WidgetDialogs::openNotification()->close();
    });
    TMyFun::ShowMessage(QStringLiteral("第一条"));
    QVERIFY(secondReturned);
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("第一条")});
    QCOMPARE(WidgetDialogs::openNotification(), nullptr);

    // Once it is closed, the next message shows again.
    recorder.setAutoClose(true);
    // With auto-close on, the box closes by itself, so this call returns without a timer.
    TMyFun::ShowMessage(QStringLiteral("第三条"));
    QCOMPARE(recorder.texts(), (QStringList{QStringLiteral("第一条"), QStringLiteral("第三条")}));
}

void TestDialogs::questionAnswers_data()
{
    QTest::addColumn<QString>("how");
    // The how column picks the way the observer answers, and expected is what AskQuestion must
    // return; only yes and Enter on the default button give true.
    QTest::addColumn<bool>("expected");
    QTest::newRow("是") << "yes" << true;
    QTest::newRow("否") << "no" << false;
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("close button") << "close" << false;
    QTest::newRow("Enter takes the default 是") << "enter" << true;
}

void TestDialogs::questionAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, expected);
    WidgetDialogs dialogs;
    DialogService::install(&dialogs);
    dialogs.setObserver([&](WidgetDialogs::Kind kind, const QString& text, QDialog* box) {
        QCOMPARE(kind, WidgetDialogs::Kind::Question);
        QCOMPARE(text, QStringLiteral("真的要接受挑战吗？"));
        auto* q = qobject_cast<SkinMessageBox*>(box);
        QVERIFY(q);
        QCOMPARE(q->windowTitle(), QStringLiteral("Kelvra对战平台提示"));
        QCOMPARE(q->yesButton->text(), QStringLiteral("是"));
        QCOMPARE(q->noButton->text(), QStringLiteral("否"));
        QVERIFY(q->yesButton->isDefault());
        QVERIFY(q->windowFlags() & Qt::WindowStaysOnTopHint);
        // Esc, the close button and 否 all give false, so dismissing the box counts as a refusal.
        if (how == QLatin1String("yes"))
            q->yesButton->click();
        else if (how == QLatin1String("no"))
            q->noButton->click();
        else if (how == QLatin1String("esc"))
            QTest::keyClick(q, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(q, Qt::Key_Return);
        else
            q->close();
    });
    QCOMPARE(TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")), expected);
    DialogService::install(nullptr);
}

void TestDialogs::informationAndStandardBoxes()
{
    WidgetDialogs dialogs;
    DialogService::install(&dialogs);
    QStringList seen;
    dialogs.setObserver([&](WidgetDialogs::Kind kind, const QString& text, QDialog* box) {
        // Information boxes come from ShowMessage2 as a SkinMessageBox with an OK button; any
        // other kind must be Standard, a plain QMessageBox from StandardMessage.
        if (kind == WidgetDialogs::Kind::Information) {
            auto* info = qobject_cast<SkinMessageBox*>(box);
            QVERIFY(info);
            QCOMPARE(info->windowTitle(), QStringLiteral("Kelvra在线对战平台提示"));
            QCOMPARE(info->okButton->text(), QStringLiteral("确定"));
            QCOMPARE(info->text(), text);
            seen << QStringLiteral("info:") + text;
            info->okButton->click();
        } else {
            QCOMPARE(kind, WidgetDialogs::Kind::Standard);
            auto* standard = qobject_cast<QMessageBox*>(box);
            QVERIFY(standard);
            QCOMPARE(standard->text(), text);
            seen << QStringLiteral("standard:") + text;
            QTest::keyClick(standard, Qt::Key_Escape);
        }
    });
    TMyFun::ShowMessage2(QStringLiteral("已到最后一页!"));
    TMyFun::StandardMessage(QStringLiteral("没有登录或连接错误！"));
    // seen holds both entries in call order, so each box was shown and answered before the next
    // call.
    QCOMPARE(seen,
             (QStringList{QStringLiteral("info:已到最后一页!"), QStringLiteral("standard:没有登录或连接错误！")}));
    DialogService::install(nullptr);
}

void TestDialogs::recorderAnswersQuestions()
{
    DialogRecorder recorder;
    // With no answer set, the recorder answers questions with false; after setAnswer(true) it
    // answers true.
    QVERIFY(!TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")));
    recorder.setAnswer(true);
    QVERIFY(TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")));
    TMyFun::ShowMessage(QStringLiteral("用户名不能为空!"));
    // All three calls are recorded, two questions followed by one notification, so last() is the
    // notification.
    QCOMPARE(recorder.count(), 3);
    QCOMPARE(recorder.last().kind, WidgetDialogs::Kind::Notification);
    QCOMPARE(recorder.texts(WidgetDialogs::Kind::Question).size(), 2);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The skin resources take the application before qExec, so every test runs against the skinned
    // application.
    TMainSkinRes skin(app);
    TestDialogs test;
    // qExec returns 0 only when no test failed, and that value becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogs.moc"
