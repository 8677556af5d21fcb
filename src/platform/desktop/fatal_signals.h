#pragma once

// What a crash leaves behind: one report with its stack, and a process that ends.

namespace brix {

// Writes a text to the crash report; safe inside a signal handler.
using FatalSignalWriter = void (*)(const char* text);
// Says where the process was (a test's name, a screen) through `write`. It runs inside the
// signal handler: it may only read what is already there, and must not allocate.
using FatalSignalContext = void (*)(FatalSignalWriter write);

// Once per process (later calls only change the context): a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) writes "Received signal N (NAME)", the context and the stack to
// stderr, once, and the process ends by that signal. A handler that was there before (a
// sanitizer's) is given the signal next, so that its report follows; whatever it does, the
// process then ends with the system's own action, never returning into the faulting
// instruction, and a second fault on the way ends it at once. Does nothing where there are
// no POSIX signals.
void installFatalSignalHandler(FatalSignalContext context = nullptr);

}  // namespace brix
