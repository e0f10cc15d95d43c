#include "server_access.h"
#include "request_defaults.h"

#include <algorithm>
#include <memory>
#include <string>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <turbojpeg.h>
#include <zip.h>

#include "data_cipher.h"

namespace {

// The output size of the smallest libjpeg-turbo scale whose result still covers `wanted`;
// the full size when no reduced scale does.
QSize reducedDecodeSize(int width, int height, const QSize& wanted)
{
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best(width, height);
    for (int i = 0; factors && i < count; ++i) {
        const QSize scaled(TJSCALED(width, factors[i]), TJSCALED(height, factors[i]));
        if (scaled.width() >= wanted.width() && scaled.height() >= wanted.height() &&
            qint64{scaled.width()} * scaled.height() < qint64{best.width()} * best.height())
            best = scaled;
    }
    return best;
}

} // namespace

QImage TMyFun::base64Tojpg(const QString& imgStr, const QSize& fitInto)
{
    const std::string bytes = kelvra::cipher::base64Decode(imgStr.toStdString());
    if (bytes.empty())
        throw FileError("picture is empty");

    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitDecompress(), &tjDestroy);
    if (!tj)
        throw FileError("JPEG decoder unavailable");
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        throw FileError("picture is not a JPEG");
    // A forged header must not make us allocate gigabytes.
    if (width <= 0 || height <= 0 || qint64{width} * height > 64LL * 1024 * 1024)
        throw PictureRefused(PictureRefused::Reason::TooLarge, "JPEG picture too large");

    QSize shown(width, height), decoded(width, height);
    if (fitInto.isValid() && (width > fitInto.width() || height > fitInto.height())) {
        shown = shown.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        decoded = reducedDecodeSize(width, height, shown);
        if (decoded.width() > 2 * shown.width() || decoded.height() > 2 * shown.height())
            throw PictureRefused(PictureRefused::Reason::TooLarge, "JPEG picture too large for its place");
    }

    QImage image(decoded, QImage::Format_RGB888);
    if (image.isNull())
        throw FileError("out of memory for the picture");
    // Every libjpeg warning stops the decoder: data that ends early (or hits a marker inside
    // the scan) would otherwise be padded out to the size the header claims, pixel by pixel,
    // and a progressive picture may not spend thousands of scans.
    if (tjDecompress2(tj.get(), data, size, image.bits(), decoded.width(), static_cast<int>(image.bytesPerLine()),
                      decoded.height(), TJPF_RGB, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        const std::string why = tjGetErrorStr2(tj.get());
        if (tjGetErrorCode(tj.get()) == TJERR_WARNING)
            throw PictureRefused(PictureRefused::Reason::Incomplete, "JPEG picture incomplete: " + why);
        throw FileError("picture is not a JPEG: " + why);
    }
    if (decoded != shown)
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool TMyFun::DownLoadFile(const QString& sUrl, const QString& sFName)
{
    // Written to a temporary file beside the target as it arrives and renamed over the target
    // only when whole, so neither a failure nor an answer passing the bound leaves anything.
    QSaveFile file(sFName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        HttpClient client(HttpClient::Kind::Download);
        client.setConnectTimeout(request_defaults::kTimeoutMs);
        client.setReadTimeout(request_defaults::kTimeoutMs);
        client.setMaxAnswerBytes(request_defaults::kCardArchive.downloadBytes);
        client.download(sUrl, [&file](const char* data, qint64 size) { return file.write(data, size) == size; });
    } catch (...) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

using ZipArchive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// The entry's path below the target folder, or an empty text when the entry must be refused:
// absolute paths, drive letters, ".." components and symbolic links could write outside it.
QString safeEntryPath(zip_t* zip, zip_uint64_t index, const QString& name)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX &&
        ((attributes >> 16) & S_IFMT) == S_IFLNK)
        return {};
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
        return {};
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return {};
    }
    return path;
}

// Writes one entry, refusing it once it has written more than `bound` bytes: the sizes an
// archive declares are not trusted.
qint64 extractEntry(zip_t* zip, zip_uint64_t index, const QString& target, qint64 bound)
{
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(zip, index, 0), &zip_fclose);
    if (!entry)
        throw FileError("cannot read " + target.toStdString() + ": " + zip_strerror(zip));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw FileError("cannot write " + target.toStdString());
    char buffer[64 * 1024];
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0)
            throw FileError("cannot read " + target.toStdString() + ": " + zip_file_strerror(entry.get()));
        if (n == 0)
            break;
        written += n;
        if (written > bound)
            throw FileError("refused archive entry unpacking beyond its bound: " + target.toStdString());
        if (out.write(buffer, n) != n)
            throw FileError("cannot write " + target.toStdString());
    }
    if (!out.commit())
        throw FileError("cannot write " + target.toStdString());
    return written;
}

