#pragma once
// The Linux program's sound output (platform/WaveOut.h) on SDL2's audio
// subsystem, and what its tests may ask of it.
//
// - SDL's audio subsystem (never its video) is initialised by the first open,
//   with SDL's signal handlers off, and shut down again when the last device
//   closes, so start-up pays nothing for sound and SDL_AUDIODRIVER is read
//   afresh after every quiet spell (SDL's disk and dummy drivers serve tests).
// - One SDL output at a time plays the one stream of all devices
//   (SdlOutputStream.h), at the format of the buffers it plays: opened with
//   no changes allowed, so the samples reach SDL as they are in the file.
//   Devices of the same format share the output; another format is switched
//   to once the buffers before it have played. SDL's output takes 8-bit
//   unsigned, 16 and 32-bit signed integers and 32-bit floats, 1 to 8
//   channels: 24-bit samples, and extensible records of 24 or 32 bits (whose
//   first 18 bytes don't say integer or float), are refused at open.
// - Open fails at once when SDL has no usable driver, and, while the stream
//   is idle, when SDL can't open an output for the format (the open then
//   opens it). While other buffers still play, the output for a new format is
//   opened when they have drained; should that fail, its buffers are reported
//   without playing, with a diagnostic, so nothing waits for ever.
// - Reports come from the backend's worker thread, which sleeps until each
//   buffer's due time in the stream's timing model. The worker lives while a
//   device is open; the last close joins it after closing the SDL output.
//
// Threads: as platform/WaveOut.h. SDL's own audio thread only copies sound
// into SDL's buffer under the backend's lock; SDL calls that open, close,
// start or stop outputs and the subsystem are made by the worker, or by open
// and close while the worker isn't running, never two at once.

namespace qtbackend {

// SDL outputs opened since the process started (for tests).
int sdlOutputsOpened();
// An SDL output is open now.
bool sdlOutputOpen();
// SDL's audio subsystem is initialised now.
bool sdlAudioRunning();

}  // namespace qtbackend
