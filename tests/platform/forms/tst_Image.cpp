/*
 * Tests Image with a JPEG from the source tree. Setting the picture by setPicture, by the picture
 * property or from a file keeps the bytes and, with auto size on, sizes the control to 343 by 391.
 * Drawing is compared pixel by pixel with a separate decodeJpeg of the same bytes. A picture that
 * fails to load throws platform::Error and keeps what was there before.
 */
#include "platform/Error.h"
#include "platform/forms/Image.h"
#include "platform/forms/Jpeg.h"

#include <QFile>
#include <QTest>

using platform::forms::Image;

namespace {

const QString picturePath = QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/TTMAIN.Image1.jpg");

QByteArray menuPicture()
{
    QFile file(picturePath);
    // Returns an empty array on failure, which initTestCase then rejects.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestImage : public QObject {
    Q_OBJECT

    QByteArray m_jpeg;
    QImage m_expected;

private slots:
    void initTestCase()
    {
        m_jpeg = menuPicture();
        QVERIFY(!m_jpeg.isEmpty());
        // Converted to RGB32 so its pixels compare directly with the grabbed image, which is
        // converted the same way.
        m_expected = platform::forms::decodeJpeg(m_jpeg).convertToFormat(QImage::Format_RGB32);
    }

    void takesThePicturesSize_data()
    {
        QTest::addColumn<bool>("byProperty");
        QTest::newRow("setPicture") << false;
        QTest::newRow("as the layout sets it, by property name") << true;
    }

    void takesThePicturesSize()
    {
        QFETCH(bool, byProperty);
        Image image;
        // Starting at 10 by 10 makes the resize to the picture's size visible.
        image.resize(10, 10);
        if (byProperty)
            QVERIFY(image.setProperty("picture", m_jpeg));
        else
            image.setPicture(m_jpeg);
        QCOMPARE(image.size(), QSize(343, 391));
        QCOMPARE(image.picture(), m_jpeg);
    }

    void autoSizeOffKeepsTheControlsSize()
    {
        Image image;
        image.setAutoSize(false);
        image.resize(50, 40);
        image.setPicture(m_jpeg);
        QCOMPARE(image.size(), QSize(50, 40));
        // Turning auto size back on resizes the control at once, without setting the picture
        // again.
        image.setAutoSize(true);
        QCOMPARE(image.size(), QSize(343, 391));
    }

    // Whatever size the control has, the picture is drawn pixel for pixel from the top-left
    // corner: never scaled, centred or cut other than by the control's edge.
    void drawsAtNaturalSize_data()
    {
        QTest::addColumn<QSize>("controlSize");
        QTest::newRow("own size") << QSize(343, 391);
        QTest::newRow("twice as large") << QSize(686, 782);
        QTest::newRow("wider only") << QSize(500, 391);
        QTest::newRow("smaller") << QSize(120, 90);
    }

    void drawsAtNaturalSize()
    {
        QFETCH(QSize, controlSize);
        Image image;
        image.setPicture(m_jpeg);
        image.resize(controlSize);
        const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), controlSize);
        const QList<QPoint> samples { { 0, 0 }, { 17, 5 }, { 60, 300 }, { 100, 80 }, { 200, 350 },
            { 119, 89 }, { 342, 390 }, { 300, 30 } };
        for (const QPoint& at : samples) {
            // Points outside a smaller control are skipped. At 120 by 90, (119, 89) is the last
            // pixel; (342, 390) is checked only for controls at least 343 by 391.
            if (!shown.rect().contains(at))
                continue;
            QVERIFY2(shown.pixel(at) == m_expected.pixel(at),
                qPrintable(QStringLiteral("pixel %1,%2 differs").arg(at.x()).arg(at.y())));
        }
    }

    void aBadPictureLeavesTheOldOne()
    {
        Image image;
        image.setPicture(m_jpeg);
        // The first third of the bytes is a truncated JPEG that fails to load.
        QVERIFY_THROWS_EXCEPTION(platform::Error, image.setPicture(m_jpeg.left(m_jpeg.size() / 3)));
        QCOMPARE(image.picture(), m_jpeg);
        QCOMPARE(image.image().size(), QSize(343, 391));
    }

    void pictureFromAFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readable");
        QTest::newRow("the menu picture") << picturePath << true;
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/picture.jpg") << false;
    }

    void pictureFromAFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, readable);
        Image image;
        if (readable) {
            image.setPictureFile(path);
            QCOMPARE(image.size(), QSize(343, 391));
            QCOMPARE(image.picture(), m_jpeg);
        } else {
            QVERIFY_THROWS_EXCEPTION(platform::Error, image.setPictureFile(path));
            // A missing file leaves the image null.
            QVERIFY(image.image().isNull());
        }
    }
};

QTEST_MAIN(TestImage)
#include "tst_Image.moc"
