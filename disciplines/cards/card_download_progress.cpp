/*
 * Shows a label and a running progress bar in a row, visible only while the card folder is
 * Loading. It follows the folder's stateChanged signal.
 */
#include "card_download_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "controls.h"

CardDownloadProgress::CardDownloadProgress(CardFolder& folder, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_download"));
    setAccessibleName(QStringLiteral("下载扑克图片"));
    m_label = controls::label(QStringLiteral("Label_download"), QStringLiteral("下载扑克图片…"), this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar_download"));
    m_bar->setAccessibleName(QStringLiteral("下载进度"));
    // The archive's size is not known beforehand: the bar runs until the pictures are there.
    m_bar->setRange(0, 0);
    m_bar->setFixedWidth(120);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label);
    row->addWidget(m_bar);
    connect(&folder, &CardFolder::stateChanged, this, &CardDownloadProgress::follow);
    // Takes the current state as well, because no signal comes for a state reached before this
    // widget existed.
    follow(folder.state());
}

void CardDownloadProgress::follow(CardFolder::State state)
{
    setVisible(state == CardFolder::State::Loading);
}
