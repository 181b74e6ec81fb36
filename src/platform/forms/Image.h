#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace platform::forms {

// The image control: shows a JPEG picture at its natural size from the top-left corner,
// never stretched or centred. The picture is decoded once, when it is set.
class Image : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("GraphicControl", "true")
    // The JPEG bytes as stored with the layout.
    Q_PROPERTY(QByteArray picture READ picture WRITE setPicture)
    // Convenience for layouts that name the picture instead of embedding it: a file or
    // resource path (":/resources/…") whose bytes become the picture.
    Q_PROPERTY(QString pictureFile READ pictureFile WRITE setPictureFile)
    // When on (the default) the control takes the picture's size.
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit Image(QWidget* parent = nullptr);

    QByteArray picture() const { return m_jpeg; }
    // Throws platform::Error when the bytes are not a readable JPEG; the old picture stays.
    void setPicture(const QByteArray& jpeg);

    QString pictureFile() const { return m_file; }
    // Throws platform::Error when the file cannot be read or is not a readable JPEG.
    void setPictureFile(const QString& path);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // The decoded picture (null when none is set).
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_jpeg;
    QString m_file;
    QImage m_image;
    bool m_autoSize = true;
};

} // namespace platform::forms
