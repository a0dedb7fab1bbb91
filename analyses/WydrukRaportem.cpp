/*
 * Forwards the WydrukAnalizy interface to one owned report object.
 */
#include "analyses/WydrukRaportem.h"

namespace orven::analizy {

WydrukRaportem::WydrukRaportem() : m_raport(std::make_unique<wydruk::Report>()) { }

WydrukRaportem::~WydrukRaportem() = default;

void WydrukRaportem::wczytaj(const QString& szablon)
{
    m_raport->loadFromString(szablon);
    // Bindings from an earlier template are dropped, so podlaczZbior must follow wczytaj.
    m_raport->unbindDatasets();
}

QString WydrukRaportem::jezykSkryptu() const { return m_raport->reportTemplate()->scriptLanguage; }

QStringList WydrukRaportem::zmienne() const { return m_raport->reportTemplate()->variables; }

void WydrukRaportem::ustawZmienna(const QString& nazwa, const QString& wCudzyslowie)
{
    m_raport->setQuotedVariable(nazwa, wCudzyslowie);
}

bool WydrukRaportem::maZbior(const QString& nazwa) const
{
    return m_raport->reportTemplate()->datasetIndex(nazwa) >= 0;
}

void WydrukRaportem::podlaczZbior(const QString& nazwa, Dataset* dane) { m_raport->bindDataset(nazwa, dane); }

// Shows without calling prepare first, unlike drukuj and pdf.
void WydrukRaportem::pokaz() { m_raport->showReport(); }

void WydrukRaportem::drukuj(const QString& drukarka)
{
    // drukuj and pdf both prepare before every output, so they can be called in either order or
    // repeatedly.
    m_raport->prepare();
    m_raport->printDirect(drukarka);
}

QByteArray WydrukRaportem::pdf()
{
    m_raport->prepare();
    return m_raport->pdfData();
}

} // namespace orven::analizy
