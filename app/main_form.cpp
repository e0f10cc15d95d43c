#include "main_form.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

#include "app_icon.h"
#include "discipline_tabs.h"
#include "form_login.h"
#include "module_credential_store.h"
#include "login_state.h"
#include "logo_label.h"
#include "main_skin_res.h"
#include "picture_tab_bar.h"
#include "picture_tab_widget.h"
#include "server_access.h"
#include "skin_editor.h"
#include "web_tabs_loader.h"

namespace {

struct PageInfo
{
    const char* sheet;
    const char* caption;
    int picture;
    const char* action; // nullptr: no action runs on showing
    const char* actionCaption;
};

const PageInfo pages[TMainForm::pageCount] = {
    {"MlSkinTabSheet3", "Kelvra官网", 0, nullptr, nullptr},
    {"mlskntbsht1", "随机数字", 1, "CPT_speedNum", "随机数字对战"},
    {"mlskntbsht2", "快速扑克", 2, "CPT_speedPoker", "快速扑克对战"},
    {"mlskntbsht3", "随机词汇", 3, "CPT_words", "随机词汇对战"},
    {"mlskntbsht4", "虚拟历史", 4, "CPT_history", "虚拟历史对战"},
    {"mlskntbsht5", "人名头像", 5, "CPT_headPic", "人名头像对战"},
    {"mlskntbsht6", "二进制数字", 6, "CPT_binary", "二进制对战"},
    {"mlskntbsht7", "具象图形", 7, "CPT_pictrue", "具象图形对战"},
    {"mlskntbsht8", "抽象图形", 8, "CPT_ABSpictrue", "抽象图形对战"},
    {"mlskntbsht9", "听记数字", 9, "CPT_NumberListen", "听记数字对战"},
    {"MlSkinTabSheet1", "对战记录", 80, "CPT_record", "已完成对战表"},
    {"MlSkinTabSheet2", "成绩排行", 90, nullptr, nullptr},
};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("----Kelvra在线对战平台----"));
    setAccessibleName(windowTitle());
    resize(defaultSize);

    auto* pageControl = new PictureTabWidget;
    mlsknpgcntrl1 = pageControl;
    tabBar = pageControl->pictureTabBar();
    mlsknpgcntrl1->setObjectName(QStringLiteral("mlsknpgcntrl1"));
    mlsknpgcntrl1->setAccessibleName(QStringLiteral("对战项目"));
    mlsknpgcntrl1->setDocumentMode(false);
    // The pages keep the default layout; on a screen too small for it the window shrinks and
    // the pages scroll (a focused control is scrolled into view): fitToScreen().
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("pageScroller"));
    scroller->setAccessibleName(QStringLiteral("对战项目区域"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(mlsknpgcntrl1);
    // The window's skin shows through: neither the scroll area nor the page control paints.
    scroller->viewport()->setAutoFillBackground(false);
    mlsknpgcntrl1->setAutoFillBackground(false);
    setCentralWidget(scroller);

    const QDir res(TMainSkinRes::resDir());
    // Read when the main window is first painted, after the login: not before the login window.
    tabBar->setHotPictureFile(res.filePath(QStringLiteral("th.png")));
    ActionList_num.resize(pageCount - 1);
    for (int i = 0; i < pageCount; ++i) {
        const PageInfo& info = pages[i];
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(info.sheet));
        const QString caption = QString::fromUtf8(info.caption);
        sheet->setAccessibleName(caption);
        mlsknpgcntrl1->addTab(sheet, caption);
        mlsknpgcntrl1->setTabToolTip(i, caption);
        tabBar->setPictureFiles(i, res.filePath(QStringLiteral("p%1n.png").arg(info.picture)),
                                res.filePath(QStringLiteral("p%1d.png").arg(info.picture)));
        if (info.action) {
            // The tab's showing and the action run one handler.
            auto* action = new QAction(QString::fromUtf8(info.actionCaption), this);
            action->setObjectName(QString::fromLatin1(info.action));
            connect(action, &QAction::triggered, this, [this, i] { showTab(i); });
            addAction(action);
            ActionList_num[i] = action;
        }
    }
    CPT_recordSelf = new QAction(QStringLiteral("我完成的对战"), this);
    CPT_recordSelf->setObjectName(QStringLiteral("CPT_recordSelf"));
    addAction(CPT_recordSelf);

    connect(mlsknpgcntrl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index > 0 && index < ActionList_num.size() && ActionList_num[index])
            ActionList_num[index]->trigger();
        else
            showTab(index);
    });

    statusLabel = new QLabel(QStringLiteral(" Kelvra在线对战平台1.0"));
    statusLabel->setObjectName(QStringLiteral("StatusPanel"));
    statusLabel->setAccessibleName(statusLabel->text());
    statusBar()->addWidget(statusLabel, 1);
    statusBar()->setFixedHeight(27);
    statusBar()->setSizeGripEnabled(false);

    buildCorner();

    registerDisciplineWindows(m_tabs);
    // The two web tabs, from the browser module loaded on the first showing of either.
    const web_tabs::Host host{&TMyFun::serverUrl, &TMyFun::webUrl, [] { return loginUser; }};
    m_tabs.add(0, [host] { return web_tabs::create(web_tabs::Tab::Site, host); });
    m_tabs.add(11, [host] { return web_tabs::create(web_tabs::Tab::Rankings, host); });
}

