#pragma once
// Sizes of the pipe protocol between a driven program and its master.

inline constexpr int kPipeMessageBytes = 1024;   // one command or reply chunk, at most
inline constexpr int kTransferBufferBytes = 1025;  // a message and its terminating zero
inline constexpr int kReplyPollSliceMs = 50;     // master side: idle work between waits
// Driven side: how long the rest of an over-long command may take to follow its first part.
inline constexpr int kCommandTailWaitMs = 200;
