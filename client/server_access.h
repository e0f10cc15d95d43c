#pragma once

// Chief header of the platform client: the TMyFun utility operations every window uses,
// plus the HTTP clients, the shared cookie store (TDM1), the background fetch and settings.

#include <cstdint>
#include <stdexcept>

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include "cancel_flag.h"
#include "client_settings.h"
#include "cookie_store.h"
#include "dialog_service.h"
#include "http_client.h"
#include "json_envelope.h"

// Raised by JsonGetValue/JsonGetValueByObject and the envelope when an answer is not a JSON
// object or lacks a member that is read.
class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Raised by ZipToFile, base64Tojpg and decryptforMd5FormBase64.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Raised by base64Tojpg for a JPEG it reads but will not show: its data ends early or is
// damaged, or it is far larger than the place it was asked to fit into.
class PictureRefused : public FileError
{
public:
    enum class Reason
    {
        Incomplete,
        TooLarge
    };
    PictureRefused(Reason reason, const std::string& what) : FileError(what), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Stateless utility operations. Never instantiated.
class TMyFun
{
public:
    TMyFun() = delete;

    // --- data cipher ---
    // Never fails: returns "MD5错误" when anything goes wrong inside.
    static QString encryptforMd5ToBase64(const QString& text, const QString& key);
    // Raises kelvra::cipher::CipherError ("Invalid buffer size for decryption", ...).
    static QString decryptforMd5FormBase64(const QString& text, const QString& key);

    // --- password scrambler for the remembered login (reversible, not a cipher) ---
    // Scramble: 4 upper-case hex digits per UTF-16 unit (unit XOR table[i mod 8]).
    // Unscramble: whole groups of 4 only; a non-hex group raises std::invalid_argument.
    static QString CryptChinese(const QString& s, bool bEncrypt);

    // --- server addresses ---
    // Application server base address from the settings + path ("/NumPk/pk/op/1").
    static QString serverUrl(const QString& path);
    // Public web site base address + path ("/center/public/register").
    static QString webUrl(const QString& path);

    // --- background fetch ---
    // GET url on a worker thread while the calling thread's event loop keeps running.
    // Sets iscanclose to false first; returns at once with "" when it is raised. Request
    // failures are not reported: they give an empty (or partial) text.
    static QString getIdhttp(const QString& url, CancelFlag& iscanclose);
    // A client of the background fetch's kind and time-outs, for requests made on a worker
    // (background::run) by code that reads the answer there too.
    static std::unique_ptr<HttpClient> backgroundClient();

    // --- clock texts "HH:MM:SS" ---
    static QString TimingAdd(const QString& s);
    static QString TimingSub(const QString& s);
    static int32_t timeStrToSec(const QString& s);
    static QString timeSecToStr(int32_t sec);
    static int64_t RoundEx(double r);
    // Wall-clock time of a Unix time (seconds) in UTC+8, whatever the machine's zone. The
    // result carries Qt::UTC as its spec so no local-zone rule touches it: its date() and
    // time() fields are the UTC+8 wall clock (0 -> 1970-01-01 08:00:00).
    // Format it with toString(); toLocalTime() would shift it a second time.
    static QDateTime UnixDateToDateTime(int64_t uSec);

    // --- JSON access: members read as text (string content or a number's decimal text) ---
    // asText false: the member's JSON serialisation. Raise JsonError.
    static QString JsonGetValue(const QString& data, const QString& valueName, bool asText);
    static QString JsonGetValueByObject(const nlohmann::json& object, const QString& valueName, bool asText);

    // --- files ---
    // Raises FileError. With `fitInto` given, the picture comes back scaled down to fit into it
    // (aspect kept; a smaller picture stays as it is): libjpeg-turbo decodes it at a reduced
    // scale, so the full-size pixels are never held. A picture more than twice as large as
    // libjpeg-turbo's smallest scale (1/8) can bring into `fitInto` is refused. Without it, the
    // picture is decoded whole, up to 64 megapixels.
    static QImage base64Tojpg(const QString& imgStr, const QSize& fitInto = QSize());
    // The card archive's bounds apply (request_defaults::kCardArchive): the download is written
    // to disk as it arrives and fails past its bound, leaving no file; unpacking refuses an
    // archive of too many entries, or whose entries unpack (counted as written) beyond their
    // share or the whole archive's bound.
    static bool DownLoadFile(const QString& sUrl, const QString& sFName);
    static void ZipToFile(const QString& zipName, const QString& path); // raises FileError
    static void GetPictureName(const QString& path, QStringList& imgList);

    // --- dialogs (routed through the installed DialogService) ---
    static void ShowMessage(const QString& str);     // notification dialog, one at a time
    static void ShowMessage2(const QString& str);    // information box
    static bool AskQuestion(const QString& str);     // yes/no question; true only for Yes
    static void StandardMessage(const QString& str); // the toolkit's standard message box
};
