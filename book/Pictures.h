#pragma once
// The book's illustrations: where each stands (after which laid-out line),
// how much vertical room it takes, and its bitmap file. The text layout asks
// for the placement once per line; a bitmap that is missing keeps its room,
// so the text lays out the same with or without the files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/SafeArray.h"
#include "book/BookTables.h"
#include "platform/Bitmap.h"

// One element of the reader view's picture array. Owns its bitmap.
class Picture {
public:
    Picture() = default;
    virtual ~Picture() { platform::releaseBitmap(bitmap); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    platform::BitmapHandle bitmap = nullptr;  // null: nothing to draw
    std::int32_t top = 0;                     // document y of the top edge
    std::int32_t left = 0;                    // document x of the left edge
};

constexpr std::int32_t pictureLeft = 300;

class PicturePlacement {
public:
    // The book's compiled-in placement table and file-name prefix; bitmaps
    // are loaded from folder (the current folder when empty).
    explicit PicturePlacement(std::filesystem::path folder = {});
    // Rows sorted by strictly increasing anchor line.
    PicturePlacement(std::span<const booktables::PictureRow> rows, const char16_t* prefix,
                     std::filesystem::path folder = {});

    // Before a layout pass: one fresh picture per table row, every bitmap
    // null (earlier bitmaps are released). False when allocation failed.
    bool reset(SafeArray<Picture>& pictures) const;
    // After line lineIndex is laid out with the running layout y: if a picture
    // stands after that line, places it at y + its top offset, loads its
    // bitmap and adds its advance to y. Otherwise nothing changes.
    void place(SafeArray<Picture>& pictures, std::int32_t lineIndex, std::int32_t& y) const;

    // Prefix, chapter, "_", number within the chapter, ".bmp"; e.g. "ab1_2.bmp".
    std::u16string fileName(const booktables::PictureRow& row) const;
    std::span<const booktables::PictureRow> table() const { return rows; }

private:
    std::span<const booktables::PictureRow> rows;
    std::u16string prefix;
    std::filesystem::path folder;
};
