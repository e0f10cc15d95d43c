#pragma once

#include <QWidget>

class PagedTable;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The completed-challenges table ("已完成对战表"): finished challenges of all disciplines or
// of one, page by page (op 92), each row opening its discipline's result window through the
// ResultWindowRegistry. Embedded in the main window's "对战记录" tab; lives until the end.
//
// The two listing buttons carry the op number as their tag ("tag" property, 92) and the
// listing path is built from it.
class TForm_CPTRecord : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_CPTRecord(QWidget* parent = nullptr);
    ~TForm_CPTRecord() override;

    // The listing path without its page number.
    QString url;

    // --- controls (the form's names) ---
    QFrame* RzPanel1 = nullptr;
    QPushButton* ButtonAll = nullptr;     // "全部挑战记录", tag 92
    QComboBox* ComboBox1 = nullptr;       // the nine disciplines
    QPushButton* Button2 = nullptr;       // "查看", tag 92
    QPushButton* ButtonRefresh = nullptr; // "刷新记录", hidden
    QPushButton* ButtonReload = nullptr;  // "刷新本页": the current page again (also F5)
    PagedTable* RzPanel3 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QLabel* LabelCountRecord = nullptr;
    QLabel* LabelPageCount = nullptr;
    QLabel* LabelPageCur = nullptr;
    QPushButton* ButtonPageUp = nullptr;
    QPushButton* ButtonPageDown = nullptr;
    QTimer* Timer1 = nullptr;

    bool isClosing = false;

public slots:
    void Timer1Timer();
    void ButtonAllClick();
    void Button2Click();
    void ComboBox1Change();
    void ButtonRefreshClick();
    // Opens the result window of the first row whose caption is `dzid`.
    void openRow(const QString& dzid);
};
