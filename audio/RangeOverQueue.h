#pragma once
// The hand-off from the sound device's callback to the player's range-over
// thread: pairs of range ids (the range heard to its end, the range heard
// from now on), first in, first out, at most 32 of them. A pair that finds the
// queue full is dropped.
//
// Threads: the callback (and the read thread) push, the range-over thread
// pops, the owner clears; every call is made holding `lock`.

#include <cstdint>
#include <mutex>

// A lock of the player's own (never shared with another player or process).
class CriticalSection {
public:
    CriticalSection() = default;
    virtual ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { mutex.lock(); }
    void unlock() { mutex.unlock(); }

private:
    std::mutex mutex;
};

// Holds a CriticalSection for its own life.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& section) : held(section) { held.lock(); }
    ~ScopedLock() { held.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& held;
};

class RangeOverQueue {
public:
    static constexpr std::uint32_t capacity = 32;

    virtual ~RangeOverQueue() = default;

    // Appends a pair; false (the pair dropped) when the queue is full.
    bool push(std::int32_t finished, std::int32_t next) {
        if (count >= capacity) {
            return false;
        }
        finishedIds[count] = finished;
        nextIds[count] = next;
        ++count;
        return true;
    }
    // Takes the oldest pair; false when the queue is empty.
    bool pop(std::int32_t& finished, std::int32_t& next) {
        if (count == 0) {
            return false;
        }
        finished = finishedIds[0];
        next = nextIds[0];
        for (std::uint32_t i = 1; i < count; ++i) {
            finishedIds[i - 1] = finishedIds[i];
            nextIds[i - 1] = nextIds[i];
        }
        --count;
        return true;
    }
    void clear() { count = 0; }
    std::uint32_t size() const { return count; }

    CriticalSection lock;

private:
    std::int32_t finishedIds[capacity] = {};
    std::int32_t nextIds[capacity] = {};
    std::uint32_t count = 0;
};
