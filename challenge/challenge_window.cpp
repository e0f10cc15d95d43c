#include "challenge_window.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "content_error.h"
#include "result_opening.h"

namespace {

const QString kInitiate = QStringLiteral("发起挑战");
const QString kAccept = QStringLiteral("接受挑战");
const QString kSenderDone = QStringLiteral("发起挑战成功");
const QString kConnectionError = QStringLiteral("没有登录或连接错误！");
const QString kSubmitParseError = QStringLiteral("数据提交发生错误!");
const QString kListParseError = QStringLiteral("数据解释错误或没有登录！");
const QString kResultWindowError = QStringLiteral("对战展示窗口错误！");
const QString kZeroClock = QStringLiteral("00:00:00");

constexpr int kRequestTimeoutMs = 10000;

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}

QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent, const QString& accessible = {})
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible.isEmpty() ? caption : accessible);
    return l;
}

int64_t toInt64(const QString& s)
{
    bool ok = false;
    const qlonglong v = s.trimmed().toLongLong(&ok);
    if (!ok)
        throw JsonError("not an integer: " + s.toStdString());
    return v;
}

} // namespace

QString phaseText(ChallengeWindow::Phase phase)
{
    switch (phase) {
    case ChallengeWindow::Phase::Idle:
        return {};
    case ChallengeWindow::Phase::Memorising:
        return QStringLiteral("生成记忆");
    case ChallengeWindow::Phase::Recalling:
        return QStringLiteral("记忆完毕");
    case ChallengeWindow::Phase::Finished:
        return QStringLiteral("提交验证");
    }
    return {};
}

ChallengeWindow::ChallengeWindow(const ChallengeTraits& traits, QWidget* parent) : QWidget(parent), m_traits(traits)
{
    // FormCreate
    isClosing = false;
    xxState.clear();
    pktyp = kInitiate;
    accPkId = 0;

    IdHTTP1 = std::make_unique<HttpClient>(HttpClient::Kind::Window);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildBars();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentArea"));
    m_content->setAccessibleName(QStringLiteral("内容区"));
    outer->addWidget(RzPanel1);
    outer->addWidget(m_content, 1);
    outer->addWidget(RzPanel2);
    buildTable();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &ChallengeWindow::Timer1Timer);

    Timer_show = new QTimer(this);
    Timer_show->setObjectName(QStringLiteral("Timer_show"));
    Timer_show->setInterval(500);
    Timer_show->setSingleShot(true);
    connect(Timer_show, &QTimer::timeout, this, &ChallengeWindow::Timer_showTimer);
    Timer_show->start();
}

ChallengeWindow::~ChallengeWindow()
{
    // FormDestroy: end a pending wait first, so the fetch returns to a closing window.
    waitAbort.raise();
    isClosing = true;
    qDebug().noquote() << m_traits.releaseTrace + QString::number(QRandomGenerator::global()->bounded(999));
}

