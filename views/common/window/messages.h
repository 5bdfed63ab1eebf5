#pragma once
// Texts the device windows show from more than one place.

#include <QString>

namespace Messages {

inline const QString SaveFailed = QStringLiteral("Save presets fail!");
inline const QString Saved = QStringLiteral("Save presets successfully!");
inline const QString ImageLost = QStringLiteral("Recovery failure! Configuration file loss!");
inline const QString WriteFailed = QStringLiteral("Failed to write data!");

} // namespace Messages
