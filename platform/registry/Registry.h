#pragma once
// A hierarchical key store of typed values (text, 32-bit integer) kept in one INI file.
// Keys are paths such as "2.5.3" or "2.5.3/Sub" ("/" or "\" separate the levels); every key
// is an INI group. The whole file is read into memory and written back as a whole; a link is
// followed only to a regular file.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

enum class TRegistryFile {
  Read,
  Malformed,   // read as far as it goes, but not our INI form (bytes or lines of another kind)
  Missing,
  Unreadable,  // exists, cannot be read
  NotRegular,  // a directory, device, FIFO or socket, or a link to one: never opened
};

struct TRegistryRead {
  TRegistryFile Status = TRegistryFile::Read;
  QString Reason;  // names the file; empty when read
  bool Loaded() const {
    return Status == TRegistryFile::Read || Status == TRegistryFile::Malformed;
  }
};

struct TRegistryWrite {
  bool Written = false;
  bool Refused = false;  // the file is not a regular file: left as it is
  QString Reason;        // names the file; empty when written
};

class TRegistry {
 public:
  explicit TRegistry(QString filePath);

  const QString& FilePath() const { return m_filePath; }

  // Replaces the store with the file's contents, never creating the file; lines that do not
  // parse are skipped.
  TRegistryRead Read();

  // Writes every key to a temporary file beside the target and renames it over the target,
  // creating the directory when needed; the old file stays whole when anything fails.
  TRegistryWrite Write() const;

  // A key exists while it or a key below it holds a value.
  bool KeyExists(const QString& key) const;
  QStringList ValueNames(const QString& key) const;
  bool ValueExists(const QString& key, const QString& name) const;

  // Integers read as their decimal text. Values that are neither text nor an integer
  // (hand-written QVariant forms) read as nothing.
  std::optional<QString> ReadText(const QString& key, const QString& name) const;
  // Text reads as an integer only when it is a whole decimal number in 32-bit range.
  std::optional<std::int32_t> ReadInteger(const QString& key, const QString& name) const;

  void WriteText(const QString& key, const QString& name, const QString& value);
  void WriteInteger(const QString& key, const QString& name, std::int32_t value);
  void DeleteKey(const QString& key);

 private:
  using TValue = std::variant<QString, std::int32_t>;
  using TValues = std::map<QString, TValue>;

  static QString NormalisedKey(const QString& key);
  const TValue* Find(const QString& key, const QString& name) const;
  // Parses the file (already read as bytes); false when it did not parse cleanly.
  bool Parse();
  bool WriteTo(const QString& path) const;

  QString m_filePath;
  std::map<QString, TValues> m_keys;
};
