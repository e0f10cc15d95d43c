#pragma once

#include <QPixmap>
#include <QTabBar>
#include <QVector>

// Tabs drawn as pictures 74 × 82: the normal or the pressed picture of each tab, the hot
// picture over the tab under the mouse, the caption along the bottom.
class PictureTabBar : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int tabWidth = 74;
    static constexpr int tabHeight = 82;

    explicit PictureTabBar(QWidget* parent = nullptr);

    void setPictures(int index, const QPixmap& normal, const QPixmap& pressed);
    void setHotPicture(const QPixmap& hot) { m_hot = hot; }
    // The same from picture files, read when the bar is first painted: a window shown later
    // (the main window after the login) costs nothing at start-up.
    void setPictureFiles(int index, const QString& normal, const QString& pressed);
    void setHotPictureFile(const QString& hot) { m_hotFile = hot; }
    int hoveredTab() const { return m_hovered; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Pictures
    {
        QPixmap normal;
        QPixmap pressed;
        QString normalFile; // still to be read when set
        QString pressedFile;
    };
    void readPictureFiles();

    QVector<Pictures> m_pictures;
    QPixmap m_hot;
    QString m_hotFile;
    int m_hovered = -1;
};
