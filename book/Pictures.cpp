/*
 * Places the book's pictures during text layout. reset sizes the picture array to one element per
 * row; place is then called after each laid-out line and binary-searches the sorted rows for that
 * line. On a match it positions the picture and loads its bitmap from the folder.
 */
#include "book/Pictures.h"

#include <algorithm>

#include "base/Files.h"

namespace {

std::u16string decimal(std::int32_t n) {
    std::u16string out;
    // std::to_string yields only ASCII digits and a minus sign, so each char widens to one UTF-16
    // unit unchanged.
    for (char c : std::to_string(n)) {
        out += static_cast<char16_t>(c);
    }
    return out;
}

}  // namespace

PicturePlacement::PicturePlacement(std::filesystem::path folder)
    : PicturePlacement(booktables::pictureRows(), booktables::picturePrefix(), std::move(folder)) {}

PicturePlacement::PicturePlacement(std::span<const booktables::PictureRow> rows,
                                   const char16_t* prefix, std::filesystem::path folder)
    : rows(rows), prefix(prefix == nullptr ? u"" : prefix), folder(std::move(folder)) {}

bool PicturePlacement::reset(SafeArray<Picture>& pictures) const {
    return pictures.resize(static_cast<std::uint32_t>(rows.size()));
}

void PicturePlacement::place(SafeArray<Picture>& pictures, std::int32_t lineIndex,
                             std::int32_t& y) const {
    // lower_bound relies on rows sorted by anchor line; the first row not below lineIndex is then
    // checked for an exact match.
    const auto row = std::lower_bound(
        rows.begin(), rows.end(), lineIndex,
        [](const booktables::PictureRow& r, std::int32_t line) { return r.anchorLine < line; });
    if (row == rows.end() || row->anchorLine != lineIndex) {
        return;
    }
    Picture& picture = pictures.at(row->id);
    picture.top = y + row->topOffset;
    picture.left = pictureLeft;
    platform::releaseBitmap(picture.bitmap);  // a second pass over the same line
    picture.bitmap = platform::loadBitmap(base::filePath(folder, fileName(*row)));
    y += row->advance;
}

std::u16string PicturePlacement::fileName(const booktables::PictureRow& row) const {
    return prefix + decimal(row.chapter) + u"_" + decimal(row.number) + u".bmp";
}
