#pragma once

namespace mainwindow {

class MorvaneMain;

// Fills the RTTY folder's hooks: what its engine link, modem and
// transceiver ask of this window, of its areas and of the other modes.
void linkRtty(MorvaneMain &main);

} // namespace mainwindow
