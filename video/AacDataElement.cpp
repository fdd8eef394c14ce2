#include "AacDataElement.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{
// Type 4 (data stream element), instance 0, no byte alignment; then a count of 0 data bytes.
const unsigned char kEmptyDataElement[] = {0x80, 0x00};
} // namespace

bool aacTakesLeadingDataElement(const AVCodecParameters *parameters)
{
    if (parameters == nullptr || parameters->codec_id != AV_CODEC_ID_AAC || parameters->extradata_size < 2)
        return false;
    // The audio object type: the first five bits of the stream's configuration.
    switch (parameters->extradata[0] >> 3) {
    case 1:  // Main
    case 2:  // LC
    case 3:  // SSR
    case 4:  // LTP
    case 5:  // SBR
    case 29: // parametric stereo
        return true;
    default:
        return false;
    }
}

int prependEmptyAacDataElement(AVPacket *packet)
{
    const int prefix = int(sizeof kEmptyDataElement);
    AVBufferRef *buffer = av_buffer_alloc(size_t(packet->size) + prefix + AV_INPUT_BUFFER_PADDING_SIZE);
    if (buffer == nullptr)
        return AVERROR(ENOMEM);
    memcpy(buffer->data, kEmptyDataElement, prefix);
    if (packet->size > 0)
        memcpy(buffer->data + prefix, packet->data, size_t(packet->size));
    memset(buffer->data + prefix + packet->size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    av_buffer_unref(&packet->buf);
    packet->buf = buffer;
    packet->data = buffer->data;
    packet->size += prefix;
    return 0;
}
