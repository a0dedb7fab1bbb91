/*
 * Builds one fixed report from its compiled-in template and the datasets of ZapytaniaRaportu. The
 * constructor loads the template chosen by szablon and binds each dataset under its own name.
 * przygotuj then reopens the queries with the user's choices, sets the template variables and lays
 * out the pages, and it can be called again on the same object.
 */
#include "WydrukRaportu.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a file-scope function
// that the constructor calls.
static void initFixedReportResources() { Q_INIT_RESOURCE(fixed_reports); }

namespace orven::raporty {

QString WydrukRaportu::szablon(Raport r)
{
    switch (r) {
    case Raport::Uzytkownicy: return QStringLiteral(":/fixed_reports/frxRep_UzytkObsz.orep");
    case Raport::Zobowiazani: return QStringLiteral(":/fixed_reports/frxRep_ZobDoSwiad.orep");
    case Raport::Kwitariusz: return QStringLiteral(":/fixed_reports/frxRep_ZobDoSwiadKw.orep");
    case Raport::Miejscowosci: return QStringLiteral(":/fixed_reports/frxRep_ZobDoSwiadMc.orep");
    case Raport::Dzialki: return QStringLiteral(":/fixed_reports/frxRep_Dzialki.orep");
    case Raport::DzialkiMiejsc: return QStringLiteral(":/fixed_reports/frxRep_DzialkiMiejsc.orep");
    case Raport::Sprzedaz: return QStringLiteral(":/fixed_reports/frxRep_SprzDz.orep");
    }
    // Any value outside the seven cases gives an empty path.
    return {};
}

WydrukRaportu::WydrukRaportu(Raport r, SqlSession& tr)
    : m_r(r), m_zapytania(r, tr), m_raport(std::make_unique<wydruk::Report>())
{
    initFixedReportResources();
    m_raport->loadFromFile(szablon(r));
    for (auto& [nazwa, ds] : m_zapytania.zbiory())
        m_raport->bindDataset(nazwa, ds);
}

// This runs before any member is destroyed, so the report releases the datasets while they still
// exist.
WydrukRaportu::~WydrukRaportu() { m_raport->unbindDatasets(); }

void WydrukRaportu::przygotuj(const Parametry& p, const QString& wersjaProgramu)
{
    m_zapytania.otworz(p);
    // A variable that the template does not define is left alone.
    m_raport->setQuotedVariable(QStringLiteral("Wersja"), QLatin1Char('\'') + wersjaProgramu + QLatin1Char('\''));
    m_raport->setVariable(QStringLiteral("CZY_ALL_MC"), Value(p.wszystkie ? 1 : 0));
    if (m_r == Raport::Kwitariusz)
        m_raport->setVariable(QStringLiteral("odsetki"), Value(p.odsetki ? 1 : 0));
    if (m_r == Raport::Sprzedaz) {
        const QString f = QStringLiteral("yyyy-MM-dd");
        m_raport->setQuotedVariable(QStringLiteral("data_od"),
                                    QLatin1Char('\'') + p.dataOd.toString(f) + QLatin1Char('\''));
        m_raport->setQuotedVariable(QStringLiteral("data_do"),
                                    QLatin1Char('\'') + p.dataDo.toString(f) + QLatin1Char('\''));
        QString spolka = p.spolka;
        // Apostrophes are dropped because the value is itself wrapped in quotes: a name such as
        // O'X becomes 'OX'.
        spolka.remove(QLatin1Char('\''));
        m_raport->setQuotedVariable(QStringLiteral("spolka"), QLatin1Char('\'') + spolka + QLatin1Char('\''));
    }
    m_raport->prepare(true);
}

} // namespace orven::raporty
