#pragma once

// What psk_generate and psk_decode both take: every variant the engine has,
// at one range of audio frequencies.

#define PSK_TOOL_MODES "bpsk31|qpsk31|bpsk63|qpsk63|bpsk125|qpsk125"

constexpr int kPskToolLowestHz = 100;
constexpr int kPskToolHighestHz = 3500;
