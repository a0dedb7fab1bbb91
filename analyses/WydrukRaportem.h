/*
 * Declares the WydrukAnalizy implementation that draws graphic analyses with the program's report
 * library. It owns a single report object for its whole life.
 */
#pragma once
// The engine's graphic analyses drawn by the program's report library.
#include "analyses/rules/WydrukAnalizy.h"
#include "platform/report/Report.h"

#include <memory>

namespace orven::analizy {

class WydrukRaportem : public WydrukAnalizy {
public:
    WydrukRaportem();
    ~WydrukRaportem() override;

    void wczytaj(const QString& szablon) override;
    QString jezykSkryptu() const override;
    QStringList zmienne() const override;
    void ustawZmienna(const QString& nazwa, const QString& wCudzyslowie) override;
    bool maZbior(const QString& nazwa) const override;
    void podlaczZbior(const QString& nazwa, Dataset* dane) override;
    void pokaz() override;
    void drukuj(const QString& drukarka) override;
    QByteArray pdf() override;

    // Exposes the owned report for calls outside the interface; the reference stays valid while
    // this object lives.
    wydruk::Report& raport() { return *m_raport; }

private:
    std::unique_ptr<wydruk::Report> m_raport;
};

} // namespace orven::analizy
