#pragma once
// The template of a graphic analysis as the engine uses it: read from its definition,
// given the parameters as variables and the queries' records as data sets, then shown,
// printed or handed over as a PDF. Drawing needs widgets, so the program gives the
// engine one (analyses/WydrukRaportem.h); the rules only call it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orven {
class Dataset;
}

namespace orven::analizy {

class WydrukAnalizy {
public:
    virtual ~WydrukAnalizy() = default;
    // Loads the template text (its script is never run) with no data set bound.
    virtual void wczytaj(const QString& szablon) = 0;
    virtual QString jezykSkryptu() const = 0;
    virtual QStringList zmienne() const = 0;
    // The value in quotes of the script's language; kept as text, never evaluated.
    virtual void ustawZmienna(const QString& nazwa, const QString& wCudzyslowie) = 0;
    virtual bool maZbior(const QString& nazwa) const = 0;
    virtual void podlaczZbior(const QString& nazwa, Dataset* dane) = 0;
    // Prepares and shows the preview; returns when it is closed.
    virtual void pokaz() = 0;
    // Prepares and prints without preview on the named (else the default) printer.
    virtual void drukuj(const QString& drukarka) = 0;
    // Prepares and gives the pages as a PDF.
    virtual QByteArray pdf() = 0;
};

} // namespace orven::analizy
