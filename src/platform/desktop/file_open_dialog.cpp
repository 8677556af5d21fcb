/*
 * Lets the user pick one file without blocking the event loop and hands back its name and whole
 * content. openFile suspends on a completion that the dialog's signals fulfil, then awaits
 * readFile, which does the disk work in the thread pool. A cancelled dialog and an unreadable file
 * both come out as nullopt, so a caller cannot tell them apart.
 */
#include "platform/desktop/file_open_dialog.h"

#include "platform/async/completion.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace brix {

QString QtFileOpenDialog::nameFilter(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return QStringLiteral("* (*)");
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // For {"png", "jpg"} this gives "PNG, JPG (*.png *.jpg)": the label is upper-cased, the
    // patterns keep the case they were given.
    return QStringLiteral("%1 (%2)").arg(extensions.join(QStringLiteral(", ")).toUpper(),
                                         patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<OpenedFile>> QtFileOpenDialog::readFile(QString path)
{
    auto reading = QtConcurrent::run([path]() -> std::optional<OpenedFile> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return OpenedFile{QFileInfo(path).fileName(), file.readAll()};
    });
    std::optional<OpenedFile> opened = co_await reading;
    co_return opened;
}

QCoro::Task<std::optional<OpenedFile>> QtFileOpenDialog::openFile(QWidget* parent, QString title,
                                                                  QStringList extensions)
{
    // Window-modal and not exec(): the event loop keeps running while it is open.
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(extensions));
    async::Completion<QString> chosen;
    QObject::connect(dialog, &QFileDialog::fileSelected, [chosen](const QString& path) { chosen.complete(path); });
    // A cancelled dialog emits no fileSelected. Its deletion, which WA_DeleteOnClose brings about,
    // then ends the wait with an empty path.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen.complete(QString()); });
    dialog->open();
    const QString path = co_await chosen;
    if (path.isEmpty())
        co_return std::nullopt;
    auto reading = readFile(path);
    std::optional<OpenedFile> opened = co_await reading;
    co_return opened;
}

}  // namespace brix
