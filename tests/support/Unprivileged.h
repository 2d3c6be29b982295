#pragma once
// Running a check as a user without root's rights, so that file permissions hold for it.

#include <QByteArray>
#include <QString>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

inline constexpr uid_t kNobody = 65534;

// The check's text. Without root's rights it runs here; as root it runs in a child process
// that has given them up (as the user nobody), and its text comes back through a pipe.
inline QString AsUnprivilegedUser(const std::function<QString()>& check) {
  if (::geteuid() != 0) return check();
  int ends[2];
  if (::pipe(ends) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    QByteArray text = "(root's rights could not be given up)";
    if (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
        ::setresuid(kNobody, kNobody, kNobody) == 0)
      text = check().toUtf8();
    for (qsizetype at = 0; at < text.size();) {
      const ssize_t written = ::write(ends[1], text.constData() + at, size_t(text.size() - at));
      if (written <= 0) break;
      at += written;
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  QByteArray text;
  char buffer[4096];
  for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, count);
  ::close(ends[0]);
  ::waitpid(child, nullptr, 0);
  return child < 0 ? QString("(no child process)") : QString::fromUtf8(text);
}

}  // namespace test
