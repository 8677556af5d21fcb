/*
 * Picks menu photos through a file dialog and reads them into memory with their name and MIME
 * type. pickProductMenuImage is the guarded way in: it checks camera support, awaits the picker
 * and turns whatever is thrown into a localized snack bar text. The desktop picker itself shows no
 * messages; a file that cannot be read throws, and the exception travels through its coroutines to
 * the caller. Calling pickMultiImage directly therefore means handling those exceptions there.
 */
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include "common_widgets/snack_bar.h"
#include "platform/async/completion.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/time/timer_factory.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>

namespace brix {

namespace {

constexpr TextPair kCameraUnsupported{"Thiết bị không hỗ trợ chụp ảnh. Hãy chọn «Ảnh» từ thư viện.",
                                      "This device cannot take photos. Try choosing Photo from your library."};
constexpr TextPair kCameraDenied{"Không có quyền camera. Vui lòng bật quyền Camera trong Cài đặt.",
                                 "Camera access denied. Enable Camera permission in Settings."};
constexpr TextPair kPhotosDenied{"Không có quyền truy cập thư viện ảnh. Vui lòng bật quyền trong Cài đặt.",
                                 "Photo library access denied. Enable permission in Settings."};
constexpr TextPair kCameraFailed{"Không thể chụp ảnh. Vui lòng thử lại.", "Could not take a photo. Please try again."};
constexpr TextPair kGalleryFailed{"Không thể chọn ảnh. Vui lòng thử lại.",
                                  "Could not choose a photo. Please try again."};
constexpr TextPair kChoosePhotos{"Chọn ảnh", "Choose photos"};

const QStringList kImageExtensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("gif"),
                                   QStringLiteral("heic"), QStringLiteral("heif")};

// Throws when the file cannot be read, so a failure stays distinct from a cancelled dialog. The
// path is taken by value because the coroutine still needs it after the read.
QCoro::Task<std::optional<PickedMenuImage>> readPicked(QString path)
{
    auto reading = QtFileOpenDialog::readFile(path);
    std::optional<OpenedFile> opened = co_await reading;
    if (!opened)
        throw std::runtime_error("the chosen file cannot be read");
    // The type comes from the extension alone, without looking at the bytes: "menu.png" gives
    // image/png. An extension Qt does not know yields the default type, which is passed on as no
    // type at all.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    co_return PickedMenuImage{path, opened->name, mime.isDefault() ? std::nullopt : std::optional(mime.name()),
                              std::move(opened->bytes)};
}

// The file dialog, window-modal without exec(): the paths chosen, none when cancelled.
QCoro::Task<QStringList> choosePaths(QWidget* parent, bool several)
{
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, AppLocalizations::of()(kChoosePhotos));
    dialog->setObjectName(QStringLiteral("menuImageFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QtFileOpenDialog::nameFilter(kImageExtensions));
    async::Completion<QStringList> chosen;
    QObject::connect(dialog, &QFileDialog::filesSelected, [chosen](const QStringList& paths) { chosen.complete(paths); });
    // Closing deletes the dialog, so this also answers a cancel, or a parent window destroyed
    // while the dialog is open; without it the await below would never end. After an accepted
    // choice it fires too, later than filesSelected, so the Completion has to keep its first
    // value.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen.complete(QStringList()); });
    dialog->open();
    co_return co_await chosen;
}

}  // namespace

QCoro::Task<std::optional<PickedMenuImage>> DesktopImagePicker::pickImage(QWidget* parent, MenuPhotoSource source,
                                                                          int)
{
    // The code is one that messageForPlatformException recognises, so the user reads the text
    // about an unsupported camera and not the general failure.
    if (source == MenuPhotoSource::camera)
        throw ImagePickerError(QStringLiteral("no_available_camera"), QStringLiteral("No camera is available"));
    auto choosing = choosePaths(parent, false);
    const QStringList paths = co_await choosing;
    if (paths.isEmpty())
        co_return std::nullopt;
    auto reading = readPicked(paths.first());
    co_return co_await reading;
}

