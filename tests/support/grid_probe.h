#pragma once

#include <QColor>
#include <QHostAddress>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QWidget>

// What widget tests read from and do to a string grid as a player would, a server address
// that answers nothing, and screenshots on request. Header only; the address needs Qt6::Network.
namespace grid_probe {

inline QString cell(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// The colour a cell is filled with, sampled at its bottom-left corner, away from its text (the
// cell is scrolled into view first).
inline QColor cellColour(QTableWidget* grid, int row, int col)
{
    if (QTableWidgetItem* item = grid->item(row, col))
        grid->scrollToItem(item);
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    return grid->viewport()->grab().toImage().pixelColor(r.left() + 1, r.bottom() - 1);
}

// The share of a widget's pixels, as the screen shows it, that are of the colour (within a few
// steps of it): how a mark painted through a palette, a style sheet or by hand is seen.
inline double colourShare(QWidget* w, const QColor& colour)
{
    const QImage shot = w->grab().toImage();
    if (shot.isNull())
        return 0;
    int hits = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            hits +=
                qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) <= 6;
        }
    return double(hits) / (shot.width() * shot.height());
}

// Opens the cell's editor, types `keys` into it (its validator sees each one) and commits
// them with Return. False when the cell opened no line editor.
inline bool typeInto(QTableWidget* grid, int row, int col, const QString& keys)
{
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    // The editor just opened (closed ones wait for their deletion, hidden).
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    if (!editor)
        return false;
    // Keys where there are keys; what an input method commits (Chinese) goes in as a whole.
    for (const QChar ch : keys) {
        if (ch.unicode() < 128)
            QTest::keyClick(editor, ch.toLatin1());
        else
            editor->insert(QString(ch));
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(); // the delegate commits Return through a queued call
    return true;
}

// The x of every black pixel on line y of the grid's viewport as shown (lines drawn over the
// grid, text aside).
inline QList<int> blackPixelsAt(QTableWidget* grid, int y)
{
    const QImage image = grid->viewport()->grab().toImage();
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 50 && c.green() < 50 && c.blue() < 50)
            xs << x;
    }
    return xs;
}

// "http://127.0.0.1:PORT" of a loopback port nobody listens on: every request fails.
inline QString deadServerBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Saves a picture of the window as `name` into the folder the environment variable `folderVar`
// names; does nothing when it is not set (screenshots for the documentation).
inline void shoot(QWidget* w, const char* folderVar, const QString& name)
{
    const QString folder = qEnvironmentVariable(folderVar);
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents(); // pending layouts first
    w->grab().save(folder + QLatin1Char('/') + name);
}

} // namespace grid_probe
