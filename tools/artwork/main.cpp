// Draws the main menu picture (TTMAIN.Image1.jpg) and the main icon (MAINICON.png).
// Everything is drawn from code with a fixed seed, so running it again gives the same files.
// The JPEG is written with libjpeg directly so that its form is pinned: JFIF, baseline,
// 8 bits, three components without chroma subsampling.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace {

// The picture's size in pixels; writeJpeg later tags it at 96 dots per inch, so it is meant to be
// shown one image pixel to one screen pixel.
constexpr int pictureWidth = 343;
constexpr int pictureHeight = 391;
constexpr int jpegQuality = 96;
// Fine paper grain: it keeps the gradients from banding and gives the picture some body.
constexpr int grainAmplitude = 11;
// Each channel also gets its own offset on top of the shared grain, so a channel can move by at
// most 11 + 6 = 17 before clamping.
constexpr int tintAmplitude = 6;

// The sky stops at row 240. That edge is never seen: the first ridge's edge stays within about y
// 196 to 224 (see drawRidge), and everything below it is filled.
void drawSky(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0.0, QColor(0x9f, 0xc3, 0xe0));
    sky.setColorAt(0.55, QColor(0xd9, 0xe7, 0xf0));
    sky.setColorAt(1.0, QColor(0xf7, 0xeb, 0xd3));
    p.fillRect(0, 0, pictureWidth, 240, sky);

    // The gradient's radius equals the circle's radius, so the glow fades to fully transparent
    // right at its edge, with no hard rim. The small solid disc drawn afterwards is the sun
    // itself.
    QRadialGradient glow(262, 74, 90);
    glow.setColorAt(0.0, QColor(255, 250, 228, 255));
    glow.setColorAt(0.3, QColor(255, 244, 214, 200));
    glow.setColorAt(1.0, QColor(255, 244, 214, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(262, 74), 90, 90);
    p.setBrush(QColor(255, 249, 232));
    p.drawEllipse(QPointF(262, 74), 22, 22);
}

// Every puff takes three draws from the shared generator. Clouds, ridges and grain draw from it in
// that fixed order, so adding or moving a draw changes everything drawn after it.
void drawClouds(QPainter& p, std::minstd_rand& random)
{
    p.setPen(Qt::NoPen);
    const QPointF centres[] = { { 70, 58 }, { 150, 112 }, { 300, 150 }, { 40, 170 } };
    for (const QPointF& centre : centres) {
        for (int puff = 0; puff < 6; ++puff) {
            // The cast to int comes before the subtraction because random() returns an unsigned
            // value, and subtracting 35 from it unsigned would wrap. The offsets fall in -35..34
            // and -7..6, and r in 12..25.
            const double dx = static_cast<int>(random() % 70) - 35;
            const double dy = static_cast<int>(random() % 14) - 7;
            const double r = 12 + random() % 14;
            QRadialGradient soft(centre + QPointF(dx, dy), r * 1.6);
            soft.setColorAt(0.0, QColor(255, 255, 255, 150));
            soft.setColorAt(1.0, QColor(255, 255, 255, 0));
            p.setBrush(soft);
            p.drawEllipse(centre + QPointF(dx, dy), r * 1.6, r * 0.9);
        }
    }
}

// Rolling ridge from the left edge to the right edge, filled down to the bottom.
void drawRidge(QPainter& p, std::minstd_rand& random, double baseY, double swell, int steps,
    const QColor& top, const QColor& bottom)
{
    // The outline starts at the bottom-left corner, climbs to the first height and curves across
    // to the right edge. It then drops to the bottom-right corner, so the fill covers everything
    // below the ridge's edge.
    QPainterPath ridge;
    ridge.moveTo(0, pictureHeight);
    // Each end height is baseY plus a value in -4..4. For baseY 200 that is 196..204.
    double y = baseY + static_cast<int>(random() % 9) - 4;
    ridge.lineTo(0, y);
    for (int i = 0; i < steps; ++i) {
        const double x0 = pictureWidth * i / double(steps);
        const double x1 = pictureWidth * (i + 1) / double(steps);
        // The lift alternates in sign, raising even segments and lowering odd ones. Its size is
        // swell times 0.4 to 1.09, so for swell 18 it is 7.2 to 19.62. A cubic curve stays inside
        // its control points, so the first ridge stays within 196 − 19.62 and 204 + 19.62.
        const double lift = swell * (0.4 + (random() % 70) / 100.0) * ((i % 2) ? 1.0 : -1.0);
        const double next = baseY + static_cast<int>(random() % 9) - 4;
        // Both control points share the lift, so each segment bulges one way. The segment ends at
        // next, which the following segment starts from, so the edge has no gaps.
        ridge.cubicTo(
            x0 + (x1 - x0) * 0.35, y + lift, x0 + (x1 - x0) * 0.65, next + lift, x1, next);
        y = next;
    }
    ridge.lineTo(pictureWidth, pictureHeight);
    ridge.closeSubpath();
    // The gradient begins at baseY − swell, about the highest the edge reaches, so the top colour
    // lands on the crest.
    QLinearGradient fill(0, baseY - swell, 0, pictureHeight);
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(ridge);
}

