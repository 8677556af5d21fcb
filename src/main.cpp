#include "core/error_handling/unhandled_error_reporter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brix"));
    QApplication::setOrganizationName(QStringLiteral("Tolva"));
    brix::installUnhandledErrorReporter();

    QMainWindow window;
    window.setObjectName(QStringLiteral("mainWindow"));
    window.setWindowTitle(QStringLiteral("Brix"));
    window.resize(1200, 800);
    window.setMinimumSize(800, 600);
    window.show();
    return app.exec();
}
