#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace brix {

// One file the person chose, read whole.
struct OpenedFile {
    QString name;  // the file name without its folder
    QByteArray bytes;
};

// The operating system's dialog that opens one file.
class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;

    // Nothing when the person cancelled or the file could not be read. `extensions`
    // without the dot ("png"); an empty list allows every file.
    virtual QCoro::Task<std::optional<OpenedFile>> openFile(QWidget* parent, QString title,
                                                            QStringList extensions) = 0;
};

// The dialog of the platform, on top of `parent`'s window; the file is read off the UI thread.
class QtFileOpenDialog final : public FileOpenDialog {
public:
    QCoro::Task<std::optional<OpenedFile>> openFile(QWidget* parent, QString title,
                                                    QStringList extensions) override;

    // The dialog's name filter for these extensions, e.g. "Images (*.png *.jpg)".
    static QString nameFilter(const QStringList& extensions);
    // Reads the file at `path` on a worker thread; nothing when it cannot be read.
    static QCoro::Task<std::optional<OpenedFile>> readFile(QString path);
};

}  // namespace brix