void ChallengeWindow::buildBars()
{
    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAccessibleName(QStringLiteral("工具栏"));
    RzPanel1->setFixedHeight(39);
    m_topLayout = new QHBoxLayout(RzPanel1);
    m_topLayout->setContentsMargins(6, 4, 6, 4);

    ButtonStart = makeButton(QStringLiteral("ButtonStart"), kInitiate, RzPanel1);
    Button_ok = makeButton(QStringLiteral("Button_ok"), QStringLiteral("开始回忆"), RzPanel1);
    Button_ok->setEnabled(false);
    Button_ok->setVisible(false);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("计时:"), RzPanel1);
    Label_time = makeLabel(QStringLiteral("Label_time"), kZeroClock, RzPanel1, QStringLiteral("计时"));
    Label_time->setStyleSheet(QStringLiteral("color: red;"));
    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("数量:"), RzPanel1);
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("0"), RzPanel1, QStringLiteral("数量"));
    Button1Refresh = makeButton(QStringLiteral("Button1Refresh"), QStringLiteral("刷新挑战表"), RzPanel1);

    m_topLayout->addWidget(ButtonStart);
    m_topLayout->addWidget(Button_ok);
    m_topLayout->addWidget(Label1);
    m_topLayout->addWidget(Label_time);
    m_topLayout->addSpacing(12);
    m_topLayout->addWidget(Label4);
    m_topLayout->addWidget(Label2);
    m_topLayout->addStretch(1);
    m_topLayout->addWidget(Button1Refresh);

    RzPanel2 = new QFrame(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setAccessibleName(QStringLiteral("底栏"));
    RzPanel2->setFixedHeight(36);
    m_bottomLayout = new QHBoxLayout(RzPanel2);
    m_bottomLayout->setContentsMargins(6, 2, 6, 2);
    Button_subit = makeButton(QStringLiteral("Button_subit"), QStringLiteral("提交验证"), RzPanel2);
    Button_subit->setEnabled(false);
    m_bottomLayout->addWidget(Button_subit);
    m_bottomLayout->addStretch(1);

    connect(ButtonStart, &QPushButton::clicked, this, &ChallengeWindow::ButtonStartClick);
    connect(Button_ok, &QPushButton::clicked, this, &ChallengeWindow::Button_okClick);
    connect(Button_subit, &QPushButton::clicked, this, &ChallengeWindow::Button_subitClick);
    connect(Button1Refresh, &QPushButton::clicked, this, &ChallengeWindow::Button1RefreshClick);
}

void ChallengeWindow::buildTable()
{
    RzPanel3 = new QFrame(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setAccessibleName(QStringLiteral("挑战表"));
    RzPanel3->setAutoFillBackground(true);
    RzPanel3->setFrameShape(QFrame::StyledPanel);

    ListView1 = new QTableWidget(0, 9, RzPanel3);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("挑战列表"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("对战ID"), QStringLiteral("发起用户"),
                                          QStringLiteral("发起时间"), QStringLiteral("发起平台"),
                                          QStringLiteral("语言"), QStringLiteral("记忆时限"),
                                          QStringLiteral("答题时限"), QStringLiteral("挑战数量"), QString()});
    const int widths[9] = {60, 110, 120, 60, 70, 60, 60, 60, 90};
    ListView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < 9; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    ListView1->verticalHeader()->setVisible(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setShowGrid(true);
    ListView1->setFixedSize(m_traits.tableSize);
    connect(ListView1, &QTableWidget::cellDoubleClicked, this, &ChallengeWindow::ListView1DblClick);

    LabelCountRecord = makeLabel(QStringLiteral("LabelCountRecord"), QStringLiteral("共:0条挑战"), RzPanel3,
                                 QStringLiteral("挑战条数"));
    Label5 = makeLabel(QStringLiteral("Label5"), QStringLiteral("共:    页"), RzPanel3, QStringLiteral("总页数"));
    // The page count sits in the gap of "共:    页".
    LabelPageCount = makeLabel(QStringLiteral("LabelPageCount"), QStringLiteral("1"), Label5, QStringLiteral("页数"));
    LabelPageCount->move(Label5->fontMetrics().horizontalAdvance(QStringLiteral("共: ")), 0);
    Label5->setMinimumWidth(Label5->fontMetrics().horizontalAdvance(QStringLiteral("共:    页")) + 24);
    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("当前页:"), RzPanel3);
    LabelPageCur = makeLabel(QStringLiteral("LabelPageCur"), QStringLiteral("1"), RzPanel3, QStringLiteral("当前页"));
    ButtonPageUp = makeButton(QStringLiteral("ButtonPageUp"), QStringLiteral("上一页"), RzPanel3);
    ButtonPageDown = makeButton(QStringLiteral("ButtonPageDown"), QStringLiteral("下一页"), RzPanel3);
    Button3 = makeButton(QStringLiteral("Button3"), QStringLiteral("隐藏挑战表"), RzPanel3);

    auto* side = new QVBoxLayout;
    side->addWidget(LabelCountRecord);
    side->addWidget(Label5);
    auto* cur = new QHBoxLayout;
    cur->addWidget(Label3);
    cur->addWidget(LabelPageCur);
    cur->addStretch(1);
    side->addLayout(cur);
    side->addWidget(ButtonPageUp);
    side->addWidget(ButtonPageDown);
    side->addSpacing(16);
    side->addWidget(Button3);
    side->addStretch(1);
    auto* row = new QHBoxLayout(RzPanel3);
    row->addWidget(ListView1, 0, Qt::AlignTop);
    row->addLayout(side);
    row->addStretch(1);

    connect(ButtonPageUp, &QPushButton::clicked, this, &ChallengeWindow::ButtonPageUpClick);
    connect(ButtonPageDown, &QPushButton::clicked, this, &ChallengeWindow::ButtonPageDownClick);
    connect(Button3, &QPushButton::clicked, this, &ChallengeWindow::Button3Click);
    placeTable();
    RzPanel3->raise();
}

