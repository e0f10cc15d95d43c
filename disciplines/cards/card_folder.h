#pragma once

#include <memory>
#include <thread>

#include <QObject>
#include <QString>
#include <QStringList>

// The card pictures of the speed-cards windows: the folder "52PokerCPT" beside the executable
// when that folder can be written, otherwise in the user's data folder. A complete folder
// holds the 52 faces ("<code>.jpg") and the back ("blank.jpg").
//
// ensure() lists the folder and, when it holds 52 pictures or fewer, fetches the card archive
// from the application server on a worker thread (no cookie), unpacks it into a staging
// folder beside the pictures and moves the pictures into place only when the archive was
// whole; the archive file is deleted afterwards. A failed download says nothing; a failed
// extraction shows "下载扑克图片失败！". Either way nothing half-filled stays behind, so the
// next ensure() downloads again.
//
// One folder serves every speed-cards window of the program (shared()); windows follow
// stateChanged() to show the progress and to hold their start button until the pictures are
// there.
class CardFolder : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Unknown, // not looked at yet
        Loading, // the archive is being fetched and unpacked
        Ready,   // more than 52 pictures
        Missing  // 52 or fewer after the last attempt
    };

    explicit CardFolder(const QString& path, QObject* parent = nullptr);
    ~CardFolder() override;

    // The program's folder (created on first use at defaultPath()).
    static CardFolder& shared();
    // Points shared() at another folder (tests); ignored while a download runs.
    static void useFolder(const QString& path);
    // "<executable's folder>/52PokerCPT/" when it can be written, else
    // "<user's data folder>/52PokerCPT/"; with a trailing separator.
    static QString defaultPath();

    // The folder, with a trailing separator.
    QString path() const { return m_path; }
    State state() const { return m_state; }
    // Archive downloads started so far.
    int downloadsStarted() const { return m_downloads; }

    // Lists the folder and starts the download when it is not complete (and none runs).
    void ensure();
    // The picture names of the folder (lower case), as GetPictureName lists them.
    QStringList pictureNames() const;

signals:
    void stateChanged(CardFolder::State state);

private:
    struct Job;
    void finish(bool extractFailed);
    void setState(State state);

    QString m_path;
    State m_state = State::Unknown;
    int m_downloads = 0;
    std::thread m_worker;
};
