#pragma once

// The frequency scale above the tuning display, as PSK and RTTY both draw
// it: each mode fills in its dial, sideband, offset, band segment, colours
// and audio markers.

#include "tuning/TuningGeometry.h"

#include <QString>

#include <array>

namespace tuning {

class PictureBox;

struct ScaleLook
{
    // Colours 0x00BBGGRR: the sub-band's and the out-of-sub-band's (the
    // ScaleTick swatches 0 and 1).
    std::array<qint32, 2> swatches{};
    // The red and the blue audio marker in Hz, as typed: a text that does not
    // convert counts as 0.
    std::array<QString, 2> markers;
};

// Clears the strip, sets its scale to scaleWidth units across (the tuning
// display's), and draws the ticks, their kHz labels and the audio markers.
// input.scaleWidth follows the strip's new scale.
void drawFrequencyScale(PictureBox &strip, double scaleWidth, ScaleInput input,
                        const ScaleLook &look);

// The strip's parts, in strip units: a tick rising height units from the
// bottom, a tick's label, and an audio marker's line 2 x zoom + 1 wide.
void DrawFrequencyTick(PictureBox &strip, float x, qint16 height, qint32 colour);
void LabelFrequencyTick(PictureBox &strip, float x, qint32 value, qint16 height, qint32 colour);
void DrawAudioMarker(PictureBox &strip, float x, qint32 colour, int zoom, float hzPerPixel);

} // namespace tuning
