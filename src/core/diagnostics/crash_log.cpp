/*
 * Routes breadcrumbs and error reports, with secrets masked, to one channel shared by the whole
 * process. Qt messages, std::terminate and focus changes come in through hooks that end in the
 * same public calls as direct reports. One static object holds the state: its mutex guards the
 * channel pointer and the installed flag, while the report count is atomic. That mutex is not
 * recursive, so channel() must not be called while holding it.
 */
#include "core/diagnostics/crash_log.h"

#include "core/diagnostics/file_crash_log_channel.h"
#include "core/diagnostics/secret_redaction.h"
#include "core/exceptions/app_exception.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <atomic>
#include <cstdio>

namespace brix {

namespace {

struct State {
    QMutex mutex;
    std::shared_ptr<CrashLogChannel> channel;
    std::atomic<int> reportsSent{0};
    bool installed = false;
    QtMessageHandler previousMessageHandler = nullptr;
    std::terminate_handler previousTerminate = nullptr;
    QMetaObject::Connection focusConnection;
};

State& state()
{
    static State s;
    return s;
}

// Per thread, so a message being recorded on one thread does not stop another thread from
// recording its own.
thread_local bool inMessageHandler = false;

const QString kInstalledBreadcrumb = QStringLiteral("[ui] crash log: global handlers installed");

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& rawMessage)
{
    // Masked before the previous handler sees it, so the console gets the masked text too.
    const QString message = redactSecrets(rawMessage);
    const QtMessageHandler previous = state().previousMessageHandler;
    if (previous) {
        previous(type, context, message);
    } else {
        const QString line = qFormatLogMessage(type, context, message);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    // A critical message raised while recording is still printed above, but goes no further;
    // otherwise recording could call itself without end.
    if ((type != QtCriticalMsg && type != QtFatalMsg) || inMessageHandler)
        return;
    // Messages printed while recording must not be recorded again.
    inMessageHandler = true;
    const QString library =
        context.category ? QString::fromUtf8(context.category) : QStringLiteral("default");
    CrashLog::recordError(message, QStringLiteral("framework error [%1]").arg(library));
    // Qt ends the process once a fatal message is handled.
    if (type == QtFatalMsg)
        CrashLog::flush();
    inMessageHandler = false;
}

// Records and flushes before handing over, because the previous handler is expected to end the
// process. abort() covers a missing handler or one that returns, as a terminate handler must not
// return.
void terminateHandler()
{
    if (auto current = std::current_exception())
        CrashLog::recordError(current, QStringLiteral("uncaught platform error"));
    CrashLog::flush();
    const std::terminate_handler previous = state().previousTerminate;
    if (previous && previous != &terminateHandler)
        previous();
    std::abort();
}

// Walks up from the focused widget, which may be an inner part of an editor. The nearest known
// editor decides, and the walk ends at the window so that a dialog's parent is not searched.
bool insideEditableTextField(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            return !edit->isReadOnly();
        if (const auto* edit = qobject_cast<const QTextEdit*>(w))
            return !edit->isReadOnly();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
            return !edit->isReadOnly();
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
            return !spin->isReadOnly();
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            return combo->isEditable();
        if (w->isWindow())
            break;
    }
    return false;
}

void focusBreadcrumb(QWidget* now)
{
    try {
        if (!now) {
            CrashLog::breadcrumb(QStringLiteral("focus: none"));
            return;
        }
        // Records the widget's class, not its content, so typed text stays out of the log.
        QString text = QStringLiteral("focus: ") + QString::fromUtf8(now->metaObject()->className());
        if (insideEditableTextField(now))
            text += QStringLiteral(" (text field)");
        CrashLog::breadcrumb(text);
    } catch (...) {
    }
}

// Trailing white space goes first, so a final newline does not count as a line. A trace of 25
// lines keeps its first 20.
QString stackHead(const QString& stackTrace)
{
    QString trimmed = stackTrace;
    qsizetype end = trimmed.size();
    while (end > 0 && trimmed.at(end - 1).isSpace())
        --end;
    trimmed.truncate(end);
    QStringList lines = trimmed.split(QLatin1Char('\n'));
    if (lines.size() > CrashLog::maxStackLines)
        lines.resize(CrashLog::maxStackLines);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void CrashLog::setChannel(std::shared_ptr<CrashLogChannel> channel)
{
    QMutexLocker lock(&state().mutex);
    state().channel = std::move(channel);
}

// Creates the file channel on first use, or again after the channel was set to null. A failed
// creation stores nothing, so the next call tries again. Callers get their own shared pointer and
// use it outside the lock, which keeps the channel alive even if another thread replaces it.
std::shared_ptr<CrashLogChannel> CrashLog::channel()
{
    QMutexLocker lock(&state().mutex);
    if (!state().channel) {
        try {
            state().channel = std::make_shared<FileCrashLogChannel>();
        } catch (...) {
            return nullptr;
        }
    }
    return state().channel;
}

void CrashLog::breadcrumb(const QString& text)
{
    try {
        if (auto ch = channel())
            ch->breadcrumb(redactSecrets(text));
    } catch (...) {
    }
}

void CrashLog::flush()
{
    try {
        if (auto ch = channel())
            ch->flush();
    } catch (...) {
    }
}

void CrashLog::recordError(const QString& errorText, const QString& context,
                           const std::optional<QString>& stackTrace)
{
    try {
        // Joined before masking, so a key in the context still covers its value: context "token"
        // and error "abc" become "token: [redacted]".
        const QString text = redactSecrets(context + QStringLiteral(": ") + errorText);
        qDebug().noquote() << QStringLiteral("[CrashLog] ") + text;

        // Claims one of the 200 places before sending. A failed exchange reloads the count, so the
        // limit is tested again: of two threads that both read 199, one moves it to 200 and the
        // other then returns. A report the channel fails to take still uses up its place.
        int sent = state().reportsSent.load();
        do {
            if (sent >= maxReportsPerProcess)
                return;
        } while (!state().reportsSent.compare_exchange_weak(sent, sent + 1));

        QString report = text;
        if (stackTrace)
            report += QLatin1Char('\n') + redactSecrets(stackHead(*stackTrace));
        if (auto ch = channel())
            ch->error(report);
    } catch (...) {
    }
}

void CrashLog::recordError(const std::exception_ptr& error, const QString& context,
                           const std::optional<QString>& stackTrace)
{
    // Building the text may itself throw, so it has its own fallback and the report still goes
    // out.
    QString text;
    try {
        text = exceptionText(error);
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    recordError(text, context, stackTrace);
}

void CrashLog::recordError(const std::exception& error, const QString& context,
                           const std::optional<QString>& stackTrace)
{
    QString text;
    try {
        text = exceptionText(error);
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    recordError(text, context, stackTrace);
}

QCoro::Task<std::optional<QString>> CrashLog::logDirectory()
{
    std::optional<QString> result;
    try {
        if (auto ch = channel())
            result = ch->getLogDirectory();
    } catch (...) {
        result.reset();
    }
    // An empty folder name is turned into "nothing", so callers have one case to test.
    if (result && result->isEmpty())
        result.reset();
    co_return result;
}

void CrashLog::installGlobalHandlers()
{
    {
        // The flag is set under the lock, so of two simultaneous calls one installs. The block
        // ends before breadcrumb(), which takes the same mutex through channel().
        QMutexLocker lock(&state().mutex);
        if (state().installed)
            return;
        state().installed = true;
    }
    state().previousMessageHandler = qInstallMessageHandler(&messageHandler);
    state().previousTerminate = std::set_terminate(&terminateHandler);
    // Focus changes need an existing QApplication. As later calls return early, call this after
    // the application object is made to get them.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state().focusConnection = QObject::connect(
            app, &QApplication::focusChanged, app,
            [](QWidget*, QWidget* now) { focusBreadcrumb(now); });
    }
    breadcrumb(kInstalledBreadcrumb);
}

void CrashLog::resetForTesting()
{
    bool wasInstalled = false;
    {
        QMutexLocker lock(&state().mutex);
        wasInstalled = state().installed;
        state().installed = false;
        state().channel.reset();
    }
    // Restores the earlier handlers only if ours were installed; the saved pointers are null
    // otherwise, and setting those would replace whatever is in place.
    if (wasInstalled) {
        qInstallMessageHandler(state().previousMessageHandler);
        std::set_terminate(state().previousTerminate);
        QObject::disconnect(state().focusConnection);
        state().previousMessageHandler = nullptr;
        state().previousTerminate = nullptr;
    }
    state().reportsSent = 0;
}

int CrashLog::reportsSent()
{
    return state().reportsSent.load();
}

}  // namespace brix
