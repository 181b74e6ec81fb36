#include "platform/forms/Jpeg.h"

#include "platform/Error.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::forms {

namespace {

// libjpeg reports failures by calling error_exit, whose default ends the process. Ours
// jumps back into the decoder instead. The jumps only cross the two step functions below,
// which hold nothing that needs destroying; the decompressor itself is freed by Decoder.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void failDecoding(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a truncated file, corrupt entropy data) would otherwise yield a picture with a
// grey or garbled part; a picture is either read whole or refused.
extern "C" void failOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        failDecoding(info);
}

struct Decoder {
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    bool created = false;

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

bool readHeader(Decoder* d, const unsigned char* data, unsigned long size)
{
    d->info.err = jpeg_std_error(&d->errors.pub);
    d->errors.pub.error_exit = failDecoding;
    d->errors.pub.emit_message = failOnWarning;
    if (setjmp(d->errors.jump))
        return false;
    jpeg_create_decompress(&d->info);
    d->created = true;
    jpeg_mem_src(&d->info, data, size);
    jpeg_read_header(&d->info, TRUE);
    d->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d->info);
    return true;
}

bool readRows(Decoder* d, unsigned char* bits, std::size_t stride)
{
    if (setjmp(d->errors.jump))
        return false;
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = bits + stride * d->info.output_scanline;
        jpeg_read_scanlines(&d->info, &row, 1);
    }
    jpeg_finish_decompress(&d->info);
    return true;
}

[[noreturn]] void refuse(const QString& why)
{
    throw Error(QStringLiteral("Cannot read the JPEG picture: %1").arg(why));
}

} // namespace

QImage decodeJpeg(const QByteArray& jpeg)
{
    if (jpeg.isEmpty())
        refuse(QStringLiteral("no data"));

    Decoder decoder;
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    if (!readHeader(&decoder, data, static_cast<unsigned long>(jpeg.size())))
        refuse(QString::fromLocal8Bit(decoder.errors.message));
    if (decoder.info.output_components != 3)
        refuse(QStringLiteral("unsupported colour format"));

    QImage image(static_cast<int>(decoder.info.output_width),
        static_cast<int>(decoder.info.output_height), QImage::Format_RGB888);
    if (image.isNull())
        refuse(QStringLiteral("the picture is too large"));
    if (!readRows(&decoder, image.bits(), static_cast<std::size_t>(image.bytesPerLine())))
        refuse(QString::fromLocal8Bit(decoder.errors.message));
    return image;
}

} // namespace platform::forms
