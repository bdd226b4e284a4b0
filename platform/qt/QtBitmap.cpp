// Bitmaps on Qt: decoded into an image at the file's own size.

#include <QImage>
#include <QString>

#include "platform/Bitmap.h"
#include "platform/Text.h"
#include "platform/qt/QtBackend.h"

namespace platform {

BitmapHandle loadBitmap(std::u16string_view fileName) {
    QImage image;
    if (!image.load(QString::fromStdString(toUtf8(fileName))) || image.isNull()) {
        return nullptr;
    }
    return new BitmapObject{std::move(image)};
}

Size bitmapSize(BitmapHandle bitmap) {
    return bitmap == nullptr ? Size{} : Size{bitmap->image.width(), bitmap->image.height()};
}

void releaseBitmap(BitmapHandle bitmap) {
    delete bitmap;
}

}  // namespace platform
