#pragma once

#include <functional>

class CancelFlag;

// Work that must not hold up the window thread (a request, decoding pictures): it runs on a
// worker thread while the calling thread keeps serving its events in a local loop, which ends
// when the work is done or `cancel` rises (a window raises its flag when it is destroyed).
//
// The work may outlive the wait: after a cancelled wait it finishes alone, so it must own,
// by value or shared pointer, everything it touches (never the window).
//
//   auto out = std::make_shared<QByteArray>();
//   if (!background::run([out] { *out = decode(...); }, waitAbort))
//       return; // cancelled: the window may be gone
namespace background {

// Lowers `cancel` first (as TMyFun::getIdhttp does). True when the work finished, false when
// the wait was cancelled. Without an application object the work runs on the calling thread.
bool run(std::function<void()> work, CancelFlag& cancel);

} // namespace background
