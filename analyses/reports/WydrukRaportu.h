#pragma once
// One fixed report made ready: its queries opened on the given transaction, its
// template bound and its variables set, then laid out on pages.
#include "analyses/reports/rules/RaportyStale.h"
#include "platform/report/Report.h"
#include <memory>

namespace orven::raporty {

class WydrukRaportu {
public:
    WydrukRaportu(Raport r, SqlSession& tr);
    ~WydrukRaportu();

    // Opens the queries for the choices, sets the variables the template defines and
    // prepares the pages anew. Throws DbError or ReportError.
    void przygotuj(const Parametry& p, const QString& wersjaProgramu);

    wydruk::Report& raport() { return *m_raport; }
    ZapytaniaRaportu& zapytania() { return m_zapytania; }
    static QString szablon(Raport r);

private:
    Raport m_r;
    ZapytaniaRaportu m_zapytania;
    std::unique_ptr<wydruk::Report> m_raport;
};

} // namespace orven::raporty