// What entry `index` declares it unpacks to, and the most it may: `ratio` times what it packs
// (plus an allowance), never more than `left`, what the whole archive has left. Raises when
// the entry declares more than it may.
struct EntrySize
{
    qint64 declared;
    qint64 bound;
};
EntrySize entrySize(zip_t* zip, zip_uint64_t index, qint64 left)
{
    const request_defaults::ArchiveLimits& limits = request_defaults::kCardArchive;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_SIZE))
        throw FileError(std::string("unreadable archive entry: ") + zip_strerror(zip));
    const qint64 packed = static_cast<qint64>(std::min<zip_uint64_t>(stat.comp_size, limits.unpackedBytes));
    const qint64 bound = std::max<qint64>(0, std::min(left, packed * limits.ratio + limits.ratioAllowance));
    const zip_uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    if (declared > static_cast<zip_uint64_t>(bound))
        throw FileError("refused archive entry of " + std::to_string(declared) + " bytes unpacked");
    return {static_cast<qint64>(declared), bound};
}

} // namespace

void TMyFun::ZipToFile(const QString& zipName, const QString& path)
{
    int error = 0;
    ZipArchive zip(zip_open(QFile::encodeName(zipName).constData(), ZIP_RDONLY, &error), &zip_discard);
    if (!zip) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const std::string text = zip_error_strerror(&details);
        zip_error_fini(&details);
        throw FileError("cannot open " + zipName.toStdString() + ": " + text);
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    const request_defaults::ArchiveLimits& limits = request_defaults::kCardArchive;
    if (count > limits.entries)
        throw FileError("refused archive of " + std::to_string(count) + " entries");

    // Every name and declared size is checked before anything is written: a hostile archive is
    // refused whole.
    QList<QString> entries;
    qint64 declaredLeft = limits.unpackedBytes;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            throw FileError("unreadable entry name in " + zipName.toStdString());
        const QString name = QString::fromUtf8(raw);
        const QString relative = safeEntryPath(zip.get(), static_cast<zip_uint64_t>(i), name);
        if (relative.isEmpty() && !name.isEmpty())
            throw FileError("refused archive entry outside the target folder: " + name.toStdString());
        entries.append(relative);
        // What it declares, against the bounds; what it really unpacks is counted below.
        declaredLeft -= entrySize(zip.get(), static_cast<zip_uint64_t>(i), declaredLeft).declared;
    }

    const QDir root(path);
    if (!root.mkpath(QStringLiteral(".")))
        throw FileError("cannot create " + path.toStdString());
    const QString rootPath = QDir::cleanPath(root.absolutePath());
    // The sizes declared are not trusted: each entry is counted as it is written and cut off
    // past its bound, and a refused archive takes the files written before it away again.
    qint64 left = limits.unpackedBytes;
    QStringList written;
    auto removeWritten = qScopeGuard([&written] {
        for (const QString& file : written)
            QFile::remove(file);
    });
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& relative = entries.at(i);
        if (relative.isEmpty())
            continue;
        const QString target = QDir::cleanPath(rootPath + QLatin1Char('/') + relative);
        if (target == rootPath)
            continue;
        if (!target.startsWith(rootPath + QLatin1Char('/')))
            throw FileError("refused archive entry outside the target folder: " + relative.toStdString());
        if (relative.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(target))
                throw FileError("cannot create " + target.toStdString());
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw FileError("cannot create folder for " + target.toStdString());
        const auto index = static_cast<zip_uint64_t>(i);
        left -= extractEntry(zip.get(), index, target, entrySize(zip.get(), index, left).bound);
        written << target;
    }
    removeWritten.dismiss();
}

void TMyFun::GetPictureName(const QString& path, QStringList& imgList)
{
    // path is "<folder>/" (optionally followed by a name prefix) as in path + "*.jpg".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = cut < 0 ? QStringLiteral(".") : path.left(cut + 1);
    const QString prefix = path.mid(cut + 1);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.size() >= prefix.size() + 4 && name.startsWith(prefix, Qt::CaseInsensitive) &&
            name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            imgList.append(name.toLower());
    }
}
