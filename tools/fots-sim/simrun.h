#pragma once
// The two lines a simulated calculator sits on: a pseudo-terminal (its slave path is the
// first line printed) or a UDP port on 127.0.0.1 (its "127.0.0.1:PORT" is the first line).
// Both run a poll loop until SIGINT/SIGTERM or for a given time, feeding SimLine.

#include "simline.h"

#include <cstdio>

namespace fots::sim {

struct RunOptions {
    double seconds = 0; // 0: until stopped
    int udpPort = -1;   // -1: pseudo-terminal; 0: any free UDP port
};

// Exit status: 0 after a normal stop, 1 when the line could not be set up.
int runPty(SimLine& line, const RunOptions& options, std::FILE* out);
int runUdp(SimLine& line, const RunOptions& options, std::FILE* out);

} // namespace fots::sim
