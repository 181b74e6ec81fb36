/*
 * Holds a JPEG's stored bytes beside its decoded image. The image is decoded once, when the
 * picture is set, and is drawn unscaled at the top-left on each paint. With autoSize on, the
 * control is resized to the picture.
 */
#include "platform/forms/Image.h"

#include "platform/Error.h"
#include "platform/forms/Jpeg.h"

#include <QFile>
#include <QPainter>

namespace platform::forms {

Image::Image(QWidget* parent)
    : QWidget(parent)
{
}

void Image::setPicture(const QByteArray& jpeg)
{
    // Decoding comes before any member changes, so a throw leaves the old bytes and image in
    // place. Empty bytes clear the picture.
    QImage decoded;
    if (!jpeg.isEmpty())
        decoded = decodeJpeg(jpeg);
    m_jpeg = jpeg;
    m_image = decoded;
    if (m_autoSize && !m_image.isNull())
        resize(m_image.size());
    updateGeometry();
    update();
}

void Image::setPictureFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open the picture %1: %2").arg(path, file.errorString()));
    setPicture(file.readAll());
    // Recorded only after the picture was taken, so a failed file leaves the old path.
    m_file = path;
}

void Image::setAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize && !m_image.isNull())
        resize(m_image.size());
}

QSize Image::sizeHint() const
{
    return m_image.isNull() ? QWidget::sizeHint() : m_image.size();
}

void Image::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

} // namespace platform::forms
