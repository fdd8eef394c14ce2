#ifndef SCRAMBLEDPACKETSQUIET_H
#define SCRAMBLEDPACKETSQUIET_H

// FFmpeg looks into the packets it reads (a demuxer's parser, the trial decoding that finds a
// stream's parameters) and takes a lesson's scrambled packets for damage before the player has
// restored them: every packet would print a line of it, while pictures and sound come out right.
// While an object of this class lives on a thread, FFmpeg's messages from that thread about the
// payloads are left out: those of its parsers and decoders, and its warnings (a probe's advice to
// read further). The program's own lines and a reader's errors about the file itself still go to
// FFmpeg's log, as do all messages from other threads (the decoders of restored packets).
//
// Put one around each FFmpeg call that reads scrambled packets, not around the program's own
// messages. FFmpeg's log callback is process-wide and is called on whichever thread logs: the
// first object installs one that reads only its own thread's count, so it takes no lock and never
// waits on the program's log file; the rest goes on to FFmpeg's own writer as before.
class ScrambledPacketsQuiet
{
public:
    // `scrambled` false: nothing is left out (the packets read are not scrambled).
    explicit ScrambledPacketsQuiet(bool scrambled = true);
    ~ScrambledPacketsQuiet();
    ScrambledPacketsQuiet(const ScrambledPacketsQuiet &) = delete;
    ScrambledPacketsQuiet &operator=(const ScrambledPacketsQuiet &) = delete;

private:
    const bool m_scrambled;
};

#endif // SCRAMBLEDPACKETSQUIET_H