void ChallengeWindow::placeTable()
{
    if (!RzPanel3 || !RzPanel1)
        return;
    const int top = RzPanel1->height();
    RzPanel3->setGeometry(0, top, width(), std::max(0, height() - top));
    RzPanel3->raise();
}

void ChallengeWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTable();
}

void ChallengeWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeTable();
}

void ChallengeWindow::setViewEnabled(bool enabled)
{
    m_content->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Requests

QString ChallengeWindow::listingPath(const QString& page) const
{
    return QStringLiteral("/%1/pk/op/90/qytype/1/page/%2").arg(m_traits.path, page);
}

QString ChallengeWindow::initiatePath() const
{
    return QStringLiteral("/%1/pk/op/1").arg(m_traits.path);
}

QString ChallengeWindow::acceptPath(int64_t id) const
{
    return QStringLiteral("/%1/pk/op/11/id/%2").arg(m_traits.path).arg(id);
}

QString ChallengeWindow::recallPath() const
{
    return QStringLiteral("/%1/pk/op/2").arg(m_traits.path);
}

FormFields ChallengeWindow::submitFields(const QString& payload) const
{
    return {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), payload}};
}

QString ChallengeWindow::scoreText(const JsonEnvelope& a) const
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("得分:") + a.text(QStringLiteral("pkcore")) + crlf + QStringLiteral("正确:") +
           a.text(QStringLiteral("rightnum")) + crlf + QStringLiteral("正确率:") + a.text(QStringLiteral("rate")) +
           crlf + QStringLiteral("作答耗时:") + QString::number(toInt64(a.text(QStringLiteral("answertime"))) / 1000) +
           QStringLiteral("秒") + crlf + QStringLiteral("发起挑战已成功!") + crlf + QStringLiteral("对战ID为: ") +
           a.text(QStringLiteral("dzid"));
}

QString ChallengeWindow::sendRecallRequest()
{
    return fetchText(recallPath(), m_traits.matchInBackground);
}

QString ChallengeWindow::postAnswer(const FormFields& fields)
{
    IdHTTP1->setReadTimeout(kRequestTimeoutMs);
    IdHTTP1->setConnectTimeout(kRequestTimeoutMs);
    return IdHTTP1->postText(TMyFun::serverUrl(QStringLiteral("/%1/pk/").arg(m_traits.path)), fields);
}

QString ChallengeWindow::fetchText(const QString& path, bool background)
{
    const QString url = TMyFun::serverUrl(path);
    if (background) {
        QPointer<ChallengeWindow> self(this);
        const QString body = TMyFun::getIdhttp(url, waitAbort);
        if (!self || isClosing || body.isEmpty())
            throw HttpError("no answer");
        return body;
    }
    IdHTTP1->setReadTimeout(kRequestTimeoutMs);
    IdHTTP1->setConnectTimeout(kRequestTimeoutMs);
    return IdHTTP1->getText(url);
}

// ---------------------------------------------------------------------------------------------
// Phases

