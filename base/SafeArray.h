#pragma once
// The program's one owned array type. Every access out of range yields a
// default element that the array carries inside itself, so no index can ever
// reach outside memory; allocation failures surface only as a false result.

#include <cstdint>
#include <new>

template <typename T>
class SafeArray {
public:
    SafeArray() : defaultItem(), items(nullptr), itemCount(0) {}
    virtual ~SafeArray() { release(); }

    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;

    // Discards the whole content, then allocates n fresh elements.
    // False when n is 0 or the allocation failed; the array is then empty.
    bool resize(std::uint32_t n) {
        release();
        if (n == 0) {
            return false;
        }
        T* fresh = nullptr;
        try {
            fresh = new (std::nothrow) T[n]();
        } catch (...) {
            fresh = nullptr;
        }
        if (fresh == nullptr) {
            return false;
        }
        items = fresh;
        itemCount = n;
        return true;
    }

    // Element i, or the default element when i is out of range. Writes through
    // an out-of-range index land in the default element.
    T& at(std::int64_t i) { return inRange(i) ? items[i] : defaultItem; }
    const T& at(std::int64_t i) const { return inRange(i) ? items[i] : defaultItem; }

    // The same, reporting 1 in found when element i exists and 0 otherwise.
    T& at(std::int64_t i, int& found) {
        found = inRange(i) ? 1 : 0;
        return at(i);
    }
    const T& at(std::int64_t i, int& found) const {
        found = inRange(i) ? 1 : 0;
        return at(i);
    }

    std::uint32_t count() const { return itemCount; }

    // Raw access for bulk copies; null when the array is empty.
    T* data() { return items; }
    const T* data() const { return items; }

protected:
    bool inRange(std::int64_t i) const {
        return items != nullptr && i >= 0 && static_cast<std::uint64_t>(i) < itemCount;
    }

    void release() {
        delete[] items;
        items = nullptr;
        itemCount = 0;
    }

    T defaultItem;
    T* items;
    std::uint32_t itemCount;
};
