#pragma once
// A failure that is not one of the parser's numbered errors (a text that is no
// number, a division by zero, an overflow). The parser adds the expression to it.
#include <QString>
#include <stdexcept>

namespace orven::analizy {

class TVrkBladObliczen : public std::runtime_error {
public:
    explicit TVrkBladObliczen(const QString& komunikat)
        : std::runtime_error(komunikat.toStdString()), m_komunikat(komunikat)
    {
    }
    const QString& Komunikat() const { return m_komunikat; }

private:
    QString m_komunikat;
};

} // namespace orven::analizy
