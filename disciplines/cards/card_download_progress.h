#pragma once

#include <QWidget>

#include "card_folder.h"

class QLabel;
class QProgressBar;

// "下载扑克图片…" with a running progress bar, visible while the card folder is being filled.
class CardDownloadProgress : public QWidget
{
    Q_OBJECT
public:
    CardDownloadProgress(CardFolder& folder, QWidget* parent);

    QLabel* label() const { return m_label; }
    QProgressBar* bar() const { return m_bar; }

private:
    void follow(CardFolder::State state);

    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
};
