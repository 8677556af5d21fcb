#pragma once

#include "common_widgets/account_avatar.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace brix {

// A picture from an address (through the on-disk image cache) or from memory, cropped to
// fill the box: a placeholder icon without a picture, a broken-picture icon when the
// address does not give one. A newer address replaces a load still running.
class NetworkImageView : public QWidget {
    Q_OBJECT
public:
    using ImageLoader = AccountAvatar::ImageLoader;
    enum class Shown { placeholder, loading, picture, broken };

    explicit NetworkImageView(QWidget* parent = nullptr, ImageLoader loader = {});

    // Empty: the placeholder.
    void setUrl(const QString& url);
    QString url() const { return m_url; }
    // A picture in memory (not loaded from anywhere); a null image shows the placeholder.
    void setImage(const QImage& image);
    void clear();

    Shown shown() const { return m_shown; }
    void setCornerRadius(double radius);
    void setColors(const QColor& background, const QColor& icon);

signals:
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load(QString url, int generation);
    void show(Shown shown, QImage image = {});

    ImageLoader m_loader;
    QString m_url;
    QImage m_image;
    Shown m_shown = Shown::placeholder;
    int m_generation = 0;
    double m_radius = 8;
    QColor m_background;
    QColor m_icon;
};

}  // namespace brix
