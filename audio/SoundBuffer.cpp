/*
 * Returns a slot to its idle state, and tells whether it holds sound the read thread may write to
 * its device.
 */
#include "audio/SoundBuffer.h"

void SoundBuffer::reset() {
    m_wav_header = platform::WaveHeader();
    m_wav_header.loops = 1;
    // All ones is no ring index, so onWaveDone ignores such a header.
    m_wav_header.user = ~std::uintptr_t{0};
    device = nullptr;
    queued.store(false);
    lastOfRange = false;
    byteCount = 0;
    sequenceId.store(0);
    writeNumber.store(0);
    range.clearName();
}

bool SoundBuffer::readyToWrite() const {
    return byteCount > 0 && m_wav_header.data != nullptr &&
           m_wav_header.bufferLength == byteCount &&
           (m_wav_header.flags & platform::headerPrepared) != 0;
}