void drawLandscape(QPainter& p, std::minstd_rand& random)
{
    // The ridges are painted back to front, each lower one covering the bottom of the one before.
    drawRidge(p, random, 200, 18, 3, QColor(0xa9, 0xbe, 0xcf), QColor(0xc9, 0xd6, 0xd8));
    drawRidge(p, random, 220, 12, 4, QColor(0x9c, 0xb8, 0xa6), QColor(0xbd, 0xcf, 0xb5));
    // The buttons stand on this quiet band, so it stays plain.
    drawRidge(p, random, 270, 9, 3, QColor(0xa7, 0xc5, 0x94), QColor(0x7d, 0xa3, 0x70));
}

// An open account book lying on the grass, with a few columns of figures drawn as dashes.
void drawLedger(QPainter& p)
{
    // save() and restore() keep the translation and rotation to the book, so drawCoins draws in
    // the picture's plain coordinates.
    p.save();
    p.translate(98, 326);
    p.rotate(-6);
    const QRectF left(-78, -34, 76, 62);
    const QRectF right(2, -34, 76, 62);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The translucent shadow goes down first, offset below the cover. The brown cover follows,
    // then the pages on top.
    p.drawRoundedRect(QRectF(-80, -30, 164, 68), 6, 6);
    p.setBrush(QColor(0x7a, 0x4e, 0x3a));
    p.drawRoundedRect(QRectF(-82, -38, 164, 70), 4, 4);
    for (const QRectF& page : { left, right }) {
        QLinearGradient paper(page.topLeft(), page.topRight());
        paper.setColorAt(0.0, QColor(0xfb, 0xf7, 0xea));
        paper.setColorAt(1.0, QColor(0xef, 0xe8, 0xd4));
        p.setBrush(paper);
        p.setPen(QPen(QColor(0xc9, 0xbc, 0x9c), 0.8));
        p.drawRect(page);
        p.setPen(QPen(QColor(0x9d, 0xb5, 0xc9), 0.7));
        for (double y = page.top() + 9; y < page.bottom() - 3; y += 6.5)
            p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
        p.setPen(QPen(QColor(0xd0, 0x8a, 0x80), 0.8));
        p.drawLine(QPointF(page.left() + 16, page.top() + 3),
            QPointF(page.left() + 16, page.bottom() - 3));
    }
    p.setPen(QPen(QColor(0x4a, 0x55, 0x66), 1.1, Qt::SolidLine, Qt::RoundCap));
    // The row count runs on across both pages, so the dash lengths do not repeat page to page. The
    // length is 10 + (row·7) mod 17, which gives 10, 17, 24 and 14 for rows 0 to 3. Every third
    // row (row 2, 5, …) has no left-hand dash.
    int row = 0;
    for (const QRectF& page : { left, right }) {
        for (double y = page.top() + 13; y < page.bottom() - 4; y += 6.5, ++row) {
            const double length = 10 + (row * 7) % 17;
            p.drawLine(QPointF(page.right() - 6 - length, y - 2), QPointF(page.right() - 6, y - 2));
            if (row % 3 != 2)
                p.drawLine(QPointF(page.left() + 20, y - 2),
                    QPointF(page.left() + 20 + length * 0.9, y - 2));
        }
    }
    p.setPen(QPen(QColor(0x6b, 0x43, 0x31), 1.4));
    p.drawLine(QPointF(0, -36), QPointF(0, 30));
    p.restore();
}

// A short stack of gold coins beside the book.
void drawCoins(QPainter& p)
{
    const double cx = 190;
    const double baseY = 360;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawEllipse(QPointF(cx + 4, baseY + 4), 22, 7);
    // Coins go bottom up, each 5.5 higher than the last and shifted alternately −1 and +1.5. Each
    // coin's face is covered by the rim of the coin above, so only the top face shows whole.
    for (int i = 0; i < 6; ++i) {
        const double y = baseY - i * 5.5;
        const double shift = (i % 2) ? 1.5 : -1.0;
        QLinearGradient rim(cx - 20, 0, cx + 20, 0);
        rim.setColorAt(0.0, QColor(0xb8, 0x86, 0x2b));
        rim.setColorAt(0.5, QColor(0xe9, 0xc1, 0x5d));
        rim.setColorAt(1.0, QColor(0xa8, 0x78, 0x24));
        p.setBrush(rim);
        p.drawRoundedRect(QRectF(cx + shift - 20, y - 6, 40, 8), 3, 3);
        QRadialGradient face(cx + shift - 6, y - 8, 26);
        face.setColorAt(0.0, QColor(0xfb, 0xe4, 0x9a));
        face.setColorAt(1.0, QColor(0xd9, 0xa9, 0x45));
        p.setBrush(face);
        p.drawEllipse(QPointF(cx + shift, y - 6), 20, 6);
    }
    p.setPen(QPen(QColor(0xb0, 0x80, 0x2c), 1.0));
    p.setBrush(Qt::NoBrush);
    // This ring sits on the top coin. For i = 5 the shift is +1.5 and y is 360 − 27.5 = 332.5, so
    // the face's centre is at y − 6.
    p.drawEllipse(QPointF(cx + 1.5, baseY - 5 * 5.5 - 6), 13, 3.8);
}

