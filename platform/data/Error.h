#pragma once
#include <QString>
#include <stdexcept>

namespace orven {

// What the program's errors with a text for the user share: a database error (DbError)
// and, above the data layer, a rule's refusal (Odmowa). A caller that shows either the
// same way catches this; one that must tell "the rule says no" from "the database
// failed" catches the two apart.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) { }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The text of any exception: every what() of the program is UTF-8.
inline QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace orven
