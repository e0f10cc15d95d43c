/*
 * Holds the widget-free helpers of the images windows: building the answer text, splitting the
 * correct digits, marking, and decoding a reply's pictures in parallel. Decoding first copies the
 * Base64 texts out of the JSON. It then lets a few threads write into preallocated slots, waits
 * for all of them, and only then reports the first failure in picture order.
 */
#include "images_codec.h"

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server_access.h"

namespace images_codec {

QString answerText(const QStringList& edits)
{
    QStringList fields;
    for (const QString& e : edits) {
        const QString t = e.trimmed();
        // For example, edits "3", " ", "5" give "3|0|5".
        fields << (t.isEmpty() ? QStringLiteral("0") : t);
    }
    return fields.join(QLatin1Char('|'));
}

QStringList splitOkAnswer(const QString& okanswer)
{
    QString text = okanswer;
    // For example, "\"1|5\"" gives "1" and "5".
    text.remove(QLatin1Char('"'));
    return text.split(QLatin1Char('|'));
}

Mark markOf(const QString& typed, const QString& correct)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Mark::None;
    return t == correct ? Mark::Right : Mark::Wrong;
}

QString resultText(const QString& given, const QString& correct)
{
    const QString g = given.trimmed();
    if (!g.isEmpty() && g == correct)
        return g;
    return g + QLatin1Char('(') + correct + QLatin1Char(')');
}

QStringList answerFields(const QString& answer)
{
    // This undoes answerText's placeholder: "3|0|5" gives "3", "" and "5".
    QStringList fields = answer.split(QLatin1Char('|'));
    for (QString& f : fields)
        if (f.trimmed() == QLatin1String("0"))
            f.clear();
    return fields;
}

QList<QImage> decodePictures(const nlohmann::json& images, int count, QSize shownSize)
{
    if (!images.is_array() || int(images.size()) < count)
        throw std::runtime_error(QStringLiteral("图片数据不完整：应有%1张图片，收到%2张。")
                                     .arg(count)
                                     .arg(images.is_array() ? int(images.size()) : 0)
                                     .toStdString());
    // The texts are copied into std::string before any thread starts, so the workers never read
    // the JSON.
    std::vector<std::string> texts;
    for (int k = 0; k < count; ++k) {
        if (!images[k].is_string())
            throw std::runtime_error(QStringLiteral("第%1张图片无法解码。").arg(k + 1).toStdString());
        texts.push_back(images[k].get<std::string>());
    }
    // A few workers, each a contiguous share of the pictures.
    const int workers = std::max(1, std::min(4, int(std::thread::hardware_concurrency())));
    // With kShownSize at 90 by 78, this is 180 by 156.
    const QSize fitInto = shownSize * 2;
    std::vector<QImage> pictures(count);
    std::vector<QString> failures(count); // the player's message for each picture refused
    std::vector<std::future<void>> parts;
    for (int w = 0; w < workers; ++w) {
        parts.push_back(std::async(std::launch::async, [&texts, &pictures, &failures, fitInto, w, workers, count] {
            // Worker w takes pictures w, w+workers and so on; with 4 workers, worker 1 decodes 1,
            // 5, 9 and onwards. Each worker writes only its own slots, so no locking is needed.
            for (int k = w; k < count; k += workers) {
                try {
                    // In the screen's own format, so that making a pixmap of it is a copy.
                    pictures[k] = TMyFun::base64Tojpg(QString::fromStdString(texts[k]), fitInto)
                                      .convertToFormat(QImage::Format_RGB32);
                } catch (const PictureRefused& e) {
                    failures[k] = e.reason() == PictureRefused::Reason::Incomplete
                                      ? QStringLiteral("图片数据不完整：第%1张图片的数据提前结束。").arg(k + 1)
                                      : QStringLiteral("图片数据不完整：第%1张图片的尺寸超出显示范围。").arg(k + 1);
                    // The worker stops at its first refused picture; the rest of its share stays
                    // unset, but the throw after the join discards the whole result.
                    return;
                } catch (const std::exception&) {
                    failures[k] = QStringLiteral("第%1张图片无法解码。").arg(k + 1);
                    return;
                }
            }
        }));
    }
    // get() waits for every worker, which must happen before the locals they capture by reference
    // go out of scope.
    for (auto& p : parts)
        p.get();
    // When several pictures fail, only the one with the lowest index is reported.
    for (const QString& failure : failures)
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
    return QList<QImage>(pictures.begin(), pictures.end());
}

} // namespace images_codec