QCoro::Task<QList<PickedMenuImage>> DesktopImagePicker::pickMultiImage(QWidget* parent, int)
{
    auto choosing = choosePaths(parent, true);
    const QStringList paths = co_await choosing;
    QList<PickedMenuImage> picked;
    // Files are read one after another, which keeps the dialog's order. The first unreadable one
    // ends the loop with its exception, and the pictures already read are not returned.
    for (const QString& path : paths) {
        auto reading = readPicked(path);
        std::optional<PickedMenuImage> image = co_await reading;
        if (image)
            picked.append(std::move(*image));
    }
    co_return picked;
}

std::shared_ptr<ImagePicker> DesktopImagePicker::instance()
{
    static const auto picker = std::make_shared<DesktopImagePicker>();
    return picker;
}

namespace menu_image_picker {

QString cameraUnsupported(const AppLocalizations& l10n) { return l10n(kCameraUnsupported); }

QString genericFailure(const AppLocalizations& l10n, MenuPhotoSource source)
{
    return l10n(source == MenuPhotoSource::camera ? kCameraFailed : kGalleryFailed);
}

// Matches lower-cased fragments, and the first hit wins, so denied access is tested before a
// missing camera. With an unknown code and the message "Camera permission denied", the second test
// gives the camera permission text; with "Source not available", the unsupported text. An error
// without a message is matched by its code alone, and anything unmatched gets the general text for
// the source.
QString messageForPlatformException(const ImagePickerError& error, const AppLocalizations& l10n,
                                    MenuPhotoSource source)
{
    const QString code = error.code().toLower();
    const QString message = error.message().value_or(QString()).toLower();
    if (code.contains(QLatin1String("camera_access_denied")) || code.contains(QLatin1String("camera_access_restricted")))
        return l10n(kCameraDenied);
    if (message.contains(QLatin1String("camera")) && message.contains(QLatin1String("denied")))
        return l10n(kCameraDenied);
    if (code.contains(QLatin1String("photo_access_denied")) || code.contains(QLatin1String("photo_access_restricted")))
        return l10n(kPhotosDenied);
    if (code.contains(QLatin1String("no_available_camera")) || code.contains(QLatin1String("camera_unavailable"))
        || message.contains(QLatin1String("not available")))
        return l10n(kCameraUnsupported);
    return genericFailure(l10n, source);
}

}  // namespace menu_image_picker

// Returns nothing both when the user cancels and when picking fails; only a failure shows a
// message. The picker is held by value, which keeps it alive while the coroutine is suspended.
QCoro::Task<std::optional<PickedMenuImage>> pickProductMenuImage(QWidget* context, MenuPhotoSource source,
                                                                 std::shared_ptr<ImagePicker> picker)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The widget may be destroyed while the dialog is open. The guarded pointer then turns null
    // and the message is dropped.
    QPointer<QWidget> host(context);
    if (!picker)
        picker = DesktopImagePicker::instance();
    const auto show = [&host](const QString& text) {
        if (host)
            SnackBar::show(host->window(), text);
    };
    if (source == MenuPhotoSource::camera) {
        bool supported = false;
        try {
            // A support check that throws counts as no camera. The gallery is not checked
            // beforehand.
            supported = picker->supportsSource(source);
        } catch (...) {
            supported = false;
        }
        if (!supported) {
            show(menu_image_picker::cameraUnsupported(l10n));
            co_return std::nullopt;
        }
    }
    std::optional<QString> message;
    try {
        auto picking = picker->pickImage(context, source, menu_image_picker::kImageQuality);
        std::optional<PickedMenuImage> picked = co_await picking;
        co_return picked;
    } catch (const ImagePickerError& error) {
        message = menu_image_picker::messageForPlatformException(error, l10n, source);
    } catch (...) {
        message = menu_image_picker::genericFailure(l10n, source);
    }
    // Both handlers set the message and the successful path has already returned, so it always
    // holds a value here.
    show(*message);
    co_return std::nullopt;
}

QCoro::Task<> waitForModalRouteDismissed()
{
    // One turn of the event loop lets the closed sheet go; the next one, a frame without it.
    auto turn = QtTimerFactory::instance().sleep(std::chrono::milliseconds(0));
    co_await turn;
    // Created only after the first wait has ended, so the 16 ms, about one frame at 60 Hz, are
    // added to that turn and do not overlap it.
    auto frame = QtTimerFactory::instance().sleep(std::chrono::milliseconds(16));
    co_await frame;
}

}  // namespace brix
