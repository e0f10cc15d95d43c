/*
 * Keeps the card pictures folder. One shared CardFolder is made on first use at defaultPath.
 * ensure() counts the pictures and, when there are too few, starts a worker thread that downloads
 * and unpacks the archive. The worker touches only files and hands back through a queued call to
 * finish on the folder's thread. finish joins the worker, counts again and emits Ready or Missing
 * through stateChanged. useFolder swaps the shared folder and keeps the old one alive for windows
 * still holding it.
 */
#include "card_folder.h"

#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "server_access.h"

namespace {

const QString kFolderName = QStringLiteral("52PokerCPT");
const QString kStagingName = QStringLiteral(".incoming");
// A complete folder holds 52 faces plus the back, so completeness means more than 52 pictures.
constexpr int kCompleteAbove = 52;

std::unique_ptr<CardFolder>& sharedFolder()
{
    static std::unique_ptr<CardFolder> folder;
    return folder;
}

bool writable(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // The probe is removed again when it goes out of scope; only whether it could be created
    // matters.
    QTemporaryFile probe(folder + QStringLiteral("/.probe-XXXXXX"));
    return probe.open();
}

QStringList listPictures(const QString& path)
{
    QStringList names;
    TMyFun::GetPictureName(path, names);
    return names;
}

// Download, unpack into the staging folder, then move the pictures into place. Runs on the
// worker thread and touches nothing but these files. True when the extraction failed.
bool fetchArchive(const QString& url, const QString& path)
{
    // The archive and the staging folder both sit inside the card folder itself.
    const QString archive = path + kFolderName + QStringLiteral(".zip");
    const QString staging = path + kStagingName;
    if (!TMyFun::DownLoadFile(url, archive))
        return false; // silent: the next creation tries again
    bool extractFailed = false;
    try {
        QDir(staging).removeRecursively();
        TMyFun::ZipToFile(archive, staging);
        const QStringList names = listPictures(staging + QLatin1Char('/'));
        // A short archive throws before any picture is moved, so the folder never ends up half
        // replaced.
        if (names.size() <= kCompleteAbove)
            throw FileError("the archive holds too few pictures");
        const QDir from(staging);
        for (const QString& name : from.entryList(QDir::Files)) {
            const QString target = path + name.toLower();
            // The old picture is removed first because QFile::rename does not overwrite an
            // existing file; names are lowered so lookups by code match.
            QFile::remove(target);
            if (!QFile::rename(from.filePath(name), target))
                throw FileError("cannot move a picture into place");
        }
    } catch (const std::exception&) {
        extractFailed = true;
    }
    // The cleanup runs on both the success and the failure path.
    QDir(staging).removeRecursively();
    QFile::remove(archive);
    return extractFailed;
}

} // namespace

CardFolder::CardFolder(const QString& path, QObject* parent) : QObject(parent), m_path(path)
{
    // Keeps the trailing separator that every path(), pictureNames() and fetch path relies on.
    if (!m_path.endsWith(QLatin1Char('/')))
        m_path += QLatin1Char('/');
}

CardFolder::~CardFolder()
{
    // Waits for a running worker, so its queued call never reaches a destroyed folder.
    if (m_worker.joinable())
        m_worker.join();
}

CardFolder& CardFolder::shared()
{
    std::unique_ptr<CardFolder>& folder = sharedFolder();
    if (!folder)
        folder = std::make_unique<CardFolder>(defaultPath());
    return *folder;
}

void CardFolder::useFolder(const QString& path)
{
    std::unique_ptr<CardFolder>& folder = sharedFolder();
    // Ignored while loading, so the running worker's finish still lands on the folder it writes
    // into.
    if (folder && folder->state() == State::Loading)
        return;
    // Windows made before keep the folder they were given: it stays until the program ends.
    static std::vector<std::unique_ptr<CardFolder>> retired;
    // Retired folders live in the static list until the program ends, so references windows took
    // from shared() stay valid.
    if (folder)
        retired.push_back(std::move(folder));
    folder = std::make_unique<CardFolder>(path);
}

QString CardFolder::defaultPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kFolderName;
    // Example: with the program in a read-only folder, the pictures go to the user's data location
    // instead.
    if (writable(beside))
        return beside + QLatin1Char('/');
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data + QLatin1Char('/') + kFolderName + QLatin1Char('/');
}

QStringList CardFolder::pictureNames() const
{
    return listPictures(m_path);
}

void CardFolder::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}

void CardFolder::ensure()
{
    // Never starts a second download while one is running.
    if (m_state == State::Loading)
        return;
    QDir().mkpath(m_path);
    if (pictureNames().size() > kCompleteAbove) {
        // Emits only when the state actually changes to Ready.
        if (m_state != State::Ready)
            setState(State::Ready);
        return;
    }
    if (m_worker.joinable())
        m_worker.join(); // the previous attempt has finished already
    ++m_downloads;
    setState(State::Loading);
    const QString url = TMyFun::serverUrl(QStringLiteral("/static/pk/card/52PokerCPT.zip"));
    // The worker gets copies of the URL and path, so it reads no members of the folder.
    const QString path = m_path;
    m_worker = std::thread([this, url, path] {
        const bool extractFailed = fetchArchive(url, path);
        // This folder outlives its worker (its destructor joins), so the queued call is safe.
        QMetaObject::invokeMethod(
            this, [this, extractFailed] { finish(extractFailed); }, Qt::QueuedConnection);
    });
}

void CardFolder::finish(bool extractFailed)
{
    if (m_worker.joinable())
        m_worker.join();
    // Counts again instead of trusting fetchArchive. A silent download failure ends in Missing
    // with no message, and a failed extraction ends in Missing with a message.
    setState(pictureNames().size() > kCompleteAbove ? State::Ready : State::Missing);
    if (extractFailed)
        TMyFun::ShowMessage(QStringLiteral("下载扑克图片失败！"));
}
