#pragma once
// Dates typed in the document windows: the system's short date format, an empty edit
// (or the mask's bare separators) meaning no date.
#include <QDate>
#include <QString>
#include <optional>

namespace orven::dok {

inline const QString kFormatDaty = QStringLiteral("yyyy-MM-dd");

inline QString tekstDaty(const QDate& d) { return d.isValid() ? d.toString(kFormatDaty) : QString(); }

// An empty edit is no date (an invalid QDate); anything else must be a real day.
inline std::optional<QDate> dataZTekstu(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty() || s == QStringLiteral("--"))
        return QDate();
    const QDate d = QDate::fromString(s, kFormatDaty);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace orven::dok
