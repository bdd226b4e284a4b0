#pragma once
// What the fragment player tells the view that reads the book aloud: the
// fragment being heard and the one heard to its end, and that reading could
// not go on. It is all the player knows of the view.
//
// Threads: every call comes from a thread of the player (see
// WinApiSoundPlayer.h), never from the view's own; the calls are quick and
// must not call back into the player.

#include <cstdint>
#include <string>

class ReadingView {
public:
    virtual ~ReadingView() = default;

    // Fragment k (its index in the fragment table) is heard from now on.
    virtual void highlightFragment(std::int32_t k) = 0;
    // Fragment k has been heard to its end.
    virtual void unhighlightFragment(std::int32_t k) = 0;
    // Reading stopped because a sound file could not be played; reason is a
    // short text for the user, such as "03 Le Phare.wav missing" or "no sound
    // output".
    virtual void readingFailed(const std::u16string& reason) = 0;
};