void TMainForm::buildCorner()
{
    // The menu button above the logo, both right of the tabs: side by side they would leave
    // the twelve tabs too little room at the default width.
    auto* corner = new QWidget(mlsknpgcntrl1);
    corner->setObjectName(QStringLiteral("cornerArea"));
    img1 = new LogoLabel(corner);
    ncbtn1 = new QToolButton(corner);
    ncbtn1->setObjectName(QStringLiteral("ncbtn1"));
    ncbtn1->setText(QStringLiteral("☰"));
    ncbtn1->setToolTip(QStringLiteral("皮肤编辑"));
    ncbtn1->setAccessibleName(QStringLiteral("菜单"));
    ncbtn1->setAccessibleDescription(QStringLiteral("皮肤编辑"));
    ncbtn1->setAutoRaise(true);
    ncbtn1->setFixedSize(22, 22);
    connect(ncbtn1, &QToolButton::clicked, this, &TMainForm::ncbtn1Click);
    auto* column = new QVBoxLayout(corner);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(0);
    column->addWidget(ncbtn1, 0, Qt::AlignRight);
    column->addWidget(img1);
    mlsknpgcntrl1->setCornerWidget(corner, Qt::TopRightCorner);
}

void TMainForm::fitToScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // The window manager's frame is known only once the window is up; until then allow for a
    // usual title bar and border.
    QMargins frame(4, 32, 4, 4);
    if (const QWindow* w = windowHandle(); w && !w->frameMargins().isNull())
        frame = w->frameMargins();
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // The pages' size at the default window size (the status bar's height with the skin's
    // border) is what they keep.
    resize(defaultSize);
    layout()->activate();
    mlsknpgcntrl1->setMinimumSize(scroller->size());
    const QSize inner = defaultSize.boundedTo(room);
    setMinimumSize(inner);
    resize(inner);
    // Centred; move() places the frame's corner.
    move(area.x() + std::max(0, (room.width() - inner.width()) / 2),
         area.y() + std::max(0, (room.height() - inner.height()) / 2));
}

void TMainForm::ncbtn1Click()
{
    SkinEditor editor(this);
    editor.exec();
}

void TMainForm::showEvent(QShowEvent* event)
{
    if (!std::exchange(m_fitted, true)) {
        fitToScreen();
        // Read on the first showing, after the login; the windows opened later take it too.
        const QIcon icon = appIcon();
        QApplication::setWindowIcon(icon);
        setWindowIcon(icon);
    }
    QMainWindow::showEvent(event);
    const int index = mlsknpgcntrl1->currentIndex();
    if (!event->spontaneous() && !m_tabs.window(index))
        showTab(index);
}

TMainForm::~TMainForm() = default;

QWidget* TMainForm::page(int index) const
{
    return mlsknpgcntrl1->widget(index);
}

TFormLogin* TMainForm::loginForm()
{
    if (!m_login) {
        m_store = std::make_unique<ModuleCredentialStore>();
        m_login = std::make_unique<TFormLogin>(m_store.get(), TFormLogin::defaultIniPath());
    }
    return m_login.get();
}

void TMainForm::setLoginForm(std::unique_ptr<TFormLogin> form)
{
    m_login = std::move(form);
}

bool TMainForm::FormCreate()
{
    mlsknpgcntrl1->setCurrentIndex(0);
    loginOk = false;
    loginForm()->exec();
    return loginOk;
}

void TMainForm::showTab(int index)
{
    if (index < 0 || index >= pageCount)
        return;
    m_tabs.show(index, page(index));
}
