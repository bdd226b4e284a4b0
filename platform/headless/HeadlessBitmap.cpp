// Headless bitmaps: the file's BMP header is read for the size, the pixels
// are not decoded. Every load is recorded for the tests.

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "base/Text.h"
#include "platform/Bitmap.h"
#include "platform/headless/Headless.h"

namespace platform {
// The bitmap handle points to one of these; only the size read from the file's header is kept.
struct BitmapObject {
    Size size;
};
}  // namespace platform

namespace headless {
namespace {

// Shared by every thread that loads or releases bitmaps, always used under its lock; live counts
// successful loads not yet released.
struct BitmapRecord {
    std::mutex lock;
    std::vector<BitmapLoad> loads;
    int live = 0;
};

// A function-local static, so it is built on first use.
BitmapRecord& record() {
    static BitmapRecord r;
    return r;
}

// Reads `bytes` bytes as a little-endian number, from the last byte to the first: {40, 0, 0, 0}
// gives 40.
std::uint32_t little(const unsigned char* b, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | b[i];
    }
    return v;
}

// The size from a BMP file's headers; false when the file is no bitmap.
bool readBmpSize(const std::filesystem::path& path, platform::Size& size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    // Twenty-six bytes cover the 14-byte file header, the info header's size at 14, and width and
    // height at 18 and 22. The core header needs only 22, because its two 16-bit sizes sit at 18
    // and 20.
    unsigned char header[26] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got < 22 || header[0] != 'B' || header[1] != 'M') {
        return false;
    }
    const std::uint32_t infoSize = little(header + 14, 4);
    long width = 0;
    long height = 0;
    if (infoSize == 12) {  // the old core header: 16-bit sizes
        width = little(header + 18, 2);
        height = little(header + 20, 2);
    } else if (infoSize >= 40 && got == sizeof header) {
        width = static_cast<std::int32_t>(little(header + 18, 4));
        height = std::labs(static_cast<std::int32_t>(little(header + 22, 4)));  // < 0: top-down
    } else {
        return false;
    }
    // A zero or negative width, or a zero height, counts as no bitmap.
    if (width <= 0 || height <= 0) {
        return false;
    }
    size = {static_cast<int>(width), static_cast<int>(height)};
    return true;
}

}  // namespace

std::vector<BitmapLoad> bitmapLoads() {
    std::lock_guard<std::mutex> guard(record().lock);
    return record().loads;
}

void clearBitmapLoads() {
    std::lock_guard<std::mutex> guard(record().lock);
    record().loads.clear();
}

int liveBitmaps() {
    std::lock_guard<std::mutex> guard(record().lock);
    return record().live;
}

}  // namespace headless

namespace platform {

BitmapHandle loadBitmap(const std::filesystem::path& file) {
    Size size;
    const bool loaded = headless::readBmpSize(file, size);
    // The name is converted before the lock is taken. The load is recorded whether or not the
    // header was read.
    const std::u8string name = file.filename().u8string();
    std::lock_guard<std::mutex> guard(headless::record().lock);
    headless::record().loads.push_back(
        {base::fromUtf8(std::string_view(reinterpret_cast<const char*>(name.data()), name.size())),
         file, loaded});
    if (!loaded) {
        return nullptr;
    }
    // Only successful loads are counted as live; releaseBitmap counts them back down.
    ++headless::record().live;
    return new BitmapObject{size};
}

Size bitmapSize(BitmapHandle bitmap) {
    // A null handle has an empty size.
    return bitmap == nullptr ? Size{} : bitmap->size;
}

void releaseBitmap(BitmapHandle bitmap) {
    if (bitmap == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(headless::record().lock);
        --headless::record().live;
    }
    delete bitmap;
}

}  // namespace platform