// This expects three packed bytes per pixel (RGB888). One shade, in −11..11, lightens or darkens
// all three channels of a pixel. Each channel also gets its own tint, and the sum is clamped to
// 0..255.
void addGrain(QImage& image, std::minstd_rand& random)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; x += 3) {
            const int shade
                = static_cast<int>(random() % (2 * grainAmplitude + 1)) - grainAmplitude;
            for (int c = 0; c < 3; ++c) {
                const int tint
                    = static_cast<int>(random() % (2 * tintAmplitude + 1)) - tintAmplitude;
                row[x + c] = static_cast<uchar>(qBound(0, row[x + c] + shade + tint, 255));
            }
        }
    }
}

QImage drawPicture()
{
    // The painter lives in the inner scope so that painting has ended before the canvas is
    // converted. The conversion to RGB888 gives the three-byte layout that addGrain and libjpeg's
    // JCS_RGB input both read.
    QImage canvas(pictureWidth, pictureHeight, QImage::Format_RGB32);
    std::minstd_rand random(20030328);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        drawSky(p);
        drawClouds(p, random);
        drawLandscape(p, random);
        drawLedger(p);
        drawCoins(p);
    }
    QImage rgb = canvas.convertToFormat(QImage::Format_RGB888);
    addGrain(rgb, random);
    return rgb;
}

bool writeJpeg(const QImage& rgb, const QString& path)
{
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    // With libjpeg's standard error manager, a fatal compression error ends the process instead of
    // returning. So false here comes only from opening or closing the file.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that must be set first. The defaults subsample
    // chroma, which the loop below undoes by making every component 1×1. Passing TRUE to
    // jpeg_set_quality keeps the quantisation tables within baseline limits.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, jpegQuality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.write_JFIF_header = TRUE;
    // Density unit 1 means dots per inch.
    info.density_unit = 1;
    info.X_density = 96;
    info.Y_density = 96;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // A buffered write can fail only at close, so fclose's result decides success.
    return std::fclose(out) == 0;
}

// The icon: a teal tile with a gold coin over two ruled ledger lines, in 16 colours.
QImage drawIcon()
{
    // The painter is not antialiased, so edges keep few colours to fit the 16-entry palette.
    QImage canvas(32, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x5a), 1));
        p.setBrush(QColor(0x3a, 0x86, 0x8f));
        p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf4, 0xf0, 0xe2));
        p.drawRect(QRect(5, 19, 22, 8));
        p.setPen(QPen(QColor(0x8a, 0xa6, 0xbd), 1));
        p.drawLine(6, 22, 25, 22);
        p.drawLine(6, 25, 25, 25);
        p.setPen(QPen(QColor(0xa3, 0x6f, 0x1c), 1));
        p.setBrush(QColor(0xf0, 0xc2, 0x4b));
        p.drawEllipse(QRect(9, 4, 14, 14));
        p.setPen(QPen(QColor(0xfb, 0xe8, 0xa6), 1));
        p.drawLine(14, 8, 18, 8);
        p.setPen(QPen(QColor(0xa3, 0x6f, 0x1c), 1));
        p.drawLine(16, 7, 16, 15);
    }
    // Entry 0 is fully transparent, so the tile's surroundings stay clear in the PNG.
    const QList<QRgb> palette {
        qRgba(0, 0, 0, 0),
        qRgb(0x1f, 0x4e, 0x5a),
        qRgb(0x3a, 0x86, 0x8f),
        qRgb(0x2c, 0x6a, 0x74),
        qRgb(0xf4, 0xf0, 0xe2),
        qRgb(0x8a, 0xa6, 0xbd),
        qRgb(0xa3, 0x6f, 0x1c),
        qRgb(0xf0, 0xc2, 0x4b),
        qRgb(0xfb, 0xe8, 0xa6),
        qRgb(0xc9, 0x95, 0x33),
        qRgb(0x5f, 0xa3, 0xaa),
        qRgb(0xd8, 0xd2, 0xbf),
        qRgb(0x00, 0x00, 0x00),
        qRgb(0xff, 0xff, 0xff),
        qRgb(0x7a, 0x4e, 0x3a),
        qRgb(0x9c, 0xb8, 0xa6),
    };
    // Each pixel is mapped to a colour of this table with dithering avoided, so flat areas get no
    // dither noise.
    return canvas.convertToFormat(
        QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before the QGuiApplication is constructed, so that the tool runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString picturePath = folder.filePath(QStringLiteral("TTMAIN.Image1.jpg"));
    const QString iconPath = folder.filePath(QStringLiteral("MAINICON.png"));
    // The picture is written first. If it fails, the icon is not attempted and the exit code is 1;
    // bad arguments give 2.
    if (!writeJpeg(drawPicture(), picturePath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(picturePath));
        return 1;
    }
    if (!drawIcon().save(iconPath, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(iconPath));
        return 1;
    }
    return 0;
}
