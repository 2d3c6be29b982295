#pragma once
// A pipe for tests that drive a program or a console over its standard handles.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace test {

// An anonymous pipe whose ends close with it; Close(0) or Close(1) ends one early.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
  ~Pipe() {
    Close(0);
    Close(1);
  }
  void Close(int end) {
    if (ends[end] >= 0) ::close(ends[end]);
    ends[end] = -1;
  }
  int ends[2] = {-1, -1};
};

}  // namespace test
