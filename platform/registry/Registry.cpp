/*
 * Holds the INI file as a map from a normalised key path to named values, each of which is either
 * text or a 32-bit integer. Read clears the map and refills it through QSettings. The accessors
 * and writers only touch the map, and nothing reaches disk until Write builds the INI form in a
 * temporary file through WriteTo and hands it to ReplaceFile. Every public call normalises its key
 * the same way, so "\a\b" and "a/b/" address the same entry.
 */
#include "Registry.h"

#include "files/FileNames.h"
#include "files/WholeFile.h"

#include <QSettings>

#include <filesystem>
#include <limits>

namespace {

// A value as QSettings parsed it; hand-written lists ("a, b") come back as string lists.
std::optional<QString> VariantText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString:
      return value.toString();
    case QMetaType::QStringList:
      // A list is turned back into one text joined with ',', so the value can still be read as
      // text.
      return value.toStringList().join(',');
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toString();
    // Other types read as absent, and Parse then drops the value.
    default:
      return std::nullopt;
  }
}

std::optional<std::int32_t> TextInteger(const QString& text) {
  bool ok = false;
  // Parses in base 10 only, after trimming: " -5 " gives -5, while "0x10" and "3000000000" give
  // nullopt.
  const qlonglong number = text.trimmed().toLongLong(&ok, 10);
  if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(number);
}

bool IsAtOrBelow(const QString& path, const QString& key) {
  // An empty key covers every path. The '/' check stops "2.5" from covering "2.5.3" while still
  // letting it cover "2.5/Sub".
  return key.isEmpty() || path == key || (path.startsWith(key) && path.at(key.size()) == '/');
}

TRegistryFile FileStatus(TReadStatus status) {
  switch (status) {
    case TReadStatus::Read: return TRegistryFile::Read;
    case TReadStatus::Missing: return TRegistryFile::Missing;
    case TReadStatus::NotRegular: return TRegistryFile::NotRegular;
    case TReadStatus::Unreadable: break;
  }
  return TRegistryFile::Unreadable;
}

}  // namespace

TRegistry::TRegistry(QString filePath) : m_filePath(std::move(filePath)) {}

QString TRegistry::NormalisedKey(const QString& key) {
  QString normalised = key;
  normalised.replace('\\', '/');
  // Empty parts are dropped: "\2.5\3//Sub/" becomes "2.5/3/Sub".
  const QStringList parts = normalised.split('/', Qt::SkipEmptyParts);
  return parts.join('/');
}

TRegistryRead TRegistry::Read() {
  // The map is cleared first, so a file that cannot be read leaves the store empty.
  m_keys.clear();
  const TFileRead file = ReadWholeFile(FileSystemPath(m_filePath));
  if (!file.Ok())
    return {FileStatus(file.Status), DecodeFileName(QByteArray::fromStdString(file.Reason))};
  // Our INI form: UTF-8 that QSettings reads without a complaint.
  const bool clean = Parse() && QByteArrayView(file.Bytes).isValidUtf8();
  return {clean ? TRegistryFile::Read : TRegistryFile::Malformed, {}};
}

bool TRegistry::Parse() {
  QSettings file(m_filePath, QSettings::IniFormat);
  const QStringList paths = file.allKeys();
  for (const QString& path : paths) {
    const qsizetype slash = path.lastIndexOf('/');
    // A top-level name with no '/' goes under the empty key. A path that ends in '/' has an empty
    // name and is skipped.
    const QString key = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty()) continue;
    if (const std::optional<QString> text = VariantText(file.value(path)))
      m_keys[NormalisedKey(key)][name] = *text;
  }
  return file.status() == QSettings::NoError;
}

TRegistryWrite TRegistry::Write() const {
  const std::filesystem::path path = FileSystemPath(m_filePath);
  std::error_code ignored;  // a folder that cannot be made shows as the write's failure
  std::filesystem::create_directories(ResolveWriteTarget(path).Path.parent_path(), ignored);
  // The lambda fills the temporary path that ReplaceFile passes in and returns WriteTo's success
  // to it.
  const auto fill = [this](const std::filesystem::path& temporary) {
    return WriteTo(DecodeFileName(QByteArray::fromStdString(temporary.native())));
  };
  const TReplaceResult replaced = ReplaceFile(path, fill);
  return {replaced.Written, replaced.Refused,
          DecodeFileName(QByteArray::fromStdString(replaced.Reason))};
}

bool TRegistry::WriteTo(const QString& path) const {
  QSettings file(path, QSettings::IniFormat);
  // Cleared so that only the map's contents end up in the temporary file.
  file.clear();
  for (const auto& [key, values] : m_keys) {
    file.beginGroup(key);
    for (const auto& [name, value] : values) {
      // Each value keeps its kind: text is written as a string and the integer as a number.
      if (const QString* text = std::get_if<QString>(&value))
        file.setValue(name, *text);
      else
        file.setValue(name, std::get<std::int32_t>(value));
    }
    file.endGroup();
  }
  file.sync();
  return file.status() == QSettings::NoError;
}

bool TRegistry::KeyExists(const QString& key) const {
  const QString normalised = NormalisedKey(key);
  for (const auto& [path, values] : m_keys)
    if (!values.empty() && IsAtOrBelow(path, normalised)) return true;
  return false;
}

QStringList TRegistry::ValueNames(const QString& key) const {
  QStringList names;
  const auto it = m_keys.find(NormalisedKey(key));
  if (it != m_keys.end())
    for (const auto& entry : it->second) names.append(entry.first);
  return names;
}

const TRegistry::TValue* TRegistry::Find(const QString& key, const QString& name) const {
  const auto it = m_keys.find(NormalisedKey(key));
  if (it == m_keys.end()) return nullptr;
  const auto value = it->second.find(name);
  return value == it->second.end() ? nullptr : &value->second;
}

bool TRegistry::ValueExists(const QString& key, const QString& name) const {
  return Find(key, name) != nullptr;
}

std::optional<QString> TRegistry::ReadText(const QString& key, const QString& name) const {
  const TValue* value = Find(key, name);
  if (value == nullptr) return std::nullopt;
  // Integers come back as decimal text, so 7 reads as "7".
  if (const QString* text = std::get_if<QString>(value)) return *text;
  return QString::number(std::get<std::int32_t>(*value));
}

std::optional<std::int32_t> TRegistry::ReadInteger(const QString& key,
                                                   const QString& name) const {
  const TValue* value = Find(key, name);
  if (value == nullptr) return std::nullopt;
  // Text goes through TextInteger, so "12" reads as 12 but "12a" reads as nothing.
  if (const QString* text = std::get_if<QString>(value)) return TextInteger(*text);
  return std::get<std::int32_t>(*value);
}

void TRegistry::WriteText(const QString& key, const QString& name, const QString& value) {
  m_keys[NormalisedKey(key)][name] = value;
}

void TRegistry::WriteInteger(const QString& key, const QString& name, std::int32_t value) {
  m_keys[NormalisedKey(key)][name] = value;
}

void TRegistry::DeleteKey(const QString& key) {
  const QString normalised = NormalisedKey(key);
  // Removes the key and every key below it. An empty key or one made only of separators, such as
  // "/", clears the whole store.
  std::erase_if(m_keys, [&](const auto& entry) { return IsAtOrBelow(entry.first, normalised); });
}