void ChallengeWindow::enterPhase(Phase phase)
{
    m_phase = phase;
    xxState = phase == Phase::Memorising ? m_traits.memorisePhaseText : phaseText(phase);
    switch (phase) {
    case Phase::Idle:
        ButtonStart->setEnabled(true);
        Button_ok->setEnabled(false);
        Button_ok->setVisible(false);
        Button_subit->setEnabled(false);
        Button1Refresh->setEnabled(true);
        Button3->setEnabled(true);
        Timer1->stop();
        Label_time->setText(kZeroClock);
        break;
    case Phase::Memorising:
        Label_time->setText(viewTime);
        ButtonStart->setEnabled(false);
        Button_ok->setEnabled(true);
        Button_ok->setVisible(m_traits.showRecallButton);
        Button_subit->setEnabled(false);
        RzPanel3->setVisible(false);
        Button3->setEnabled(false);
        Button1Refresh->setEnabled(false);
        setViewEnabled(true);
        Timer1->start();
        break;
    case Phase::Recalling:
        ButtonStart->setEnabled(false);
        Button_ok->setEnabled(false);
        Button_ok->setVisible(m_traits.showRecallButton);
        Button_subit->setEnabled(true);
        Button3->setEnabled(false);
        Button1Refresh->setEnabled(false);
        Label_time->setText(memoryTime);
        Timer1->start();
        break;
    case Phase::Finished:
        Timer1->stop();
        Button3->setEnabled(true);
        RzPanel3->setEnabled(true);
        Button1Refresh->setEnabled(true);
        ButtonStart->setEnabled(true);
        Button_ok->setEnabled(false);
        Button_ok->setVisible(m_traits.showRecallButton);
        Button_subit->setEnabled(false);
        break;
    }
    phaseEntered(phase);
    repaintView();
}

// ---------------------------------------------------------------------------------------------
// Match flow

void ChallengeWindow::ButtonStartClick()
{
    ButtonStart->setEnabled(false);
    // Whatever fails below, the player can start again (a failed start used to leave the
    // button disabled with no way forward).
    auto failed = [this] { ButtonStart->setEnabled(true); };

    QString path;
    if (pktyp == kInitiate) {
        path = initiatePath();
    } else if (pktyp == kAccept && accPkId > 0) {
        path = acceptPath(accPkId);
        pktyp = kInitiate;
    } else {
        // No valid id to accept: fail this once, and let the next press initiate.
        pktyp = kInitiate;
    }

    QString body;
    try {
        if (path.isEmpty())
            throw HttpError("no request");
        body = fetchText(path, m_traits.matchInBackground);
    } catch (const std::exception&) {
        if (isClosing)
            return;
        TMyFun::ShowMessage(kConnectionError);
        failed();
        return;
    }

    QString data;
    try {
        const JsonEnvelope answer(body);
        const QString status = answer.text(QStringLiteral("status"));
        const QString message = answer.text(QStringLiteral("message"));
        if (status != QLatin1String("ok")) {
            TMyFun::ShowMessage(message);
            failed();
            return;
        }
        data = answer.text(QStringLiteral("data"));
        const int64_t pktime = toInt64(answer.text(QStringLiteral("pktime")));
        viewTime = TMyFun::timeSecToStr(int32_t(pktime / 1000));
    } catch (const std::exception&) {
        TMyFun::ShowMessage(kSubmitParseError);
        failed();
        return;
    }

    QString content = data;
    if (m_traits.contentEnciphered) {
        try {
            content = TMyFun::decryptforMd5FormBase64(data, ClientSettings::current().contentKey);
        } catch (const std::exception&) {
            TMyFun::ShowMessage(m_traits.decipherError);
            failed();
            return;
        }
    }

    try {
        layoutContent(content);
    } catch (const ContentError& e) {
        TMyFun::ShowMessage(e.userText());
        failed();
        return;
    } catch (const std::exception&) {
        TMyFun::ShowMessage(m_traits.layoutError);
        failed();
        return;
    }

    enterMemoriseView();
    Label2->setText(itemCountText());
    enterPhase(Phase::Memorising);
}

void ChallengeWindow::Timer1Timer()
{
    Label_time->setText(TMyFun::TimingSub(Label_time->text()));
    if (TMyFun::timeStrToSec(Label_time->text()) <= 0) {
        if (m_phase == Phase::Memorising)
            Button_okClick();
        else
            Button_subitClick();
    }
}

