#pragma once

#include "features/products/presentation/controllers/product_list_navigation.h"
#include "localization/app_localizations.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace brix {

// A failure the platform's picker reports with a code ("photo_access_denied", ...).
class ImagePickerError : public std::exception {
public:
    ImagePickerError(QString code, std::optional<QString> message)
        : m_code(std::move(code)), m_message(std::move(message))
    {
    }
    const QString& code() const { return m_code; }
    const std::optional<QString>& message() const { return m_message; }
    const char* what() const noexcept override { return "image picker failure"; }

private:
    QString m_code;
    std::optional<QString> m_message;
};

// The platform's image picker.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual bool supportsSource(MenuPhotoSource source) const = 0;
    // Nothing when the person cancelled. May throw ImagePickerError or anything else.
    virtual QCoro::Task<std::optional<PickedMenuImage>> pickImage(QWidget* parent, MenuPhotoSource source,
                                                                  int imageQuality) = 0;
    // Several photos from the library; empty when the person cancelled.
    virtual QCoro::Task<QList<PickedMenuImage>> pickMultiImage(QWidget* parent, int imageQuality) = 0;
};

// The desktop's: the file dialog stands for the photo library; there is no camera.
class DesktopImagePicker final : public ImagePicker {
public:
    bool supportsSource(MenuPhotoSource source) const override { return source == MenuPhotoSource::gallery; }
    QCoro::Task<std::optional<PickedMenuImage>> pickImage(QWidget* parent, MenuPhotoSource source,
                                                          int imageQuality) override;
    QCoro::Task<QList<PickedMenuImage>> pickMultiImage(QWidget* parent, int imageQuality) override;

    static std::shared_ptr<ImagePicker> instance();
};

// One photo from the library or the camera; every failure is shown over `context` as a
// snack bar and ends in nothing, as does a cancel. Never throws.
QCoro::Task<std::optional<PickedMenuImage>> pickProductMenuImage(QWidget* context, MenuPhotoSource source,
                                                                 std::shared_ptr<ImagePicker> picker = {});

// Until a closed sheet has left the screen, before the system picker opens.
QCoro::Task<> waitForModalRouteDismissed();

namespace menu_image_picker {

constexpr int kImageQuality = 85;

QString messageForPlatformException(const ImagePickerError& error, const AppLocalizations& l10n,
                                    MenuPhotoSource source);
QString genericFailure(const AppLocalizations& l10n, MenuPhotoSource source);
QString cameraUnsupported(const AppLocalizations& l10n);

}  // namespace menu_image_picker

}  // namespace brix
