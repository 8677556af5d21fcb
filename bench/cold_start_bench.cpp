// Cold start: from starting the process to the first painted sign-in screen, against a
// minimal Qt Widgets program that shows one window, each measured in fresh processes
// (offscreen). Prints both medians, their ratio and each one's peak memory. Goal: the
// application within 3 times the minimal program.
//
//   cmake --preset bench && cmake --build --preset bench --target cold_start_bench
//   build/bench/bench/cold_start_bench [rounds]
#include "app/startup/app_launcher.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "platform/async/detach.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Peak resident memory of this process in KiB.
long peakMemoryKib()
{
    // The kernel's own high-water mark is read, so the figure covers the process from its start up
    // to this call. If the file cannot be opened or has no such line, the result is 0, which here
    // means unknown.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmHWM:   81234 kB" loses its six-character label, is trimmed to "81234
        // kB", and its first word gives 81234.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// Reports once the first widget of `className` has been painted, then quits.
class FirstPaint : public QObject {
public:
    // Only the pointer is kept, so the name must outlive the filter; both callers pass string
    // literals.
    explicit FirstPaint(const char* className) : m_className(className) {}

protected:
    // Installed on the application object, this sees events before the widgets they are meant for.
    // Returning false lets each one go on to its widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // inherits() compares meta-object class names, so the name needs its namespace, and
        // "QWidget" matches whichever widget paints first.
        if (!m_done && event->type() == QEvent::Paint && watched->inherits(m_className)) {
            m_done = true;
            std::printf("painted %ld\n", peakMemoryKib());
            // Standard output is a pipe here and so is buffered; without the flush the line could
            // wait until exit and shutdown would count as start-up time.
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    const char* m_className;
    bool m_done = false;
};

int runMinimal(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstPaint watch("QWidget");
    app.installEventFilter(&watch);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    return app.exec();
}

int runBrix(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brix"));
    QApplication::setOrganizationName(QStringLiteral("Tolva"));
    // Declared before the launcher, so it is destroyed, and its directory removed, only after the
    // launcher is gone.
    QTemporaryDir dir;
    brix::AppPaths::setOverrideRoot(dir.path());
    FirstPaint watch("brix::LoginScreen");
    app.installEventFilter(&watch);
    brix::AppLauncher launcher;
    brix::async::detach(launcher.start(), QStringLiteral("bootstrap"));
    return app.exec();
}

// A sample left at zero means that the child never reported a paint.
struct Sample {
    double ms = 0;
    long peakKib = 0;
};

Sample measure(const QString& mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    // Started before the process, so creating it and loading its libraries count too.
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    Sample sample;
    QByteArray out;
    // The line may arrive in pieces, so output is gathered until its newline is there. The wait
    // fails after 30 seconds without output or when the child ends, leaving the sample at zero.
    while (child.waitForReadyRead(30000)) {
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("painted ");
        if (at >= 0 && out.indexOf('\n', at) > 0) {
            sample.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            // For "painted 81234\n" found at 0 the newline is at 13, so 13 - 0 - 8 = 5 characters
            // are taken from position 8.
            sample.peakKib = out.mid(at + 8, out.indexOf('\n', at) - at - 8).trimmed().toLong();
            break;
        }
    }
    // The child is gone before the next one starts, so two runs do not compete for the processor.
    child.waitForFinished(30000);
    return sample;
}

// Orders by time alone, so the peak returned belongs to the run with the median time. Seven
// samples give index 3, four give index 2; an empty list is not allowed, and main() makes at least
// one round.
Sample median(std::vector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--minimal")
        return runMinimal(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--brix")
        return runBrix(argc, argv);

    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    std::vector<Sample> minimal;
    std::vector<Sample> brixRuns;
    // The two programs take turns, so a slow drift of the machine touches both alike.
    for (int i = 0; i < rounds; ++i) {
        minimal.push_back(measure(QStringLiteral("--minimal")));
        brixRuns.push_back(measure(QStringLiteral("--brix")));
    }
    const Sample m = median(minimal);
    const Sample b = median(brixRuns);
    std::printf("cold start to first paint (offscreen, median of %d)\n", rounds);
    std::printf("  minimal Qt Widgets window: %8.1f ms  peak %6ld KiB\n", m.ms, m.peakKib);
    std::printf("  brix sign-in screen:       %8.1f ms  peak %6ld KiB\n", b.ms, b.peakKib);
    std::printf("  ratio: %.2f (goal: at most 3.00)\n", m.ms > 0 ? b.ms / m.ms : 0.0);
    return 0;
}
