/*
 * Turns the fragment table into the ranges the base player's read thread asks for, and passes
 * range starts and ends on to the reading view. playFrom ends the run still going, moves the
 * cursor and starts a new run, whose read thread calls firstRange once and then nextRange after
 * each range. The two share cursor and pending, so that a silence or a file's rest, which carries
 * no id, is followed by the fragment at the cursor itself.
 */
#include "audio/FragmentSoundPlayer.h"

FragmentSoundPlayer::FragmentSoundPlayer(ReadingView& view, const FragmentTable& fragments)
    : reader(view), table(fragments) {}

FragmentSoundPlayer::~FragmentSoundPlayer() {
    shutDown();
}

void FragmentSoundPlayer::playFrom(std::int32_t index) {
    // The old run's read thread reads and advances the cursor, so that thread is joined before the
    // cursor is moved.
    endRun();
    cursor.store(index);
    startRun();
}

void FragmentSoundPlayer::fragmentRange(const Fragment& fragment, std::int32_t k,
                                        PlayRange& range) {
    // Only valid == 1 gives the range the id k; any other value gives noRangeId, so the view hears
    // nothing of it.
    range.set(fragment.wavName, fragment.start, fragment.end,
              fragment.valid == 1 ? k : PlayRange::noRangeId);
}

bool FragmentSoundPlayer::firstRange() {
    const std::int32_t k = cursor.load();
    Fragment fragment;
    table.copyFragment(k, fragment);
    fragmentRange(fragment, k, currentSlot().range);
    // A pending flag left by an earlier run would replay this fragment instead of moving past it.
    pending.store(false);
    return true;
}

bool FragmentSoundPlayer::nextRange() {
    PlayRange& range = currentSlot().range;
    if (pending.exchange(false)) {
        const std::int32_t k = cursor.load();
        Fragment fragment;
        table.copyFragment(k, fragment);
        fragmentRange(fragment, k, range);
        return true;
    }
    const std::int32_t k = cursor.load();
    Fragment q;
    Fragment s;
    table.copyFragment(k, q);
    // Widened so that k + 1 cannot overflow; the result becomes the return value, and false ends
    // the run after this range.
    const bool more = table.copyFragment(std::int64_t{k} + 1, s);
    cursor.store(k + 1);
    if (q.wavName.equals(s.wavName)) {
        const std::int32_t gap = PlayTime::difference(s.start, q.end);
        // Example: q ends at 5.000 and s starts at 5.008, so a gap of 8 joins them; if s starts at
        // 5.300 instead, a silence from 5.000 to 5.300 is played, then s from 5.300.
        if (gap > joinedGap) {
            range.set(q.wavName, q.end, s.start, PlayRange::noRangeId);  // the silence between
            pending.store(true);
        } else {
            // Heard as one: the next fragment from where this one ends.
            range.set(q.wavName, q.end, s.end, s.valid == 1 ? k + 1 : PlayRange::noRangeId);
        }
        return more;
    }
    // The rest of the file, to its last whole second.
    PlayTime fileEnd = lastFileDuration;
    // Example: a file of 1:02.750 ends here at 1:02.000, so a q that ends at 1:02.400 skips the
    // rest and goes straight to s.
    fileEnd.milliseconds = 0;
    if (fileEnd.toMilliseconds() > q.end.toMilliseconds()) {
        range.set(q.wavName, q.end, fileEnd, PlayRange::noRangeId);
        pending.store(true);
    } else {
        // Nothing left to play there: a range ending before it starts would
        // replay a moment of sound from before its start.
        fragmentRange(s, k + 1, range);
    }
    return more;
}

void FragmentSoundPlayer::onRangeFinished(std::int32_t rangeId) {
    if (rangeId != PlayRange::noRangeId) {
        reader.unhighlightFragment(rangeId);
    }
}

void FragmentSoundPlayer::onRangeStarted(std::int32_t rangeId) {
    if (rangeId != PlayRange::noRangeId) {
        reader.highlightFragment(rangeId);
    }
}

void FragmentSoundPlayer::onOpenFailed() {
    // ensureFileOpen opens the current slot's range, so that range names the file that failed.
    reader.readingFailed(failureText(openFailure(), currentSlot().range.fileName));
}

std::u16string FragmentSoundPlayer::failureText(WavReader::Failure failure,
                                                const WideText& fileName) {
    const std::u16string name = fileName.str();
    switch (failure) {
        case WavReader::Failure::noOutput:
            return u"no sound output";
        case WavReader::Failure::badFile:
            // An empty name falls back to a generic wording.
            return (name.empty() ? u"sound file" : name) + u" unreadable";
        case WavReader::Failure::fileMissing:
        case WavReader::Failure::none:
        default:
            return (name.empty() ? u"sound file" : name) + u" missing";
    }
}
