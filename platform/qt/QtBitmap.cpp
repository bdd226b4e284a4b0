// Bitmaps on Qt: decoded into an image at the file's own size.

#include <QImage>
#include <QString>

#include "base/Files.h"
#include "platform/Bitmap.h"
#include "platform/qt/QtBackend.h"

namespace platform {

BitmapHandle loadBitmap(const std::filesystem::path& file) {
    std::vector<unsigned char> bytes;
    QImage image;
    if (!base::readWholeFile(file, bytes) ||
        !image.loadFromData(bytes.data(), static_cast<int>(bytes.size())) || image.isNull()) {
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
