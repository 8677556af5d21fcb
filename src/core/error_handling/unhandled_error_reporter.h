#pragma once

namespace brix {

// Sends every failure that reaches an error boundary (a detached task, a queued rebuild or
// render, a timer callback, a navigation, a soft assert) to the logger and the crash log.
// Called once at start; later calls replace the reporter with an identical one.
void installUnhandledErrorReporter();

}  // namespace brix
