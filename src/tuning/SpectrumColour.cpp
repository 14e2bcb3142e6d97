/*
 * Keeps one colour number for the whole process in a function-local static that getter and setter
 * share.
 */
#include "tuning/SpectrumColour.h"

namespace tuning {

namespace {

qint32 &stored()
{
    static qint32 color = 16777215;
    return color;
}

} // namespace

qint32 spectrumDisplayColor()
{
    return stored();
}

void setSpectrumDisplayColor(qint32 color)
{
    stored() = color;
}

} // namespace tuning
