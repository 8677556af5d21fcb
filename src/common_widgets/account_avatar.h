#pragma once

#include "core/model/user_account.h"

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class QNetworkAccessManager;

namespace brix {

// A picture over this many bytes is cut off as it arrives; the initials show instead.
inline constexpr qint64 accountAvatarMaxBytes = 2 * 1024 * 1024;

// The round picture of a signed-in account: its avatar picture, or its initials on the
// theme's primary container colour; a ring when selected, a green dot when active.
class AccountAvatar : public QWidget {
    Q_OBJECT
public:
    // Loads a picture; throws when it cannot. The default goes through the on-disk cache.
    using ImageLoader = std::function<QCoro::Task<QImage>(QUrl)>;

    AccountAvatar(UserAccount account, int size = 56, bool selected = false, QWidget* parent = nullptr,
                  ImageLoader loader = {});

    enum class Shown { initials, loading, picture };
    Shown shown() const { return m_shown; }

    // Pictures by URL through a disk cache under the application's cache folder; one over
    // accountAvatarMaxBytes throws.
    static QCoro::Task<QImage> loadCachedImage(QUrl url);
    // The pictures' network manager, made on first use in the application's thread and
    // deleted while the application object ends (never after it). Throws elsewhere.
    static QNetworkAccessManager* pictureNetwork();

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load(QUrl url);

    UserAccount m_account;
    int m_size;
    bool m_selected;
    ImageLoader m_loader;
    Shown m_shown = Shown::initials;
    QImage m_picture;
};

}  // namespace brix
