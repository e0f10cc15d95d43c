// The op 91 result record as the result windows read it: the envelope, its "data" object and
// the value labels filled from the record's members.
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "result_labels.h"
#include "server_access.h"

namespace {

QWidget* recordPanel()
{
    // Built on the first call and kept for the process, so each input refills the same labels.
    static QWidget* panel = [] {
        auto* p = new QWidget;
        const char* members[] = {"senduser", "sendrate",  "sendrightnum", "sendanswertime", "sendpkcore",
                                 "acceptuser", "acceptrate", "acceptpkcore", "pktime", "mmtime",
                                 "create_at", "success_at", "pt", "accept_pt", "dzid", "won"};
        // One value label for each record member, all with the same caption.
        for (const char* m : members)
            result_labels::valueLabel(p, QString::fromLatin1(m), QStringLiteral("值:"));
        // Runs after every label exists, so each label is covered.
        result_labels::copyCaptionsToHints(p);
        return p;
    }();
    return panel;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Must come before QApplication is built; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so it outlives every input; the panel's widgets need it to exist first.
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        // A JsonError from parsing or from a missing member ends this input.
        const JsonEnvelope answer(fuzz::text(fuzz::bytes(data, size)));
        (void)answer.text(QStringLiteral("status"));
        (void)answer.text(QStringLiteral("message"));
        const nlohmann::json& record = answer.member(QStringLiteral("data"));
        // Only an object in "data" reaches the "won" lookup and the labels.
        if (!record.is_object())
            return 0;
        (void)TMyFun::JsonGetValueByObject(record, QStringLiteral("won"), true);
        result_labels::applyRecord(recordPanel(), record);
    } catch (const JsonError&) {
    }
    return 0;
}
