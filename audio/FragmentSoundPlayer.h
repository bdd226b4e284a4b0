#pragma once
// The player of the book: it turns the fragment table into the ranges the
// streaming player asks for, so that reading goes on from the chosen fragment
// through the book, silences and file changes included, and it tells the
// reading view which fragment is being heard.
//
// Sequencing, from the fragment at the cursor (the one played last):
// - the next fragment in the same file within 10 ms of its end (or
//   overlapping it) is heard joined to it: the range runs from the end of the
//   one to the end of the other, with the next fragment's id;
// - a longer gap in the same file is played as a silence range without an id,
//   then the next fragment from its own start;
// - at a change of file, the rest of the old file is played (to its last
//   whole second) without an id, then the next file's first fragment from its
//   own start; a rest that would end before it starts is left out;
// - after the last fragment of the table the run ends.
// Ranges without an id (-1) reach the view neither started nor finished.
//
// Threads: playFrom and stop on the owner's thread; the sequencing on the read
// thread; the reports as WinApiSoundPlayer.h says.

#include <atomic>
#include <cstdint>
#include <string>

#include "audio/ReadingView.h"
#include "audio/WinApiSoundPlayer.h"
#include "book/FragmentTable.h"

class FragmentSoundPlayer : public WinApiSoundPlayer {
public:
    // Gaps of this many milliseconds or less join two fragments.
    static constexpr std::int32_t joinedGap = 10;

    // view and table must outlive the player.
    FragmentSoundPlayer(ReadingView& view, const FragmentTable& table);
    ~FragmentSoundPlayer() override;

    bool nextRange() override;
    bool firstRange() override;
    void onRangeFinished(std::int32_t rangeId) override;
    void onRangeStarted(std::int32_t rangeId) override;
    void onOpenFailed() override;

    // Reads aloud from fragment index on: ends the run still going, then
    // starts a new one there.
    void playFrom(std::int32_t index);

    // The fragment played last or being played.
    std::int32_t cursorIndex() const { return cursor.load(); }

    // The short text the view shows when a file could not be played.
    static std::u16string failureText(WavReader::Failure failure, const WideText& fileName);

private:
    // Writes fragment k's range (its id k when valid, else -1) into range.
    static void fragmentRange(const Fragment& fragment, std::int32_t k, PlayRange& range);

    ReadingView& reader;
    const FragmentTable& table;
    std::atomic<std::int32_t> cursor{0};  // owner's thread between runs, read thread during one
    // The range handed out last was a silence or a file's rest: the next
    // one is the fragment at the cursor itself.
    std::atomic<bool> pending{false};
};
