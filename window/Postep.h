#pragma once
// Progress and cancel for long runs (generation, serial printing): the run says how
// many steps it has, reports each one and stops when told the user cancelled.
// Tests put a scripted one in force instead of the progress dialog.
#include <QString>
#include <QStringList>

namespace orven::okna {

class Postep {
public:
    virtual ~Postep() = default;
    virtual void start(const QString& tytul, int ile) = 0;
    // false: the user cancelled; the run stops before its next step.
    virtual bool krok(int zrobione, const QString& opis = {}) = 0;
    virtual void koniec() = 0;
};

Postep& postep(); // the one in force (a progress dialog by default)
Postep* ustawPostep(Postep* p); // returns the previous one; nullptr restores the dialog

// Ends the progress however the run leaves its scope.
class PrzebiegPostepu {
public:
    PrzebiegPostepu(const QString& tytul, int ile) : m_p(postep()) { m_p.start(tytul, ile); }
    ~PrzebiegPostepu() { m_p.koniec(); }
    PrzebiegPostepu(const PrzebiegPostepu&) = delete;
    PrzebiegPostepu& operator=(const PrzebiegPostepu&) = delete;
    bool krok(int zrobione, const QString& opis = {}) { return m_p.krok(zrobione, opis); }

private:
    Postep& m_p;
};

// For tests: records every call and cancels at the given step (0: never); put in
// force for its lifetime.
class PostepSkryptowany : public Postep {
public:
    explicit PostepSkryptowany(int przerwijPrzy = 0);
    ~PostepSkryptowany() override;
    void start(const QString& tytul, int ile) override;
    bool krok(int zrobione, const QString& opis) override;
    void koniec() override;

    QStringList wywolania;

private:
    int m_przerwijPrzy;
    Postep* m_poprzedni;
};

} // namespace orven::okna
