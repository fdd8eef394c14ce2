#ifndef AUDIOOUTPUT_H
#define AUDIOOUTPUT_H

#include <QtGlobal>

#include <functional>

struct AudioFormatParams;
struct AVChannelLayout;
struct SDL_AudioSpec;
struct VideoState;

// Opens SDL's audio device as SDL_OpenAudio does: 0 when it opened with
// `obtained` filled, else SDL refused the wanted format.
using AudioDeviceOpener = std::function<int(SDL_AudioSpec *wanted, SDL_AudioSpec *obtained)>;

// Samples per device buffer at a rate: enough that the callback runs at most
// about 30 times a second, at least 512.
int audioBufferSamples(int frequency);

// After the device refused `*channels` at `*frequency`: the next combination
// to try, fewer channels first (6, 4, 2, 1), then the next lower candidate
// rate (192000, 96000, 48000, 44100) with the wanted channel count.
// `*rateIndex` starts at firstFallbackRateIndex. False when none is left.
int firstFallbackRateIndex(int wantedFrequency);
bool nextAudioCombination(int wantedChannels, int *channels, int *frequency, int *rateIndex);

// Opens the device for the wanted layout, channel count and rate, falling
// back as above, and fills the target format. The hardware buffer size in
// bytes, or -1 with the reason in FFmpeg's log. The device calls
// audioCallback with the state.
int openAudioDevice(VideoState *state, const AVChannelLayout *wantedLayout, int wantedFrequency,
                    AudioFormatParams *target, const AudioDeviceOpener &opener = AudioDeviceOpener());

// SDL's audio callback: mixes the playback's sound at the engine's volume
// into SDL's buffer, feeds the visualisation and keeps the audio clock.
void audioCallback(void *userData, quint8 *stream, int length);

// Bytes available in the state's output buffer, or a negative value when
// nothing can be played now (paused, nothing decoded in time, a failure).
// SDL's audio thread only.
int decodeAudioBuffer(VideoState *state);

// The number of samples to play instead of `sampleCount` so that the audio
// clock drifts back towards the master clock; `sampleCount` while the audio
// clock leads.
int synchronizeAudio(VideoState *state, int sampleCount);

#endif // AUDIOOUTPUT_H