void ChallengeWindow::Button_okClick()
{
    Timer1->stop();
    Button_ok->setEnabled(false);
    // A failed start of recall offers "开始回忆" again, so the match can go on.
    auto failed = [this] {
        Button_ok->setVisible(true);
        Button_ok->setEnabled(true);
    };

    QString body;
    try {
        body = sendRecallRequest();
    } catch (const std::exception&) {
        if (isClosing)
            return;
        TMyFun::ShowMessage(kConnectionError);
        failed();
        return;
    }

    QString status, message;
    try {
        const JsonEnvelope answer(body);
        status = answer.text(QStringLiteral("status"));
        memoryTime = TMyFun::timeSecToStr(int32_t(toInt64(answer.text(QStringLiteral("mmtime"))) / 1000));
        message = answer.text(QStringLiteral("message"));
    } catch (const std::exception&) {
        TMyFun::ShowMessage(kSubmitParseError);
        failed();
        return;
    }
    if (status != QLatin1String("ok")) {
        TMyFun::ShowMessage(message);
        failed();
        return;
    }

    toAnswerView();
    enterPhase(Phase::Recalling);
}

void ChallengeWindow::Button_subitClick()
{
    const bool wasRecalling = m_phase == Phase::Recalling;
    clearDrawingAids();
    Timer1->stop();
    setAnswerReadOnly();

    QString payload = answerText();
    if (m_traits.answerEnciphered)
        payload = TMyFun::encryptforMd5ToBase64(payload, ClientSettings::current().contentKey);

    if (m_traits.resetBeforeSubmit)
        enterPhase(Phase::Finished);

    QString body;
    try {
        body = postAnswer(submitFields(payload));
    } catch (const std::exception&) {
        // The answer stays and "提交验证" stays enabled: the player can send it again.
        TMyFun::ShowMessage(kConnectionError);
        return;
    }

    try {
        const JsonEnvelope answer(body);
        const QString message = answer.text(QStringLiteral("message"));
        if (message != kSenderDone) {
            try {
                const QString dzid = answer.text(QStringLiteral("dzid"));
                toInt64(dzid);
                ResultOpening* result = createResultWindow();
                if (!result)
                    throw std::runtime_error("no result window");
                m_lastResult = dynamic_cast<QWidget*>(result);
                result->openResult(dzid);
            } catch (const std::exception&) {
                TMyFun::ShowMessage(kResultWindowError);
            }
        } else {
            TMyFun::StandardMessage(scoreText(answer));
        }
    } catch (const std::exception&) {
        TMyFun::ShowMessage(kSubmitParseError);
    }

    if (wasRecalling)
        markAnswer();
    enterPhase(Phase::Finished);
}

// ---------------------------------------------------------------------------------------------
// Challenge table

void ChallengeWindow::Timer_showTimer()
{
    Timer_show->stop();
    Button1RefreshClick();
}

void ChallengeWindow::Button1RefreshClick()
{
    QString body;
    QPointer<ChallengeWindow> self(this);
    const quint64 serial = ++m_listingSerial;
    try {
        RzPanel3->setVisible(true);
        placeTable();
        const QString path = listingPath(LabelPageCur->text());
        Button1Refresh->setEnabled(false);
        if (m_traits.listingInBackground) {
            body = TMyFun::getIdhttp(TMyFun::serverUrl(path), waitAbort);
        } else {
            try {
                body = fetchText(path, false);
            } catch (const HttpError&) {
                body.clear();
            }
        }
        if (!self || isClosing)
            return;
        // An empty answer (server away, time-out) ends the listing quietly; refreshing stays
        // possible unless a match is running.
        if (ButtonStart->isEnabled())
            Button1Refresh->setEnabled(true);
        // A page change while this listing waited started a newer one, which has already
        // filled the table: this older page must not overwrite it.
        if (body.isEmpty() || serial != m_listingSerial)
            return;
    } catch (const std::exception&) {
        if (self && !isClosing)
            TMyFun::ShowMessage(kConnectionError);
        return;
    }

    try {
        const JsonEnvelope answer(body);
        if (answer.text(QStringLiteral("status")) == QLatin1String("fail")) {
            TMyFun::ShowMessage(answer.text(QStringLiteral("message")));
            return;
        }
        LabelPageCount->setText(answer.text(QStringLiteral("page")));
        LabelPageCount->adjustSize();
        ListView1->setRowCount(0);
        const nlohmann::json& data = answer.member(QStringLiteral("data"));
        if (!data.is_array())
            throw JsonError("data is not an array");
        for (const auto& record : data)
            addTableRow(record);
        LabelCountRecord->setText(QStringLiteral("共:") +
                                  (data.empty() ? QStringLiteral("0") : answer.text(QStringLiteral("count"))) +
                                  QStringLiteral("条挑战"));
        if (!data.empty())
            ButtonAddBtClick();
    } catch (const std::exception&) {
        TMyFun::ShowMessage(kListParseError);
    }
}

