#pragma once
// The core's texts are single-byte (Latin-1): one character per byte, every byte kept.
#include <QString>
#include <string>

namespace bytebench {

inline QString fromCoreText(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace bytebench
