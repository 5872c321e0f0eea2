#pragma once

#include "files/OutputTarget.h"

#include <QString>

// Where the bytes written to `path` end up, resolved as far as the file system goes: links
// followed, "." and ".." gone, relative to the working folder; the rest as written.
QString resolvedPathOf(const QString& path);

// Whether writing to `output` would write into the file `other` names, told before either is
// opened (opening a serial device can move its lines): the same device and inode where both are
// there, through any links, "-" being standard output where `dash` says so; else, when neither is
// there yet, the same resolved path. Something only one of them names is never the other, and
// an empty name is no file.
[[nodiscard]] bool sameFile(const QString& output, const QString& other,
                            OutputTarget::Dash dash = OutputTarget::Dash::Name);

// "<what> <path> 与 <otherWhat> <other> 是同一个文件", each named as the operator gave it (what: an
// option, or words such as "报告").
QString sameFileText(const QString& what, const QString& path, const QString& otherWhat,
                     const QString& other);