void ChallengeWindow::addTableRow(const nlohmann::json& record)
{
    auto member = [&record](const char* name) { return TMyFun::JsonGetValueByObject(record, name, true); };
    QStringList cells;
    cells << member("dzid") << member("senduser");
    const QDateTime sent = TMyFun::UnixDateToDateTime(toInt64(member("sendusertime")) / 1000);
    cells << QLocale::system().toString(sent, QLocale::ShortFormat);
    cells << member("pt") << member("lang");
    cells << QString::number(toInt64(member("pktime")) / 1000) + QStringLiteral("秒");
    cells << QString::number(toInt64(member("mmtime")) / 1000) + QStringLiteral("秒");
    cells << member("num") << QString();

    const int row = ListView1->rowCount();
    ListView1->insertRow(row);
    for (int c = 0; c < cells.size(); ++c)
        ListView1->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void ChallengeWindow::ButtonAddBtClick()
{
    try {
        for (int r = ListView1->rowCount() - 1; r >= 0; --r)
            ListView1->removeCellWidget(r, 8);
        for (int r = 0; r < ListView1->rowCount(); ++r) {
            const QString id = ListView1->item(r, 0)->text();
            auto* b = new QPushButton(kAccept);
            b->setObjectName(QStringLiteral("acceptButton"));
            b->setToolTip(id); // the hint carries the row's challenge id
            b->setAccessibleName(kAccept);
            b->setAccessibleDescription(QStringLiteral("对战ID ") + id);
            connect(b, &QPushButton::clicked, this, &ChallengeWindow::ButtonxxxClick);
            ListView1->setCellWidget(r, 8, b);
        }
    } catch (const std::exception&) {
        TMyFun::ShowMessage(QStringLiteral("词汇添加按钮发生错误"));
    }
}

void ChallengeWindow::ButtonxxxClick()
{
    auto* b = qobject_cast<QAbstractButton*>(sender());
    if (b)
        acceptChallenge(b->toolTip());
}

void ChallengeWindow::ListView1DblClick()
{
    const int row = ListView1->currentRow();
    if (row < 0 || !ListView1->item(row, 0) || ListView1->selectedItems().isEmpty())
        return;
    acceptChallenge(ListView1->item(row, 0)->text());
}

void ChallengeWindow::acceptChallenge(const QString& idText)
{
    if (!TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")))
        return;
    // The id is checked before the mode changes: a bad id must not leave the window in accept
    // mode (every later start would fail, or accept an earlier challenge again).
    bool ok = false;
    const qlonglong id = idText.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) {
        TMyFun::ShowMessage(QStringLiteral("'%1' 不是有效的对战ID").arg(idText));
        return;
    }
    pktyp = kAccept;
    accPkId = id;
    ButtonStartClick();
}

void ChallengeWindow::ButtonPageDownClick()
{
    if (LabelPageCur->text() != LabelPageCount->text()) {
        LabelPageCur->setText(QString::number(LabelPageCur->text().toLongLong() + 1));
        Button1RefreshClick();
    } else {
        TMyFun::ShowMessage2(QStringLiteral("已到最后一页!"));
    }
}

void ChallengeWindow::ButtonPageUpClick()
{
    if (LabelPageCur->text() != QLatin1String("1")) {
        LabelPageCur->setText(QString::number(LabelPageCur->text().toLongLong() - 1));
        Button1RefreshClick();
    } else {
        TMyFun::ShowMessage2(QStringLiteral("已到第一页!"));
    }
}

void ChallengeWindow::Button3Click()
{
    RzPanel3->setVisible(false);
}
