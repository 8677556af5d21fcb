#include "platform/desktop/fatal_signals.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define BRIX_HAS_BACKTRACE 1
#endif

namespace brix {

namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Set once at install, read in the handler.
std::array<struct sigaction, kFatalSignals.size()> previousActions{};
std::atomic<FatalSignalContext> currentContext{nullptr};
std::atomic<bool> installed{false};
// The first fatal signal of any thread takes the report; any later one ends the process.
std::atomic<bool> entered{false};

// A stack of its own for the handler: a crash by stack overflow has none left.
alignas(16) std::array<char, 256 * 1024> alternateStack{};

void writeText(const char* text)
{
    if (!text)
        return;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= std::size_t(written);
    }
}

void writeNumber(int value)
{
    char digits[16];
    char* end = digits + sizeof(digits);
    char* at = end;
    *--at = '\0';
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && at > digits + 1);
    if (value < 0)
        *--at = '-';
    writeText(at);
}

const char* signalName(int signum)
{
    switch (signum) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// The system's own action for the signal, now: the process ends by it (a core where the
// system keeps them). Never returns.
[[noreturn]] void endBySignal(int signum)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signum, &fallback, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signum);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signum);
    ::_exit(128 + signum);
}

bool isHandler(const struct sigaction& action)
{
    if (action.sa_flags & SA_SIGINFO)
        return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void onFatalSignal(int signum, siginfo_t* info, void* ucontext)
{
    if (entered.exchange(true))
        endBySignal(signum);

    writeText("Received signal ");
    writeNumber(signum);
    writeText(" (");
    writeText(signalName(signum));
    writeText(")");
    if (const FatalSignalContext context = currentContext.load()) {
        writeText(" in ");
        context(&writeText);
    }
    writeText("\nStack of the crash:\n");
#ifdef BRIX_HAS_BACKTRACE
    void* frames[64];
    const int depth = ::backtrace(frames, int(std::size(frames)));
    ::backtrace_symbols_fd(frames, depth, STDERR_FILENO);
#else
    writeText("(no stack on this system)\n");
#endif

    // A handler installed before this one (a sanitizer's) reports next, called here rather
    // than by returning into the fault: a handler that returns would have the instruction
    // fault again, without end when it puts a handler back.
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i] != signum || !isHandler(previousActions[i]))
            continue;
        const struct sigaction before = previousActions[i];
        ::sigaction(signum, &before, nullptr);
        if (before.sa_flags & SA_SIGINFO)
            before.sa_sigaction(signum, info, ucontext);
        else
            before.sa_handler(signum);
    }
    endBySignal(signum);
}

void useAlternateStack()
{
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;  // one is there already (a sanitizer's)
    stack_t own {};
    own.ss_sp = alternateStack.data();
    own.ss_size = alternateStack.size();
    own.ss_flags = 0;
    ::sigaltstack(&own, nullptr);
}

}  // namespace

void installFatalSignalHandler(FatalSignalContext context)
{
    currentContext.store(context);
    if (installed.exchange(true))
        return;
#ifdef BRIX_HAS_BACKTRACE
    // The first call loads the unwinder, which allocates: done here, not in the handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);
#endif
    useAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signum : kFatalSignals)
        sigaddset(&action.sa_mask, signum);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
}

}  // namespace brix

#else

namespace brix {

void installFatalSignalHandler(FatalSignalContext) {}

}  // namespace brix

#endif
