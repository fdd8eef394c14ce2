#ifndef AACDATAELEMENT_H
#define AACDATAELEMENT_H

struct AVCodecParameters;
struct AVPacket;

// An AAC sound packet in MP4 or Matroska is one raw data block: a row of elements, each opened by
// a three-bit type, up to the end element. A data stream element (type 4) carries bytes that the
// decoder skips; an empty one in front of a packet changes its first bytes and nothing of the sound
// decoded from it.

// Whether the stream's packets are such raw data blocks: AAC Main, LC, SSR or LTP, also under
// SBR or parametric stereo, with its configuration in the stream's header rather than in ADTS
// headers on every packet (the error-resilient kinds have no element types).
bool aacTakesLeadingDataElement(const AVCodecParameters *parameters);

// Puts an empty data stream element in front of the packet's payload, in a buffer of the packet's
// own. 0, or FFmpeg's negative error.
int prependEmptyAacDataElement(AVPacket *packet);

#endif // AACDATAELEMENT_H
