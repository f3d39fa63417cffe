// Conversion between the game's single-byte text and Qt's strings.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace orv {

// The game's texts are single-byte (Latin-1); every byte maps to one character and back.
inline QString ToQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters beyond Latin-1 become '?', so the byte count always equals the character count.
inline std::string ToGameText(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace orv
