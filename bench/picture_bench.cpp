// Pictures arriving in a challenge window, against a local kelvra-server:
//  - "发起挑战" pressed until the 100 pictures of the concrete-images window (and the 30
//    portraits of the names-and-faces window) are laid out and painted;
//  - the window thread's longest event delay across that (UiStallSampler);
//  - the floor measured in the same run: the same request fetched by curl plus the same
//    pictures decoded by libjpeg-turbo's djpeg, one process per picture as the tool works,
//    and, for reference, the same pictures decoded in this process.
//
// Usage: picture_bench [iterations]   (QT_QPA_PLATFORM=offscreen; the floor needs curl and
// djpeg from libjpeg-turbo-progs on the PATH and is skipped without them)

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <time.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "TForm_CPTHeadPortrait.h"
#include "TForm_CPTJxpicMemory.h"
#include "bench_stats.h"
#include "client_login.h"
#include "data_cipher.h"
#include "images_codec.h"
#include "main_skin_res.h"
#include "server_access.h"
#include "server_process.h"
#include "ui_stall_sampler.h"

extern char** environ;

namespace {

// Runs a program to its end; its exit status, or -1 when it could not start.
int runProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Figures
{
    std::vector<double> shown, stall, cpu, curl, djpeg, floor, inProcess;
};

// CPU time the calling thread has used, in ms: what the window thread itself spends, whatever
// else the machine runs.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Presses "发起挑战" `iterations` times in `window` and measures the floor next to it.
template <class Window>
bool measure(Window& window, const QString& path, int count, int iterations, const QString& jar, const QString& workDir,
             bool withFloor, Figures& f)
{
    UiStallSampler sampler;
    for (int i = 0; i < iterations; ++i) {
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        sampler.begin();
        window.ButtonStartClick();
        window.ScrollBox1->viewport()->repaint();
        f.shown.push_back(t.nsecsElapsed() / 1e6);
        f.stall.push_back(sampler.end());
        f.cpu.push_back(threadCpuMs() - cpu);
        if (window.phase() != ChallengeWindow::Phase::Memorising || window.images[count - 1]->pixmap().isNull()) {
            std::fprintf(stderr, "start failed\n");
            return false;
        }
        window.Timer1->stop();

        if (!withFloor)
            continue;
        const QString reply = QDir(workDir).filePath(QStringLiteral("reply.json"));
        t.restart();
        if (runProgram({"curl", "-s", "-b", jar.toStdString(), "-o", reply.toStdString(),
                        TMyFun::serverUrl(path).toStdString()}) != 0) {
            std::fprintf(stderr, "curl failed\n");
            return false;
        }
        const double curlMs = t.nsecsElapsed() / 1e6;

        QFile file(reply);
        file.open(QIODevice::ReadOnly);
        const nlohmann::json images = nlohmann::json::parse(file.readAll().toStdString())["data"]["image"];
        std::vector<std::string> names;
        for (int k = 0; k < count; ++k) {
            const std::string bytes = kelvra::cipher::base64Decode(images[k].get<std::string>());
            const QString name = QDir(workDir).filePath(QStringLiteral("p%1.jpg").arg(k));
            QFile out(name);
            out.open(QIODevice::WriteOnly);
            out.write(bytes.data(), qint64(bytes.size()));
            names.push_back(name.toStdString());
        }
        t.restart();
        for (const std::string& name : names)
            if (runProgram({"djpeg", "-outfile", "/dev/null", name}) != 0) {
                std::fprintf(stderr, "djpeg failed\n");
                return false;
            }
        const double djpegMs = t.nsecsElapsed() / 1e6;
        t.restart();
        images_codec::decodePictures(images, count, window.images[0]->size());
        f.inProcess.push_back(t.nsecsElapsed() / 1e6);
        f.curl.push_back(curlMs);
        f.djpeg.push_back(djpegMs);
        f.floor.push_back(curlMs + djpegMs);
    }
    return true;
}

void report(const char* what, const Figures& f)
{
    std::printf("\n%s\n", what);
    bench::print("  pressed -> pictures shown", bench::stats(f.shown));
    bench::print("  longest event delay across it", bench::stats(f.stall));
    bench::print("  window thread's own CPU time across it", bench::stats(f.cpu));
    if (f.floor.empty()) {
        std::printf("  floor skipped (curl or djpeg missing)\n");
        return;
    }
    bench::print("  floor: curl fetch + djpeg decode", bench::stats(f.floor));
    bench::print("    curl fetch", bench::stats(f.curl));
    bench::print("    djpeg, one process per picture", bench::stats(f.djpeg));
    bench::print("  reference: in-process decode alone", bench::stats(f.inProcess));
    std::printf("  ratio of the medians (shown / floor): %.2f\n",
                bench::stats(f.shown).median / bench::stats(f.floor).median);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TMainSkinRes skin(app); // the program's style sheet and fonts: the windows cost what they cost there
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    ServerProcess server;
    if (!server.start({QStringLiteral("--memorise-ms"), QStringLiteral("600000")}) ||
        !server.addUser(QStringLiteral("bench"), QStringLiteral("bench-pass"))) {
        std::fprintf(stderr, "kelvra-server did not start\n");
        return 1;
    }
    ClientSettings::current().serverBase = server.baseUrl();
    TDM1 dm;
    if (!loginAs(nullptr, QStringLiteral("bench"), QStringLiteral("bench-pass"))) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }

    // curl logs in on its own session, with its own cookie jar.
    QTemporaryDir work;
    const QString jar = QDir(work.path()).filePath(QStringLiteral("cookies"));
    const bool tools = !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty() &&
                       !QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty();
    if (tools) {
        const QString password =
            TMyFun::encryptforMd5ToBase64(QStringLiteral("bench-pass"), ClientSettings::current().contentKey);
        runProgram({"curl", "-s", "-o", "/dev/null", "-c", jar.toStdString(), "-d", "user=bench", "--data-urlencode",
                    "password=" + password.toStdString(), "-d", "pt=pcPro",
                    TMyFun::serverUrl(QStringLiteral("/User/userlogin/")).toStdString()});
    }

    TForm_CPTJxpicMemory images(ImagesSetup::concrete());
    images.Timer_show->stop();
    images.show();
    TForm_CPTHeadPortrait faces;
    faces.Timer_show->stop();
    faces.show();
    QApplication::processEvents();

    Figures warm, imagesFigures, facesFigures;
    if (!measure(images, QStringLiteral("/JxpicPk/pk/op/1/"), 100, 2, jar, work.path(), tools, warm) ||
        !measure(images, QStringLiteral("/JxpicPk/pk/op/1/"), 100, iterations, jar, work.path(), tools,
                 imagesFigures) ||
        !measure(faces, QStringLiteral("/HeadPk/pk/op/1/lang/cn"), 30, iterations, jar, work.path(), tools,
                 facesFigures))
        return 1;

    std::printf("iterations: %d, server %s\n", iterations, qPrintable(server.baseUrl()));
    report("concrete images, 100 pictures", imagesFigures);
    report("names and faces, 30 portraits", facesFigures);
    return 0;
}
