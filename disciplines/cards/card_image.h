#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// One card picture of the speed-cards windows, drawn stretched over the whole widget. It
// carries the mark text and the integer tag the windows keep with each picture (what it
// shows, where its card came from).
class CardImage : public QWidget
{
    Q_OBJECT
public:
    CardImage(const QString& name, const QString& accessible, QWidget* parent);

    QString mark;
    int tag = 0;

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
